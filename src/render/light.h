#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/matrix.h"

namespace orv {

struct Shader;

// One light; the fields feed the members of the "light_group[i]" uniform structs.
struct Light {
    Vec3 ambient;
    Vec3 diffuse;
    Vec3 specular;
    Vec3 position;  // world space
    Vec3 spot_direction;
    float spot_cos_cutoff = 0.0f;
    float spot_exponent = 0.0f;
    std::int32_t light_type = 0;  // 0 directional sun, 2 point light (see the shaders)
};

// The sun's shadow as the shaders that receive it read it (see sun_shadow.h and
// shadow_map.h): strength 0, the default, is no shadow.
struct ShadowLookup {
    Mat4 mapMatrix;
    float strength = 0.0f;
    float texelWorld = 0.0f;
};

// An ordered, fixed list of shared lights. A light can sit in several
// collections; a change to it shows in all of them.
struct LightCollection {
    std::vector<std::shared_ptr<Light>> lights;
    ShadowLookup shadow;  // of the directional light, for the surfaces these lights shade

    explicit LightCollection(std::vector<std::shared_ptr<Light>> members) : lights(std::move(members)) {}

    // Sets "light_amount" and every light_group[i] member on the shader's program,
    // which the caller has made current, and the shadow's strength; its map and
    // texel only while it has one.
    void upload(std::shared_ptr<Shader> shader) const;
};

}  // namespace orv
