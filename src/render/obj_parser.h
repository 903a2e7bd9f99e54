#pragma once
// The OBJ subset the tree models use, read into the mesh vertex layout, and the
// common forms of OBJ files written by other tools.
#include <iosfwd>

#include "render/mesh_data.h"

namespace orv {

// Reads "v", "vn", "vt" and "f" lines; every other statement is ignored. Every
// face corner becomes its own vertex (position, normal, texture coordinate) and
// the indices run 0, 1, 2, ...
//
// The models' own form: lines end at a line feed (a carriage return before it
// does no harm), tokens are separated by single spaces, a line starting with a
// space is ignored, faces are triangles of "p/t/n" corners with positive
// references. Other OBJ files are read as OBJ means them, and each kind of
// departure is reported once per file with its first line and the number of
// lines it affects:
//   - a face with more than three corners is triangulated as a fan around its
//     first corner;
//   - runs of spaces and tabs separate tokens; a carriage return alone ends a
//     line;
//   - a negative reference counts back from the entries read before its line
//     (-1 is the last one);
//   - a corner without a texture-coordinate reference gets (0, 0), one without
//     a normal reference gets the normal of its triangle (0 when degenerate).
//
// Bad input never reads outside the lists. A face with a corner whose position
// is missing, or whose reference is not a number, zero or beyond its list, is
// skipped and its line reported with the line number. A "v", "vn" or "vt" line
// with a missing or unparsable number is reported likewise and keeps its place in
// the list with 0 for that number, so later references still count right. The
// first few such lines are listed, then how many more there were. A file that
// gives no face at all says so: its mesh draws nothing.
MeshData parseObj(std::istream& in, std::ostream& messages);

}  // namespace orv
