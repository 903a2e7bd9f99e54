#pragma once
#include <memory>
#include <vector>

#include "render/instance.h"
#include "render/pass_probe.h"

namespace orv {

// The procedural tree: the Instance part carries the tree-to-world transform and
// the bark (branch mesh, branch program, bark material); the tree adds the leaf
// mesh, material and program and one matrix per branch segment and per leaf, in
// tree space. Constructing it does no GL work.
struct Tree : Instance {
    std::shared_ptr<Mesh> leafMesh;
    std::shared_ptr<Material> leafMaterial;  // its texture is swapped once at run time
    std::shared_ptr<Shader> leafShader;
    std::vector<Mat4> branchMatrices;
    std::vector<Mat4> leafMatrices;
    PassProbe* passProbe = nullptr;  // measures the two passes; none in the demo
    // Drawing with several samples a pixel: the leaves' coverage follows their
    // texture's alpha instead of a cut-off.
    bool coverageFromAlpha = false;

    Tree(Vec3 pos, Vec3 rot, Vec3 scl, std::shared_ptr<Mesh> branchMesh, std::shared_ptr<Mesh> leafMeshRef,
         std::shared_ptr<Shader> branchShader, std::shared_ptr<Shader> leafShaderRef,
         std::shared_ptr<Material> barkMaterial, std::shared_ptr<Material> leafMaterialRef)
        : Instance(pos, rot, scl, std::move(branchMesh), std::move(branchShader), std::move(barkMaterial)),
          leafMesh(std::move(leafMeshRef)), leafMaterial(std::move(leafMaterialRef)),
          leafShader(std::move(leafShaderRef)) {}

    // Two instanced passes: all branch segments, then all leaves.
    void draw(Mat4 view, Mat4 projection, std::shared_ptr<LightCollection> lights) override;
};

}  // namespace orv
