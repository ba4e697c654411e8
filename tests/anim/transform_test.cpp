// Checks the float rotation and matrix math against slow double references built from
// axis rotations, and the record rules: which elements each operation writes, and that an
// output may be one of the inputs.
#include "anim/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/anim/rotation_reference.h"

namespace {

const double kPi = 3.14159265358979323846;
// About 17 times the float epsilon of 1.19e-7. That leaves room for a few rounded sines, cosines
// and products of magnitude up to 1, while a wrong sign or a swapped element is still far outside
// it.
const float kTol = 2e-6f;

// Angles that cover every quadrant, the quarter turns (gimbal lock for y) and beyond 2 pi.
const std::vector<float>& SampleAngles() {
    // Built once, on the first call, and handed out by reference. Each value is a float, and the
    // references later receive these same floats widened to double, so both sides of a comparison
    // work from identical angles.
    static const std::vector<float> angles = {
        -7.0f, -3.1415927f, -2.2f, -1.5707964f, -0.6f, 0.0f, 0.25f, 1.0f, 1.5707964f, 2.9f, 4.0f, 6.5f};
    return angles;
}

// Every combination of the twelve sample angles on three axes: 12 * 12 * 12 = 1728 triples. An
// angle added to the list therefore multiplies the work of each test that loops over this.
std::vector<TVec3> SampleEulers() {
    std::vector<TVec3> out;
    for (float x : SampleAngles())
        for (float y : SampleAngles())
            for (float z : SampleAngles()) out.push_back(TVec3{x, y, z});
    return out;
}

// Sets all sixteen elements, so a test can pick a background value that shows up if an operation
// skips an element it should write or changes one it should leave alone.
TMatrix4 Filled(float value) {
    TMatrix4 m;
    for (int i = 0; i < 16; ++i) m[i] = value;
    return m;
}

// A rigid matrix: rotation of the angles, translation t, projective row left at garbage.
TMatrix4 Rigid(const TVec3& angles, const TVec3& t) {
    // EulerToMatrix fills the nine rotation elements and MatrixSetTranslation fills 12 to 14,
    // which leaves NaN in 3, 7, 11 and 15. Arithmetic on a NaN gives NaN, so code that uses the
    // projective row spoils its own result instead of passing by luck.
    TMatrix4 m = Filled(std::numeric_limits<float>::quiet_NaN());
    EulerToMatrix(m, angles);
    MatrixSetTranslation(m, t);
    return m;
}

// Each product is formed in double, where the product of two floats is exact, so the measurement
// adds almost no rounding of its own to the float results under test.
double QuatDot(const TQuat& a, const TQuat& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
}

// Angle between the rotations of two unit quaternions (q and -q are the same rotation).
double RotationAngle(const TQuat& a, const TQuat& b) {
    // Dividing by both lengths keeps a slightly non-unit quaternion from being read as an angle.
    // The dot product is the cosine of half the rotation angle, hence the factor 2 below: identity
    // against a 90 degree turn gives 0.7071, acos gives 45 degrees, and the result is 90. The fmin
    // is needed because rounding can lift the ratio just above 1, where acos returns NaN.
    const double d = std::fabs(QuatDot(a, b)) / std::sqrt(QuatDot(a, a) * QuatDot(b, b));
    return 2.0 * std::acos(std::fmin(1.0, d));
}

// Compares component by component, so q and -q count as different here, unlike in RotationAngle.
// Expected values must carry the right sign as well as the right rotation.
void ExpectQuatNear(const TQuat& expected, const TQuat& actual, float tol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}

TEST(EulerToQuatTest, ZeroAnglesGiveIdentity) {
    // The nines make a component that EulerToQuat fails to write visible. The comparisons are
    // exact because sin(0) and cos(0) are exactly 0 and 1.
    TQuat q{9, 9, 9, 9};
    EulerToQuat(q, TVec3{0, 0, 0});
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);
}

struct AxisTurnCase {
    const char* name;
    TVec3 angles;
    double rotation[3][3];  // row-major, worked out by hand
    // Largest allowed difference per element. Zero demands equality, which only the case without
    // any turn can meet.
    float tol;
};

