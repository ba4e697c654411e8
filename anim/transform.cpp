// transform: Euler angles, quaternions and affine 4 x 4 matrices for the skeleton.
//
// Every operation copies the inputs it needs into locals before it writes anything, so the
// caller may pass the same record as input and output. Named intermediates are float
// locals. All trigonometry, in the Euler conversions at load and in the blend every frame,
// is taken in double and rounded once to float: the float functions of glibc and msvcrt
// differ in the last bit, the double results rounded to float do not.
#include "anim/transform.h"

#include <cmath>

namespace {

// Trigonometry in double, rounded once: each named sine or cosine is a float.
float Sin32(double a) { return static_cast<float>(std::sin(a)); }
float Cos32(double a) { return static_cast<float>(std::cos(a)); }

}  // namespace

void EulerToQuat(TQuat& q, const TVec3& angles)
{
    const float cx = Cos32(angles.x / 2.0f), sx = Sin32(angles.x / 2.0f);
    const float cy = Cos32(angles.y / 2.0f), sy = Sin32(angles.y / 2.0f);
    const float cz = Cos32(angles.z / 2.0f), sz = Sin32(angles.z / 2.0f);
    const float cxy = cx * cy;
    const float sxy = sx * sy;

    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cxy * sz - sxy * cz;
    q.w = cxy * cz + sxy * sz;
}

void QuatSlerpArc(TSlerpArc& arc, const TQuat& from, const TQuat& to)
{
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
    arc.sinOmega = arc.linear ? 0.0f : Sin32(arc.omega);
}

void QuatSlerpBlend(TQuat& result, const TQuat& from, const TSlerpArc& arc, float t)
{
    const float f[4] = {from.x, from.y, from.z, from.w};
    const float* g = arc.to;

    float w0, w1;
    if (arc.linear) {
        w0 = 1.0f - t;
        w1 = t;
    } else {
        const float omega = arc.omega, s = arc.sinOmega;
        w0 = Sin32((1.0f - t) * omega) / s;
        w1 = Sin32(t * omega) / s;
    }

    result.x = w0 * f[0] + w1 * g[0];
    result.y = w0 * f[1] + w1 * g[1];
    result.z = w0 * f[2] + w1 * g[2];
    result.w = w0 * f[3] + w1 * g[3];
}

void QuatSlerp(TQuat& result, const TQuat& from, const TQuat& to, float t)
{
    TSlerpArc arc;
    QuatSlerpArc(arc, from, to);
    QuatSlerpBlend(result, from, arc, t);
}

void EulerToMatrix(TMatrix4& m, const TVec3& angles)
{
    const float cx = Cos32(angles.x), sx = Sin32(angles.x);
    const float cy = Cos32(angles.y), sy = Sin32(angles.y);
    const float cz = Cos32(angles.z), sz = Sin32(angles.z);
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

void MatrixMultiply(TMatrix4& a, const TMatrix4& b)
{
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

void MatrixTransformPoint(const TVec3& src, const TMatrix4& m, TVec3& dst)
{
    const float x = src.x, y = src.y, z = src.z;
    dst.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    dst.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    dst.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void VectorInverseTranslate(const TMatrix4& m, TVec3& v)
{
    v.x = v.x - m[12];
    v.y = v.y - m[13];
    v.z = v.z - m[14];
}

void VectorInverseRotate(const TMatrix4& m, TVec3& v)
{
    const float x = v.x, y = v.y, z = v.z;
    v.x = m[0] * x + m[1] * y + m[2] * z;
    v.y = m[4] * x + m[5] * y + m[6] * z;
    v.z = m[8] * x + m[9] * y + m[10] * z;
}
