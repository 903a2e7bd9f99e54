#pragma once
// Writes a grown tree as binary glTF 2.0 (.glb): the bark and leaf models with
// the demo's materials, both textures embedded, normals and texture
// coordinates. Pure logic; no GL.
//
// Two forms. Merged: every segment and leaf placed by its matrix into two
// meshes, which every glTF reader draws. Instanced: each model once and every
// placement an instance of it (EXT_mesh_gpu_instancing), many times smaller.
//
// The file is streamed: the JSON chunk, which must come first, only needs the
// lengths, and those follow from the models and the instance counts; a first
// pass over the matrices finds what else the JSON needs (the positions' bounds,
// or that every matrix can be an instance), then the binary chunk is written
// one instance at a time. Nothing is written when the tree cannot be.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "obj_export.h"
#include "render/matrix.h"
#include "render/mesh_data.h"

namespace orv::treetool {

enum class GltfForm { merged, instanced };

// A PNG or JPEG file, copied into the binary chunk as it is.
struct EmbeddedImage {
    std::istream* bytes = nullptr;  // read from its current position
    std::uint64_t size = 0;
    std::string_view mimeType;  // as imageMimeType gives it
};

// "image/png" or "image/jpeg" for a file that starts with these bytes (its
// first eight are enough), else empty: glTF embeds no other kind.
std::string_view imageMimeType(std::string_view firstBytes);

// A GLB's header gives the file's length in 32 bits.
inline constexpr std::uint64_t kMaxGlbBytes = 0xFFFFFFFFu;

// The binary chunk's length for these models, instance counts and image sizes:
// the bulk of the file, known before anything is written (the JSON adds a few
// kilobytes). Lets a caller say how large a tree would be in either form.
std::uint64_t glbBinaryBytes(const MeshData& branchModel, const MeshData& leafModel, std::uint64_t segments,
                             std::uint64_t leaves, GltfForm form, std::uint64_t barkImageBytes,
                             std::uint64_t leafImageBytes);

struct GlbWritten {
    std::string error;  // empty when written; else why nothing was
    std::uint64_t bytes = 0;
    std::uint64_t vertices = 0;   // in the file's vertex lists
    std::uint64_t triangles = 0;  // drawn, instances counted
};

// The models are the demo's as readTreeModels gives them (the leaf cut to its
// texture's square, as the demo draws it); the matrices place them in tree
// space. Writes nothing and says why when the file would pass the
// format's size limit or, instanced, when a matrix is not a translation,
// rotation and scale. An image that ends early is found while writing: then
// the error is set and what was written is to be thrown away. A failing stream
// is the caller's to check.
GlbWritten writeTreeGlb(std::ostream& out, const MeshData& branchModel, const MeshData& leafModel,
                        const std::vector<Mat4>& branchMatrices, const std::vector<Mat4>& leafMatrices, GltfForm form,
                        const EmbeddedImage& barkImage, const EmbeddedImage& leafImage,
                        const ExportProgress& progress = {});

}  // namespace orv::treetool