// Whole rotations for angles whose sines and cosines are 0 and 1. The order matters: a
// quarter turn about X sends +Y to +Z, and the quarter turn about Y that follows sends +Z
// to +X; turned in the other order, +Y would end on +Z.
TEST(EulerToMatrixTest, QuarterTurnsAndNone) {
    // The nearest float to pi / 2 is about 4.4e-8 too large, so its cosine is a tiny negative
    // number and not 0. The quarter turn cases need kTol for this reason.
    const float q = float(kPi / 2);
    const std::vector<AxisTurnCase> cases = {
        {"no angles give the identity, exactly", {0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0.0f},
        {"a quarter turn about Z maps X onto Y", {0, 0, q}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, kTol},
        {"about X, then about Y: Y goes to Z, then to X", {q, q, 0}, {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}, kTol},
    };
    for (const AxisTurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMatrix4 m = Filled(7.0f);
        EulerToMatrix(m, c.angles);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(c.rotation[row][col], MatrixElement(m, row, col), c.tol) << row << "," << col;
    }
}

TEST(EulerToMatrixTest, MatchesProductOfAxisRotations) {
    // ASSERT ends the test at the first mismatch, so one wrong formula reports a single set of
    // angles instead of thousands of failures.
    for (const TVec3& e : SampleEulers()) {
        TMatrix4 m = Filled(0.0f);
        EulerToMatrix(m, e);
        const RefMat3 ref = RefEulerMatrix(e.x, e.y, e.z);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                ASSERT_NEAR(ref.r[row][col], MatrixElement(m, row, col), kTol)
                    << "angles " << e.x << " " << e.y << " " << e.z << " at " << row << "," << col;
    }
}

TEST(EulerToQuatTest, MatchesProductOfAxisQuaternions) {
    for (const TVec3& e : SampleEulers()) {
        TQuat q;
        EulerToQuat(q, e);
        const RefQuat ref = RefEulerQuat(e.x, e.y, e.z);
        ASSERT_NEAR(ref.x, q.x, kTol) << e.x << " " << e.y << " " << e.z;
        ASSERT_NEAR(ref.y, q.y, kTol) << e.x << " " << e.y << " " << e.z;
        ASSERT_NEAR(ref.z, q.z, kTol) << e.x << " " << e.y << " " << e.z;
        ASSERT_NEAR(ref.w, q.w, kTol) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(QuatToMatrixTest, AgreesWithEulerToMatrixForTheSameAngles) {
    for (const TVec3& e : SampleEulers()) {
        TQuat q;
        EulerToQuat(q, e);
        TMatrix4 fromQuat = Filled(0.0f), fromEuler = Filled(0.0f);
        QuatToMatrix(fromQuat, q);
        EulerToMatrix(fromEuler, e);
        // The nine rotation elements; 3, 7, 11 and 15 are the projective row and 12 to 14 the
        // translation. The tolerance is wider than kTol because both sides carry float error, and
        // the quaternion was already rounded before its components were multiplied together.
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            ASSERT_NEAR(fromEuler[i], fromQuat[i], 4 * kTol) << e.x << " " << e.y << " " << e.z << " element " << i;
    }
}

// Rotating a point with the matrix must equal rotating it with the quaternion, q p q*.
TEST(QuatToMatrixTest, RotatesPointsLikeTheQuaternion) {
    // Directions of any length, with w unused. Dividing the sine by len below makes rq a unit
    // quaternion, which the conjugate needs in order to act as its inverse.
    const RefQuat axes[] = {{1, 2, 3, 0}, {-0.5, 0.1, 0.7, 0}, {0, 0, 1, 0}};
    const double turns[] = {0.3, 1.9, -2.7};
    const double p[3] = {0.4, -1.3, 2.2};
    for (const RefQuat& axis : axes) {
        for (double a : turns) {
            const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            const double s = std::sin(a / 2) / len;
            const RefQuat rq{axis.x * s, axis.y * s, axis.z * s, std::cos(a / 2)};
            const RefQuat rotated =
                RefQuatMul(RefQuatMul(rq, RefQuat{p[0], p[1], p[2], 0}), RefQuat{-rq.x, -rq.y, -rq.z, rq.w});

            // Zeros leave the translation elements at 0, so MatrixTransformPoint below applies the
            // rotation alone and can be compared with q p q*.
            TMatrix4 m = Filled(0.0f);
            QuatToMatrix(m, TQuat{float(rq.x), float(rq.y), float(rq.z), float(rq.w)});
            TVec3 v{float(p[0]), float(p[1]), float(p[2])};
            MatrixTransformPoint(v, m, v);
            EXPECT_NEAR(rotated.x, v.x, 1e-5);
            EXPECT_NEAR(rotated.y, v.y, 1e-5);
            EXPECT_NEAR(rotated.z, v.z, 1e-5);
        }
    }
}

// Which elements each writer may change; every other element keeps a sentinel.
struct WriteCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*write)(TMatrix4&);
    std::vector<int> written;
};

TEST(MatrixWritersTest, TouchOnlyTheirOwnElements) {
    const std::vector<WriteCase> cases = {
        {"EulerToMatrix", [](TMatrix4& m) { EulerToMatrix(m, TVec3{0.3f, -1.1f, 2.0f}); },
         {0, 1, 2, 4, 5, 6, 8, 9, 10}},
        {"QuatToMatrix", [](TMatrix4& m) { QuatToMatrix(m, TQuat{0.1f, 0.5f, -0.3f, 0.8f}); },
         {0, 1, 2, 4, 5, 6, 8, 9, 10}},
        {"MatrixSetTranslation", [](TMatrix4& m) { MatrixSetTranslation(m, TVec3{4, 5, 6}); }, {12, 13, 14}},
    };
    // Far outside what the writers produce here: rotation elements of about 1 at most, and
    // translations of 4, 5 and 6. An element that still equals it was therefore not written. The
    // value is exact in float, so equality is a fair check.
    const float sentinel = 1234.5f;
    for (const WriteCase& c : cases) {
        TMatrix4 m = Filled(sentinel);
        c.write(m);
        for (int i = 0; i < 16; ++i) {
            bool isWritten = false;
            for (int w : c.written) isWritten = isWritten || w == i;
            if (isWritten)
                EXPECT_NE(sentinel, m[i]) << c.name << " did not write element " << i;
            else
                EXPECT_EQ(sentinel, m[i]) << c.name << " changed element " << i;
        }
    }
}

// Three different values, one of them negative, reveal a swapped component or a lost sign. All are
// exact in binary, so no tolerance is needed.
TEST(MatrixSetTranslationTest, WritesTheVectorInOrder) {
    TMatrix4 m = Filled(0.0f);
    MatrixSetTranslation(m, TVec3{-1.5f, 2.25f, 8.0f});
    EXPECT_EQ(-1.5f, m[12]);
    EXPECT_EQ(2.25f, m[13]);
    EXPECT_EQ(8.0f, m[14]);
}

TEST(MatrixMultiplyTest, NeverReadsAndAlwaysResetsTheProjectiveRow) {
    TMatrix4 a = Rigid(TVec3{0.2f, 0.4f, -0.9f}, TVec3{1, 2, 3});
    const TMatrix4 b = Rigid(TVec3{-1.0f, 0.1f, 2.5f}, TVec3{-4, 0.5f, 7});
    // Confirms that both inputs really hold NaN in the projective row. Without this, a change to
    // Rigid could leave the finite checks at the end passing while proving nothing.
    for (int i : {3, 7, 11, 15}) {
        EXPECT_TRUE(std::isnan(a[i]));
        EXPECT_TRUE(std::isnan(b[i]));
    }
    MatrixMultiply(a, b);
    EXPECT_EQ(0.0f, a[3]);
    EXPECT_EQ(0.0f, a[7]);
    EXPECT_EQ(0.0f, a[11]);
    EXPECT_EQ(1.0f, a[15]);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(a[i])) << i;
}

