#pragma once
// Writes a grown tree as a Wavefront OBJ file and its MTL: every segment and
// every leaf is its model placed with its matrix, with normals and texture
// coordinates, in two groups with the materials "bark" and "leaf". Pure logic;
// no GL. The text goes straight to the stream, one instance at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "render/matrix.h"
#include "render/mesh_data.h"

namespace orv::treetool {

struct ObjCounts {
    std::uint64_t positions = 0;  // "v" lines
    std::uint64_t normals = 0;    // "vn" lines
    std::uint64_t texcoords = 0;  // "vt" lines
    std::uint64_t faces = 0;      // "f" lines, triangles
};

// Called now and then with the instances written so far and the total.
using ExportProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The models are the demo's (as its OBJ reader gives them: three vertices per
// triangle); the matrices place them in tree space. mtlFile is the name the OBJ
// refers to. Returns what was written.
ObjCounts writeTreeObj(std::ostream& obj, std::string_view mtlFile, const MeshData& branchModel,
                       const MeshData& leafModel, const std::vector<Mat4>& branchMatrices,
                       const std::vector<Mat4>& leafMatrices, const ExportProgress& progress = {});

// The counts writeTreeObj gives for these models and instance counts, without writing.
ObjCounts expectedObjCounts(const MeshData& branchModel, const MeshData& leafModel, std::uint64_t segments,
                            std::uint64_t leaves);

// The name of an OBJ's material library, written beside it: OUT.mtl for
// OUT.obj, with blanks made underscores.
std::string mtlFileName(const std::filesystem::path& objPath);

// The two materials with the demo's bark and leaf colours, naming the texture
// files (which the caller puts beside the MTL).
void writeTreeMtl(std::ostream& mtl, std::string_view barkTexture, std::string_view leafTexture);

}  // namespace orv::treetool
