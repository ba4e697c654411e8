// transform: the small fixed-size math the skeleton rests on. Nothing here allocates or
// keeps state. Every operation reads all its inputs before writing, so an output may alias
// an input. Every named intermediate is rounded to a 32-bit float; sums inside one formula
// may be wider.
#pragma once

#include "anim/trig.h"

// A point, a direction or Euler angles (radians).
struct TVec3 {
    float x, y, z;
};

// A rotation: vector part first, scalar last; the identity is (0, 0, 0, 1).
struct TQuat {
    float x, y, z, w;
};

// Sixteen floats in OpenGL column order (element = column * 4 + row), translation in 12,
// 13, 14. Affine: elements 3, 7, 11 and 15 are never read, and only MatrixMultiply writes
// them (0, 0, 0, 1).
struct TMatrix4 {
    float m[16];
    float& operator[](int i) { return m[i]; }
    const float& operator[](int i) const { return m[i]; }
};

// Euler angles mean R = Rz(z) * Ry(y) * Rx(x): a point turns about X first, then Y, then Z.
// Both conversions share that convention.
void EulerToQuat(TQuat& q, const TVec3& angles);
void EulerToMatrix(TMatrix4& m, const TVec3& angles);

// The same from the sines and cosines (TrigSinCos) of x, y and z, in that order: of the
// half angles (x / 2.0f and so on) for the quaternion. For a caller that takes the sines of
// many angles at once (TrigSinCosMany).
void EulerToQuatWithSines(TQuat& q, const float* halfSines, const float* halfCosines);
void EulerToMatrixWithSines(TMatrix4& m, const float* sines, const float* cosines);

// The part of a spherical blend that does not depend on the blend factor: the nearer sign
// of `to` and the arc between the two rotations. `linear` marks rotations equal to float
// precision, blended with the plain weights 1 - t and t.
struct TSlerpArc {
    float to[4];
    float omega, sinOmega;
    bool linear;
};

// QuatSlerp(result, from, to, t) is QuatSlerpBlend(result, from, arc, t) with the arc
// QuatSlerpArc makes of from and to: the shortest-arc blend, from at t = 0 and to (or its
// negation) at t = 1, not renormalised. Split so that a caller blending the same two
// rotations at many t can keep the arc.
void QuatSlerpArc(TSlerpArc& arc, const TQuat& from, const TQuat& to);
void QuatSlerp(TQuat& result, const TQuat& from, const TQuat& to, float t);

// The blend with the sines of its two angles, (1 - t) omega and t omega, already taken
// (TrigSin of each; unused for a linear arc). Inline, as QuatToMatrix below: the player
// blends every node with it on every frame.
inline void QuatSlerpBlendWithSines(TQuat& result, const TQuat& from, const TSlerpArc& arc, float t, float sinFrom,
                                    float sinTo) {
    const float f[4] = {from.x, from.y, from.z, from.w};
    const float* g = arc.to;

    float w0, w1;
    if (arc.linear) {
        w0 = 1.0f - t;
        w1 = t;
    } else {
        const float s = arc.sinOmega;
        w0 = sinFrom / s;
        w1 = sinTo / s;
    }

    result.x = w0 * f[0] + w1 * g[0];
    result.y = w0 * f[1] + w1 * g[1];
    result.z = w0 * f[2] + w1 * g[2];
    result.w = w0 * f[3] + w1 * g[3];
}

inline void QuatSlerpBlend(TQuat& result, const TQuat& from, const TSlerpArc& arc, float t) {
    float sinFrom = 0.0f, sinTo = 0.0f;
    if (!arc.linear) TrigSin2((1.0f - t) * arc.omega, t * arc.omega, sinFrom, sinTo);
    QuatSlerpBlendWithSines(result, from, arc, t, sinFrom, sinTo);
}

// Write the nine rotation elements of m; q is taken as unit length. Inline, as the next
// one, because the player makes every node's local matrix with them on every frame and
// goes on with the elements while they are still in registers.
inline void QuatToMatrix(TMatrix4& m, const TQuat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;

    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y + 2.0f * w * z;
    m[2] = 2.0f * x * z - 2.0f * w * y;
    m[4] = 2.0f * x * y - 2.0f * w * z;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z + 2.0f * w * x;
    m[8] = 2.0f * x * z + 2.0f * w * y;
    m[9] = 2.0f * y * z - 2.0f * w * x;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

// Write elements 12, 13, 14 of m; nothing else changes.
inline void MatrixSetTranslation(TMatrix4& m, const TVec3& t) {
    const float x = t.x, y = t.y, z = t.z;
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// a := a * b, so that b applies first; elements 3, 7, 11, 15 become 0, 0, 0, 1.
void MatrixMultiply(TMatrix4& a, const TMatrix4& b);

// dst := m * (src, 1).
void MatrixTransformPoint(const TVec3& src, const TMatrix4& m, TVec3& dst);

// v := v - translation of m, and v := transpose of m's rotation times v. One after the
// other they carry a point into the frame of a rigid matrix.
void VectorInverseTranslate(const TMatrix4& m, TVec3& v);
void VectorInverseRotate(const TMatrix4& m, TVec3& v);