// a * b applies b first: transforming by the product equals transforming by b, then by a.
TEST(MatrixMultiplyTest, ProductAppliesRightOperandFirst) {
    const TVec3 points[] = {{0, 0, 0}, {1, -2, 0.5f}, {-3, 4, 10}};
    const std::vector<TVec3> eulers = {{0.3f, 0.2f, 0.1f}, {-2.0f, 1.5707964f, 0.7f}, {3.0f, -0.4f, -5.0f}};
    for (const TVec3& ea : eulers) {
        for (const TVec3& eb : eulers) {
            const TMatrix4 a = Rigid(ea, TVec3{1, -2, 3});
            const TMatrix4 b = Rigid(eb, TVec3{-0.5f, 6, 2});
            // MatrixMultiply stores the product in its first argument, so it works on a copy; a
            // itself is still needed for the two-step path.
            TMatrix4 ab = a;
            MatrixMultiply(ab, b);
            for (const TVec3& p : points) {
                TVec3 viaB, viaBoth, viaProduct;
                MatrixTransformPoint(p, b, viaB);
                MatrixTransformPoint(viaB, a, viaBoth);
                MatrixTransformPoint(p, ab, viaProduct);
                EXPECT_NEAR(viaBoth.x, viaProduct.x, 1e-5);
                EXPECT_NEAR(viaBoth.y, viaProduct.y, 1e-5);
                EXPECT_NEAR(viaBoth.z, viaProduct.z, 1e-5);
            }
        }
    }
}

