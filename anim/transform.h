// transform: the small fixed-size math the skeleton rests on.
//
// TVec3 (x, y, z), TQuat (x, y, z, w: vector part first) and TMatrix4 (sixteen floats in
// OpenGL column order, element = column * 4 + row, translation in 12, 13, 14) are plain
// records. Matrices are affine: elements 3, 7, 11 and 15 are never read, and only
// MatrixMultiply writes them (0, 0, 0, 1).
//
// Euler angles are radians and mean R = Rz(z) * Ry(y) * Rx(x): a point turns about X
// first, then Y, then Z. EulerToQuat and EulerToMatrix agree on that convention.
//
// Every operation reads all its inputs before writing, so an output may alias an input.
// Every named intermediate is rounded to a 32-bit float; sums inside one formula may be
// wider. Nothing here allocates or keeps state.
#pragma once

struct TVec3 {
    float x, y, z;
};

struct TQuat {
    float x, y, z, w;
};

struct TMatrix4 {
    float m[16];
    float& operator[](int i) { return m[i]; }
    const float& operator[](int i) const { return m[i]; }
};

void EulerToQuat(TQuat& q, const TVec3& angles);
void QuatSlerp(TQuat& result, const TQuat& from, const TQuat& to, float t);
void QuatToMatrix(TMatrix4& m, const TQuat& q);
void EulerToMatrix(TMatrix4& m, const TVec3& angles);
void MatrixSetTranslation(TMatrix4& m, const TVec3& t);
void MatrixMultiply(TMatrix4& a, const TMatrix4& b);
void MatrixTransformPoint(const TVec3& src, const TMatrix4& m, TVec3& dst);
void VectorInverseTranslate(const TMatrix4& m, TVec3& v);
void VectorInverseRotate(const TMatrix4& m, TVec3& v);
