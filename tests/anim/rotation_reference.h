// rotation_reference: slow double-precision rotations built from first principles, against
// which the float math of anim/transform is checked. Matrices here are row-major 3 x 3
// (r[row][col]) so that they cannot share a layout mistake with TMatrix4.
#pragma once

#include <cmath>

#include "anim/transform.h"

struct RefMat3 {
    double r[3][3];
};

struct RefQuat {
    double x, y, z, w;
};

inline RefMat3 RefMul(const RefMat3& a, const RefMat3& b) {
    RefMat3 p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) p.r[i][j] += a.r[i][k] * b.r[k][j];
    return p;
}

// Rotation by angle a about one axis (0 = X, 1 = Y, 2 = Z), right-handed.
inline RefMat3 RefAxisRotation(int axis, double a) {
    const double c = std::cos(a), s = std::sin(a);
    switch (axis) {
    case 0: return RefMat3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    case 1: return RefMat3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    default: return RefMat3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    }
}

// Turn about X first, then Y, then Z.
inline RefMat3 RefEulerMatrix(double x, double y, double z) {
    return RefMul(RefAxisRotation(2, z), RefMul(RefAxisRotation(1, y), RefAxisRotation(0, x)));
}

inline RefQuat RefQuatMul(const RefQuat& a, const RefQuat& b) {
    return RefQuat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                   a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                   a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                   a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline RefQuat RefAxisQuat(int axis, double a) {
    const double s = std::sin(a / 2), c = std::cos(a / 2);
    return RefQuat{axis == 0 ? s : 0.0, axis == 1 ? s : 0.0, axis == 2 ? s : 0.0, c};
}

inline RefQuat RefEulerQuat(double x, double y, double z) {
    return RefQuatMul(RefAxisQuat(2, z), RefQuatMul(RefAxisQuat(1, y), RefAxisQuat(0, x)));
}

// Rotation part of a TMatrix4 (column order: element = column * 4 + row).
inline double MatrixElement(const TMatrix4& m, int row, int col) { return m[col * 4 + row]; }