TEST(MatrixMultiplyTest, MatchesReferenceProductOfGeneralAffineMatrices) {
    TMatrix4 a = Filled(0.0f), b = Filled(0.0f);
    for (int i = 0; i < 16; ++i) {
        // Arbitrary quarter and half steps that are exact in float and have no rotation structure
        // to hide an error. They also put finite garbage in the projective row, such as a[3] =
        // 2.25, which the product must ignore.
        a[i] = float(i % 5) - 1.5f + 0.25f * float(i);
        b[i] = float((i * 7) % 11) * 0.5f - 2.0f;
    }
    // Row-major 4 x 4 references with the affine bottom row (0 0 0 1).
    double ra[4][4] = {}, rb[4][4] = {};
    // Copies the upper three rows only, leaving the reference bottom row at 0 0 0 1 whatever a and
    // b hold there.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) {
            ra[row][col] = a[col * 4 + row];
            rb[row][col] = b[col * 4 + row];
        }
    ra[3][3] = rb[3][3] = 1;
    TMatrix4 product = a;
    MatrixMultiply(product, b);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // For row 0, column 0 the sum is a[0]*b[0] + a[4]*b[1] + a[8]*b[2] = 3 + 5.25 - 1.75 =
            // 6.5. All four rows are checked, so the bottom row of the product must come out as 0
            // 0 0 1.
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += ra[row][k] * rb[k][col];
            EXPECT_NEAR(sum, product[col * 4 + row], 1e-4) << row << "," << col;
        }
}

TEST(MatrixMultiplyTest, SameRecordAsBothOperandsGivesTheSquare) {
    TMatrix4 m = Rigid(TVec3{0.7f, -0.3f, 1.2f}, TVec3{2, -1, 5});
    TMatrix4 expected = m;
    // A separate record for the right operand gives the unaliased answer. In m * m each stored
    // element overwrites an input of both operands, so a value replaced before its last use would
    // show up below. Exact comparison also works for the projective row, since the product resets
    // its NaNs.
    const TMatrix4 copy = m;
    MatrixMultiply(expected, copy);
    MatrixMultiply(m, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], m[i]) << i;
}

