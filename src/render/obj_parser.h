#pragma once
// The OBJ subset the tree models use, read into the mesh vertex layout.
#include <iosfwd>

#include "render/mesh_data.h"

namespace orv {

// Reads "v", "vn", "vt" and "f" lines; every other statement is ignored. Tokens
// are split at single spaces (two spaces make an empty token). Each face line
// gives one triangle from its first three corners "p/t/n"; every corner becomes
// its own vertex (position, normal, texture coordinate) and the indices run
// 0, 1, 2, ...
//
// Bad input never reads outside the lists. A face with a corner whose reference
// is missing, not a number, zero, negative or beyond its list is skipped and its
// line reported once, with the line number, on messages. A "v", "vn" or "vt" line
// with a missing or unparsable number is reported likewise and keeps its place in
// the list with 0 for that number, so later references still count right.
MeshData parseObj(std::istream& in, std::ostream& messages);

}  // namespace orv
