// The exported tree read back by an independent OBJ reader, Debian's assimp.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "obj_export.h"
#include "render/obj_parser.h"
#include "tree_report.h"
#include "support/source_paths.h"

namespace orv::treetool {
namespace {

namespace fs = std::filesystem;

TEST(ObjExportAssimp, ReadsTheSameCountsAndMaterials) {
    // The random number keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("orvenna_tree_obj_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const GrownTree grown = growTree(orv::test::sourceDir() + "/examples/bush.txt");
    const TreeModels models = readTreeModels(orv::test::dataDir());
    const MeshData& branch = models.branch;
    const MeshData& leaf = models.leaf;
    ObjCounts counts;
    // A name with a blank, as the export names its material library beside it.
    const fs::path objPath = folder / "My Tree.obj";
    {
        // The inner block closes both streams, so the files are flushed to disk before the
        // importer opens them.
        std::ofstream obj(objPath, std::ios::binary);
        std::ofstream mtl(folder / mtlFileName(objPath), std::ios::binary);
        counts = writeTreeObj(obj, mtlFileName(objPath), branch, leaf, grown.branchMatrices, grown.leafMatrices);
        writeTreeMtl(mtl, "bark_small.jpg", "blossom.png");
    }

    // The importer owns the scene, so it must outlive every use of the scene pointer.
    Assimp::Importer importer;
    // Validation is the only step asked for. Triangulating or joining equal vertices would change
    // the very counts compared below.
    const aiScene* scene = importer.ReadFile(objPath.string(), aiProcess_ValidateDataStructure);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();

    // Summed by material name, as the reader may split one material over several meshes.
    std::map<std::string, std::uint64_t> faces;
    std::map<std::string, std::uint64_t> vertices;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        const std::string material = scene->mMaterials[mesh->mMaterialIndex]->GetName().C_Str();
        faces[material] += mesh->mNumFaces;
        vertices[material] += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
            // Indices count within their own mesh, not through the whole file.
            for (unsigned k = 0; k < 3; ++k) ASSERT_LT(mesh->mFaces[f].mIndices[k], mesh->mNumVertices);
        }
        EXPECT_TRUE(mesh->HasNormals() && mesh->HasTextureCoords(0)) << material;
    }
    const std::uint64_t branchFaces = grown.branchMatrices.size() * (branch.indices.size() / 3);
    const std::uint64_t leafFaces = grown.leafMatrices.size() * (leaf.indices.size() / 3);
    // operator[] gives 0 for a material that was not read, so a missing one shows up as a wrong
    // count.
    EXPECT_EQ(faces["bark"], branchFaces);
    EXPECT_EQ(faces["leaf"], leafFaces);
    EXPECT_EQ(faces["bark"] + faces["leaf"], counts.faces);
    // The faces are all triangles, as checked above, and the vertices are not joined: 10 faces
    // would give 30 vertices.
    EXPECT_EQ(vertices["bark"] + vertices["leaf"], 3 * counts.faces);  // one vertex per corner

    std::map<std::string, std::string> textures;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        aiString path;
        if (scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
            textures[scene->mMaterials[i]->GetName().C_Str()] = path.C_Str();
        }
    }
    // The whole map is compared, so a diffuse texture on any further material fails too. A
    // material without one, such as a default the reader adds, does not enter the map.
    EXPECT_EQ(textures, (std::map<std::string, std::string>{{"bark", "bark_small.jpg"}, {"leaf", "blossom.png"}}));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace orv::treetool