TEST(MatrixTransformPointTest, RotatesThenTranslates) {
    const TVec3 e{0.9f, -0.2f, 2.4f};
    const TVec3 t{10, -20, 30};
    const TMatrix4 m = Rigid(e, t);
    const RefMat3 r = RefEulerMatrix(e.x, e.y, e.z);
    const double p[3] = {1.5, -2.5, 0.75};
    TVec3 out;
    MatrixTransformPoint(TVec3{float(p[0]), float(p[1]), float(p[2])}, m, out);
    const float got[3] = {out.x, out.y, out.z};
    const double tr[3] = {t.x, t.y, t.z};
    for (int row = 0; row < 3; ++row) {
        // Starts from the untouched translation and adds the rotated point, so a version that also
        // rotated the translation would fail.
        double want = tr[row];
        for (int k = 0; k < 3; ++k) want += r.r[row][k] * p[k];
        EXPECT_NEAR(want, got[row], 1e-5) << row;
    }
}

TEST(MatrixTransformPointTest, OutputMayBeTheInput) {
    const TMatrix4 m = Rigid(TVec3{0.4f, 1.0f, -2.0f}, TVec3{3, 4, 5});
    const TVec3 p{1, 2, 3};
    TVec3 separate;
    MatrixTransformPoint(p, m, separate);
    // Each output component depends on all three input components. Storing x before y and z are
    // computed would feed the new x into them and break the exact match with the separate output.
    TVec3 inPlace = p;
    MatrixTransformPoint(inPlace, m, inPlace);
    EXPECT_EQ(separate.x, inPlace.x);
    EXPECT_EQ(separate.y, inPlace.y);
    EXPECT_EQ(separate.z, inPlace.z);
}

TEST(VectorInverseTest, TranslateThenRotateUndoesTransformPoint) {
    const TVec3 translations[] = {{0, 0, 0}, {5, -3, 12}, {-100, 40, 0.5f}};
    const TVec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7, 0.25f, 9}};
    for (const TVec3& e : SampleEulers()) {
        for (const TVec3& t : translations) {
            const TMatrix4 m = Rigid(e, t);
            for (const TVec3& p : points) {
                TVec3 v;
                MatrixTransformPoint(p, m, v);
                // The translation has to come off first: R^T((Rp + t) - t) = p. With the two calls
                // swapped the result would be p + R^T t - t, which differs from p for most
                // rotations once t is not zero.
                VectorInverseTranslate(m, v);
                VectorInverseRotate(m, v);
                // Adding a large translation to a small point loses low bits that subtracting it
                // cannot bring back, so the tolerance grows with t. For (-100, 40, 0.5) it is 2e-5
                // * 141.5, about 0.0028.
                const float tol = 2e-5f * (1.0f + std::fabs(t.x) + std::fabs(t.y) + std::fabs(t.z));
                ASSERT_NEAR(p.x, v.x, tol) << e.x << " " << e.y << " " << e.z;
                ASSERT_NEAR(p.y, v.y, tol) << e.x << " " << e.y << " " << e.z;
                ASSERT_NEAR(p.z, v.z, tol) << e.x << " " << e.y << " " << e.z;
            }
        }
    }
}

// On a general (not orthonormal) block the inverse rotation is still plainly the transpose.
TEST(VectorInverseTest, RotateMultipliesByTheTransposeOfAnyBlock) {
    TMatrix4 m = Filled(std::numeric_limits<float>::quiet_NaN());
    // The columns become (1, 2, 3), (5, 6, 7) and (9, 10, 11). With v = (1, -2, 3) the transpose
    // gives 6, 14 and 22, while the block itself would give 18 for x. Small integers are exact, so
    // the check can use equality, and the NaNs elsewhere expose a read outside the block.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) m[i] = float(i) + 1.0f;
    TVec3 v{1, -2, 3};
    VectorInverseRotate(m, v);
    const double in[3] = {1, -2, 3};
    const float got[3] = {v.x, v.y, v.z};
    for (int row = 0; row < 3; ++row) {
        double want = 0;
        for (int k = 0; k < 3; ++k) want += MatrixElement(m, k, row) * in[k];
        EXPECT_EQ(float(want), got[row]) << row;
    }
}

TEST(VectorInverseTest, TranslateSubtractsTheTranslationOnly) {
    // With NaN in the rotation block, a finite result shows that the rotation was not used.
    TMatrix4 m = Filled(std::numeric_limits<float>::quiet_NaN());
    MatrixSetTranslation(m, TVec3{1.5f, -2, 40});
    TVec3 v{10, 10, 10};
    VectorInverseTranslate(m, v);
    EXPECT_EQ(8.5f, v.x);
    EXPECT_EQ(12.0f, v.y);
    EXPECT_EQ(-30.0f, v.z);
}

