#pragma once
#include <memory>

#include "render/matrix.h"

namespace orv {

struct Shader;
struct Texture;

// Phong material with an optional texture on unit 0.
struct Material {
    Vec3 ambient;
    Vec3 diffuse;
    Vec3 specular;
    float shininess = 0.0f;
    std::shared_ptr<Texture> texture;  // may be empty; replaceable

    Material(Vec3 ambientColour, Vec3 diffuseColour, Vec3 specularColour, float shininessExponent,
             std::shared_ptr<Texture> tex)
        : ambient(ambientColour), diffuse(diffuseColour), specular(specularColour),
          shininess(shininessExponent), texture(std::move(tex)) {}

    // Sets the "material.*", "use_texture" and "sampler" uniforms on the shader's
    // program, which the caller has made current, and binds the texture on unit 0.
    void upload(std::shared_ptr<Shader> shader) const;
};

}  // namespace orv
