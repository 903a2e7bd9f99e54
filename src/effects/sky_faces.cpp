#include "effects/sky_faces.h"

namespace orv {

std::string skyFacePath(std::string_view prefix, int face) {
    std::string path(prefix);
    path += '_';
    path += kSkyFaceWords[static_cast<std::size_t>(face)];
    path += ".png";
    return path;
}

bool CubeFaceSizes::take(int width, int height) {
    if (width != height || (size_ != 0 && width != size_)) return false;
    size_ = width;
    ++taken_;
    return true;
}

Vec3 cubeFaceDirection(int face, float s, float t) {
    // GL picks the face by the major axis ma and reads s = (sc/|ma| + 1)/2,
    // t = (tc/|ma| + 1)/2; this is that table solved for the direction.
    const float a = 2.0f * s - 1.0f;  // sc
    const float b = 2.0f * t - 1.0f;  // tc
    switch (face) {
        case 0: return {1.0f, -b, -a};   // +X: sc = -rz, tc = -ry
        case 1: return {-1.0f, -b, a};   // -X: sc = +rz, tc = -ry
        case 2: return {a, 1.0f, b};     // +Y: sc = +rx, tc = +rz
        case 3: return {a, -1.0f, -b};   // -Y: sc = +rx, tc = -rz
        case 4: return {a, -b, 1.0f};    // +Z: sc = +rx, tc = -ry
        default: return {-a, -b, -1.0f}; // -Z: sc = -rx, tc = -ry
    }
}

}  // namespace orv