TQuat AboutZ(double degrees) {
    // Degrees to half the angle in radians: 90 becomes pi / 4, giving z = w = 0.7071.
    const double half = degrees * kPi / 360.0;
    return TQuat{0, 0, float(std::sin(half)), float(std::cos(half))};
}

// The same rotation with the opposite sign, used to make QuatSlerp choose between the near and the
// far sign.
TQuat Negated(const TQuat& q) { return TQuat{-q.x, -q.y, -q.z, -q.w}; }

TQuat FromEuler(float x, float y, float z) {
    TQuat q;
    EulerToQuat(q, TVec3{x, y, z});
    return q;
}

struct SlerpCase {
    const char* name;
    TQuat from, to;
    float t;
    // Includes the sign, since ExpectQuatNear tells q from -q.
    TQuat expected;
};

TEST(QuatSlerpTest, Cases) {
    const TQuat identity{0, 0, 0, 1};
    const TQuat a = FromEuler(0.3f, -0.8f, 1.1f);
    const TQuat b = FromEuler(-0.4f, 0.2f, 0.9f);
    const float h = float(std::sqrt(0.5));
    // The cases that end on b rely on this. With a negative dot product, b would be the far sign
    // and those expectations would be reversed.
    ASSERT_GT(QuatDot(a, b), 0.0);  // b is the near sign of its rotation as seen from a
    const std::vector<SlerpCase> cases = {
        {"half way to an eighth turn", identity, AboutZ(90), 0.5f, AboutZ(45)},
        {"a quarter of the way", identity, AboutZ(90), 0.25f, AboutZ(22.5)},
        {"t = 0 gives from", a, b, 0.0f, a},
        {"t = 1 gives to", a, b, 1.0f, b},
        {"t = 1 gives negated to when to is the far sign", a, Negated(b), 1.0f, b},
        {"shortest arc: far sign of a quarter turn, half way", identity, Negated(AboutZ(90)), 0.5f, AboutZ(45)},
        {"to = -from, t = 0", a, Negated(a), 0.0f, a},
        {"to = -from, t = 0.3", a, Negated(a), 0.3f, a},
        {"to = -from, t = 1", a, Negated(a), 1.0f, a},
        // D equals S: no negation, so the blend ends on to itself.
        {"tie keeps the sign of to, t = 1", TQuat{1, 0, 0, 0}, TQuat{0, 1, 0, 0}, 1.0f, TQuat{0, 1, 0, 0}},
        {"tie keeps the sign of to, t = 0.5", TQuat{1, 0, 0, 0}, TQuat{0, 1, 0, 0}, 0.5f, TQuat{h, h, 0, 0}},
        {"identical identities, t = 0.3 (linear weights)", identity, identity, 0.3f, identity},
        {"identical identities, t = 1", identity, identity, 1.0f, identity},
    };
    // For the far sign of a quarter turn, the dot product with the identity is -0.7071. Negating
    // to brings back AboutZ(90), and half way is AboutZ(45). When to = -from, the same negation
    // leaves no angle at all, so the result must stay at from for every t without dividing by a
    // zero sine.
    for (const SlerpCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQuat r{99, 99, 99, 99};
        QuatSlerp(r, c.from, c.to, c.t);
        ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
        ExpectQuatNear(c.expected, r, 4e-6f);
    }
}

