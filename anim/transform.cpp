// transform: Euler angles, quaternions and affine 4 x 4 matrices for the skeleton.
//
// Every operation copies the inputs it needs into locals before it writes anything, so the
// caller may pass the same record as input and output. Named intermediates are float
// locals. Every sine and cosine is the double one rounded once to float (trig.h).
#include "anim/transform.h"

#include <cmath>

#include "anim/trig.h"

void EulerToQuat(TQuat& q, const TVec3& angles) {
    float s[3], c[3];
    TrigSinCos(angles.x / 2.0f, s[0], c[0]);
    TrigSinCos(angles.y / 2.0f, s[1], c[1]);
    TrigSinCos(angles.z / 2.0f, s[2], c[2]);
    EulerToQuatWithSines(q, s, c);
}

void EulerToQuatWithSines(TQuat& q, const float* halfSines, const float* halfCosines) {
    const float sx = halfSines[0], sy = halfSines[1], sz = halfSines[2];
    const float cx = halfCosines[0], cy = halfCosines[1], cz = halfCosines[2];
    const float cxy = cx * cy;
    const float sxy = sx * sy;

    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cxy * sz - sxy * cz;
    q.w = cxy * cz + sxy * sz;
}

void QuatSlerpArc(TSlerpArc& arc, const TQuat& from, const TQuat& to) {
    const float f[4] = {from.x, from.y, from.z, from.w};
    float g[4] = {to.x, to.y, to.z, to.w};

    // Of q and -q, which describe the same rotation, blend towards the nearer one so the
    // joint turns the short way round.
    float diff = 0.0f, sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        diff += (f[i] - g[i]) * (f[i] - g[i]);
        sum += (f[i] + g[i]) * (f[i] + g[i]);
    }
    if (diff > sum) {
        for (int i = 0; i < 4; ++i) g[i] = -g[i];
    }

    float d = 0.0f;
    for (int i = 0; i < 4; ++i) d += f[i] * g[i];

    for (int i = 0; i < 4; ++i) arc.to[i] = g[i];
    // The same rotation to float precision (d is 1 or more): the arc is empty, sin(omega)
    // would be 0 and acos would see an argument above 1.
    arc.linear = 1.0 - d <= 1e-8;
    arc.omega = arc.linear ? 0.0f : static_cast<float>(std::acos(static_cast<double>(d)));
    arc.sinOmega = arc.linear ? 0.0f : TrigSin(arc.omega);
}

void QuatSlerp(TQuat& result, const TQuat& from, const TQuat& to, float t) {
    TSlerpArc arc;
    QuatSlerpArc(arc, from, to);
    QuatSlerpBlend(result, from, arc, t);
}

void EulerToMatrix(TMatrix4& m, const TVec3& angles) {
    float s[3], c[3];
    TrigSinCos(angles.x, s[0], c[0]);
    TrigSinCos(angles.y, s[1], c[1]);
    TrigSinCos(angles.z, s[2], c[2]);
    EulerToMatrixWithSines(m, s, c);
}

void EulerToMatrixWithSines(TMatrix4& m, const float* sines, const float* cosines) {
    const float sx = sines[0], sy = sines[1], sz = sines[2];
    const float cx = cosines[0], cy = cosines[1], cz = cosines[2];
    const float sxsy = sx * sy;
    const float cxsy = cx * sy;

    m[0] = cy * cz;
    m[1] = cy * sz;
    m[2] = -sy;
    m[4] = sxsy * cz - cx * sz;
    m[5] = sxsy * sz + cx * cz;
    m[6] = sx * cy;
    m[8] = cxsy * cz + sx * sz;
    m[9] = cxsy * sz - sx * cz;
    m[10] = cx * cy;
}

void MatrixMultiply(TMatrix4& a, const TMatrix4& b) {
    // a and b may be one record (squaring), so the product goes into a temporary first.
    TMatrix4 r;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) {
            r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2];
        }
        r[c * 4 + 3] = 0.0f;
    }
    for (int row = 0; row < 3; ++row) {
        r[12 + row] = a[row] * b[12] + a[4 + row] * b[13] + a[8 + row] * b[14] + a[12 + row];
    }
    r[15] = 1.0f;
    a = r;
}

void MatrixTransformPoint(const TVec3& src, const TMatrix4& m, TVec3& dst) {
    const float x = src.x, y = src.y, z = src.z;
    dst.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    dst.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    dst.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void VectorInverseTranslate(const TMatrix4& m, TVec3& v) {
    v.x = v.x - m[12];
    v.y = v.y - m[13];
    v.z = v.z - m[14];
}

void VectorInverseRotate(const TMatrix4& m, TVec3& v) {
    const float x = v.x, y = v.y, z = v.z;
    v.x = m[0] * x + m[1] * y + m[2] * z;
    v.y = m[4] * x + m[5] * y + m[6] * z;
    v.z = m[8] * x + m[9] * y + m[10] * z;
}
