#pragma once
#include <memory>

#include "render/matrix.h"

namespace orv {

struct Mesh;
struct Shader;
struct Material;
struct LightCollection;

// One object placed in the world: transform plus the mesh, program and material
// it is drawn with. Owns nothing on the GL side.
//
// The destructor is deliberately not virtual: every instance is destroyed through
// the shared owner created for its own concrete class.
struct Instance {
    Vec3 position;
    Vec3 rotation;  // degrees about x, y and z
    Vec3 scale;     // negative components mirror
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Material> material;

    Instance(Vec3 pos, Vec3 rot, Vec3 scl, std::shared_ptr<Mesh> meshRef,
             std::shared_ptr<Shader> shaderRef, std::shared_ptr<Material> materialRef)
        : position(pos), rotation(rot), scale(scl), mesh(std::move(meshRef)),
          shader(std::move(shaderRef)), material(std::move(materialRef)) {}

    // M = T(position) · Rx · Ry · Rz · S(scale).
    Mat4 modelMatrix() const;
    // transpose(inverse(M)).
    Mat4 normalMatrix() const;

    virtual void draw(Mat4 view, Mat4 projection, std::shared_ptr<LightCollection> lights);
};

}  // namespace orv
