#pragma once
// A model placed by one matrix, as the exports write it: where its vertices go,
// which way its normals turn, and whether its triangles' winding must be turned
// back. Pure logic.
#include "render/matrix.h"

namespace orv::treetool {

class PlacedModel {
public:
    // Entries that are not finite count as 0: the files have no spelling for them.
    explicit PlacedModel(const Mat4& matrix);

    Vec3 position(Vec3 model) const;

    // A unit normal. Through the matrix's cofactors, the inverse transpose up to
    // its determinant, so that a matrix that flattens an axis (which has no
    // inverse) still turns the normals of the faces left standing; a normal lost
    // to the flattening keeps the model's direction.
    Vec3 normal(Vec3 model) const;

    // A mirror (a negative determinant) turns the triangles' winding; writers
    // turn it back, so that front faces still face along their normals.
    bool mirrored() const { return mirrored_; }

private:
    Mat4 m_;
    Vec3 cofactors_[3];  // the cofactor matrix's columns
    bool mirrored_ = false;
};

}  // namespace orv::treetool
