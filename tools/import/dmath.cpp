/*
 * Builds, combines and takes apart affine matrices. Inverse, TurnNormal and RigidPart share one 3
 * x 3 inverse, which divides by the determinant, so a flat matrix has to be kept away from it. The
 * functions return new values and keep no state; a matrix usually passes through RigidPart before
 * EulerZYX, which expects a pure rotation.
 */
#include "tools/import/dmath.h"

#include <cmath>

TDMat Identity() {
    TDMat r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

TDMat FromAi(const aiMatrix4x4& a) {
    // Reads the sixteen floats as one run from a1, row by row: element 7 lands in row 1, column 3,
    // the y translation.
    const float* src = &a.a1;
    TDMat r{};
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = src[i];
    return r;
}

// The product applies b first and a second, so a parent's matrix belongs on the left.
TDMat Mul(const TDMat& a, const TDMat& b) {
    TDMat r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

double Determinant3(const TDMat& a) {
    const auto& m = a.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

namespace {

// Inverse of the 3 x 3 part (adjugate over determinant); the caller has checked it is not 0.
void Inverse3(const TDMat& a, double out[3][3]) {
    const auto& m = a.m;
    const double d = Determinant3(a);
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
}

}  // namespace

// Needs a 3 x 3 part with a determinant other than 0, and takes the last row as 0 0 0 1.
TDMat Inverse(const TDMat& a) {
    double inv[3][3];
    Inverse3(a, inv);
    TDMat r = Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = inv[i][j];
    // Undoing p' = L p + t gives p = L⁻¹ p' - L⁻¹ t: a scale of 2 with x translation 6 inverts to
    // 0.5 and -3.
    for (int i = 0; i < 3; ++i) r.m[i][3] = -(inv[i][0] * a.m[0][3] + inv[i][1] * a.m[1][3] + inv[i][2] * a.m[2][3]);
    return r;
}

TDMat Translation(const TDVec& t) {
    TDMat r = Identity();
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

TDMat UniformScale(double s) {
    TDMat r = Identity();
    for (int i = 0; i < 3; ++i) r.m[i][i] = s;
    return r;
}

TDVec Apply(const TDMat& m, const TDVec& p) {
    const auto& a = m.m;
    return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3],
            a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3],
            a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3]};
}

TDVec Turn(const TDMat& m, const TDVec& v) {
    const auto& a = m.m;
    return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z, a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
            a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
}

TDVec TurnNormal(const TDMat& m, const TDVec& n) {
    TDVec r = n;
    if (Determinant3(m) != 0) {
        double inv[3][3];
        Inverse3(m, inv);
        // The indices of inv are swapped to use its transpose, which keeps normals square to a
        // stretched surface: scaling x by 2 takes (1, 1, 0) to (0.5, 1, 0) before normalising. A
        // flat matrix skips this and leaves the direction as it was.
        r = {inv[0][0] * n.x + inv[1][0] * n.y + inv[2][0] * n.z, inv[0][1] * n.x + inv[1][1] * n.y + inv[2][1] * n.z,
             inv[0][2] * n.x + inv[1][2] * n.y + inv[2][2] * n.z};
    }
    const double l = Length(r);
    if (l > 0) r = {r.x / l, r.y / l, r.z / l};
    return r;
}

TDMat RigidPart(const TDMat& m) {
    // Averaging with the inverse transpose converges to the polar factor; a few dozen
    // rounds reach double precision for any sane scale.
    TDMat r = m;
    for (int it = 0; it < 60; ++it) {
        if (Determinant3(r) == 0) break;
        double inv[3][3];
        Inverse3(r, inv);
        double change = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // A scale of 2 goes 1.25, 1.025, 1.0003 and so on towards 1. Overwriting r here is
                // harmless because inv was computed from the whole previous round. The determinant
                // keeps its sign, so a mirroring matrix stays mirroring.
                const double v = 0.5 * (r.m[i][j] + inv[j][i]);
                change += std::fabs(v - r.m[i][j]);
                r.m[i][j] = v;
            }
        if (change < 1e-15) break;
    }
    for (int i = 0; i < 3; ++i) r.m[i][3] = m.m[i][3];
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
    r.m[3][3] = 1;
    return r;
}

TDVec EulerZYX(const TDMat& r) {
    const auto& a = r.m;
    // Column 0 of Rz Ry Rx is (cos y cos z, cos y sin z, -sin y), so this length is |cos y| and y
    // stays within a quarter turn either way.
    const double cy = std::sqrt(a[0][0] * a[0][0] + a[1][0] * a[1][0]);
    const double y = std::atan2(-a[2][0], cy);
    if (cy > 1e-9) return {std::atan2(a[2][1], a[2][2]), y, std::atan2(a[1][0], a[0][0])};
    // Looking straight along z the turns about x and z are one; keep it all in x.
    if (a[2][0] < 0) return {std::atan2(a[0][1], a[1][1]), y, 0};
    // With z = 0 and y at minus a quarter turn, a[0][1] is -sin x, hence the sign; at plus a
    // quarter turn it is +sin x.
    return {std::atan2(-a[0][1], a[1][1]), y, 0};
}

TDVec ToD(const aiVector3D& v) { return {v.x, v.y, v.z}; }

double Length(const TDVec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