// Between any two rotations the blend travels the short arc at a constant rate and stays
// on the unit sphere.
TEST(QuatSlerpTest, MovesAlongTheShortArcAtConstantRate) {
    const std::vector<TVec3> eulers = {{0, 0, 0}, {0.3f, -0.8f, 1.1f}, {2.5f, 1.0f, -2.9f}, {-3.0f, 0.1f, 0.2f},
                                       {1.5707964f, 1.5707964f, 0}, {6.0f, -6.0f, 3.0f}};
    for (const TVec3& ef : eulers) {
        // Pairs each rotation with itself as well, where total is about 0 and the blend must stay
        // in place.
        for (const TVec3& et : eulers) {
            const TQuat from = FromEuler(ef.x, ef.y, ef.z);
            const TQuat to = FromEuler(et.x, et.y, et.z);
            const double total = RotationAngle(from, to);
            ASSERT_LE(total, kPi + 1e-6);
            for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
                TQuat r;
                QuatSlerp(r, from, to, t);
                EXPECT_NEAR(1.0, QuatDot(r, r), 1e-5);
                // Checked together with the distance to the far end. The two distances add up to
                // total, so the result must lie on the short arc itself and not merely at the
                // right distance from one end.
                EXPECT_NEAR(t * total, RotationAngle(from, r), 1e-3);
                EXPECT_NEAR((1 - t) * total, RotationAngle(r, to), 1e-3);
            }
        }
    }
}

// Close rotations still take the arc: a plain linear blend of quaternions two degrees
// apart would already come out measurably short of unit length half way.
TEST(QuatSlerpTest, CloseRotationsStillFollowTheArc) {
    // Quaternions of rotations 2 degrees apart are 1 degree apart, so a linear midpoint has
    // squared length cos^2(0.5 degrees), about 1 - 7.6e-5. At 0.5 degrees the shortfall is still
    // about 4.8e-6, above the 1e-6 allowed below.
    for (double degrees : {2.0, 0.5}) {
        SCOPED_TRACE(degrees);
        TQuat r;
        QuatSlerp(r, TQuat{0, 0, 0, 1}, AboutZ(degrees), 0.5f);
        ExpectQuatNear(AboutZ(degrees / 2), r, 3e-7f);
        EXPECT_NEAR(1.0, QuatDot(r, r), 1e-6);
    }
}

// Blending a rotation with itself must give it back whichever weights are used: some unit
// quaternions have a float dot product with themselves below 1 (arc path with a tiny
// angle), others reach 1 (linear path). The samples must hold both kinds.
TEST(QuatSlerpTest, FromEqualToGivesFromOnBothPaths) {
    int below = 0, atOrAbove = 0;
    for (const TVec3& e : SampleEulers()) {
        const TQuat q = FromEuler(e.x, e.y, e.z);
        // Summed in float on purpose: which side of 1 the total lands on is a matter of float
        // rounding, and the double sum in QuatDot could sort the samples differently.
        float selfDot = 0.0f;
        for (float c : {q.x, q.y, q.z, q.w}) selfDot += c * c;
        (selfDot < 1.0f ? below : atOrAbove) += 1;
        for (float t : {0.0f, 0.5f, 1.0f}) {
            TQuat r;
            QuatSlerp(r, q, q, t);
            ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
            ExpectQuatNear(q, r, 1e-5f);
        }
    }
    // Without these two checks, a change to the sample angles could leave one of the paths
    // untested while the loop still passed.
    EXPECT_GT(below, 0);
    EXPECT_GT(atOrAbove, 0);
}

TEST(QuatSlerpTest, ResultMayBeEitherInput) {
    const TQuat from = FromEuler(0.3f, -0.8f, 1.1f);
    const TQuat to = FromEuler(2.0f, 0.4f, -0.6f);
    for (float t : {0.0f, 0.35f, 1.0f}) {
        TQuat expected;
        QuatSlerp(expected, from, to, t);

        // The output shares storage with from here and with to below. A component stored before
        // the remaining ones were read would change the dot product or the blend, so both results
        // must equal the separate one exactly, at the ends as well as in between.
        TQuat asFrom = from;
        QuatSlerp(asFrom, asFrom, to, t);
        TQuat asTo = to;
        QuatSlerp(asTo, from, asTo, t);
        for (const TQuat* r : {&asFrom, &asTo}) {
            EXPECT_EQ(expected.x, r->x);
            EXPECT_EQ(expected.y, r->y);
            EXPECT_EQ(expected.z, r->z);
            EXPECT_EQ(expected.w, r->w);
        }
    }
}

}  // namespace
