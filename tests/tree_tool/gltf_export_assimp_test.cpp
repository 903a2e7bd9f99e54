// The merged .glb read back by an independent glTF reader, Debian's assimp.
#include <gtest/gtest.h>

#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gltf_export.h"
#include "support/source_paths.h"
#include "tree_report.h"
#include "trees/tree_assets.h"

namespace orv::treetool {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so the string's size is the size the writer is
// told to expect. A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(GltfExportAssimp, ReadsTheSameMeshesMaterialsAndTextures) {
    const GrownTree grown = growTree(orv::test::sourceDir() + "/examples/bush.txt");
    const TreeModels models = readTreeModels(orv::test::dataDir());
    const std::string bark = fileBytes(fs::path(orv::test::dataDir()) / orv::kBarkTexturePath);
    const std::string leaf = fileBytes(fs::path(orv::test::dataDir()) / orv::kBlossomTexturePath);
    std::istringstream barkIn(bark);
    std::istringstream leafIn(leaf);
    std::ostringstream out;
    const GlbWritten written =
        writeTreeGlb(out, models.branch, models.leaf, grown.branchMatrices, grown.leafMatrices, GltfForm::merged,
                     {&barkIn, bark.size(), "image/jpeg"}, {&leafIn, leaf.size(), "image/png"});
    ASSERT_EQ(written.error, "");
    const std::string glb = out.str();

    Assimp::Importer importer;
    // The importer owns the scene, so the mesh and material pointers kept below are good only
    // while it lives. The "glb" hint stands in for the file extension that a block of memory
    // lacks.
    const aiScene* scene = importer.ReadFileFromMemory(glb.data(), glb.size(), aiProcess_ValidateDataStructure, "glb");
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();

    // Faces are summed by material name, so the totals hold however many meshes the reader makes
    // of each material.
    std::map<std::string, std::uint64_t> faces;
    std::map<std::string, const aiMaterial*> materials;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
        const std::string name = material->GetName().C_Str();
        faces[name] += mesh->mNumFaces;
        materials[name] = material;
        EXPECT_TRUE(mesh->HasNormals() && mesh->HasTextureCoords(0)) << name;
    }
    // Three indices make a triangle, and the merged form repeats the model's triangles for each
    // matrix: 10 matrices of a 12-triangle model would give 120 faces.
    EXPECT_EQ(faces["bark"], grown.branchMatrices.size() * (models.branch.indices.size() / 3));
    EXPECT_EQ(faces["leaf"], grown.leafMatrices.size() * (models.leaf.indices.size() / 3));
    ASSERT_EQ(materials.size(), 2u);

    aiString alphaMode;
    int twoSided = 0;
    EXPECT_EQ(materials["leaf"]->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode), AI_SUCCESS);
    EXPECT_STREQ(alphaMode.C_Str(), "MASK");
    EXPECT_EQ(materials["leaf"]->Get(AI_MATKEY_TWOSIDED, twoSided), AI_SUCCESS);
    EXPECT_EQ(twoSided, 1);

    // Each material's texture is the embedded image with the data file's bytes.
    for (const auto& [name, bytes] : {std::pair{"bark", &bark}, {"leaf", &leaf}}) {
        // For an embedded image the path is a reference into the scene, which GetEmbeddedTexture
        // resolves.
        aiString path;
        ASSERT_EQ(materials[name]->GetTexture(aiTextureType_DIFFUSE, 0, &path), AI_SUCCESS) << name;
        const aiTexture* texture = scene->GetEmbeddedTexture(path.C_Str());
        ASSERT_NE(texture, nullptr) << name << ": " << path.C_Str();
        // A height of 0 is how assimp marks an image left in its compressed form: pcData then
        // holds the raw bytes and mWidth their number, which the next check relies on.
        ASSERT_EQ(texture->mHeight, 0u);  // compressed, as in the file
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(texture->pcData), texture->mWidth), *bytes) << name;
    }
}

}  // namespace
}  // namespace orv::treetool
