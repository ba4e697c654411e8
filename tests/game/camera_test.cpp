// The chase camera: the eye's glide and the view it sets.
#include "game/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "model/opengl.h"
#include "tests/support/offscreen_gl.h"

namespace {

class ChaseCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OffscreenGLInit(64, 64));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        cameraEye = {0.0f, 0.0f, 0.0f};
        CameraFrameTime = 0.0f;
    }

    // Calls ChaseCamera on an identity modelview, as the frame update does.
    void Chase(float x, float y, float groundZ, float angle) {
        glLoadIdentity();
        ChaseCamera(x, y, groundZ, angle);
    }
};

// A world point carried into eye space by the current modelview matrix.
TVec3 ToEyeSpace(double x, double y, double z) {
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return {static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
            static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
            static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])};
}

struct GlideCase {
    const char* name;
    float frameTime;
    TVec3 target;  // x, y, ground height
    float heading;
    TVec3 eyeBefore;
    TVec3 eyeAfter;
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

// k = 0.0009 per ms; the wanted eye lies 15 behind the target along the heading (degrees
// turned to radians with 3.14) and 10 above its ground.
const GlideCase kGlideCases[] = {
    {"ZeroFrameTimeLeavesTheEye", 0.0f, {0, 0, 0}, 0.0f, {3, 4, 5}, {3, 4, 5}},
    {"From16msOfOrigin", 16.0f, {0, 0, 0}, 0.0f, {0, 0, 0}, {-0.216f, 0.0f, 0.144f}},
    {"From100msOfOrigin", 100.0f, {0, 0, 0}, 0.0f, {0, 0, 0}, {-1.35f, 0.0f, 0.9f}},
    // sin(3.14) is not 0: the wanted eye sits 0.02389 off the line, 0.045 of which is taken.
    {"Heading180At50ms", 50.0f, {10, 0, 2}, 180.0f, {10, 0, 12}, {10.675f, -0.0010750f, 12.0f}},
    {"SettledEyeStays", 16.0f, {0, 0, 0}, 0.0f, {-15, 0, 10}, {-15, 0, 10}},
};

class ChaseCameraGlideTest : public ChaseCameraTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(ChaseCameraGlideTest, MovesTheEyeByTheFrameTimesShare) {
    const GlideCase& c = GetParam();
    cameraEye = c.eyeBefore;
    CameraFrameTime = c.frameTime;
    Chase(c.target.x, c.target.y, c.target.z, c.heading);
    EXPECT_NEAR(cameraEye.x, c.eyeAfter.x, 1e-5);
    EXPECT_NEAR(cameraEye.y, c.eyeAfter.y, 1e-6);
    EXPECT_NEAR(cameraEye.z, c.eyeAfter.z, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Glide, ChaseCameraGlideTest, ::testing::ValuesIn(kGlideCases),
                         [](const ::testing::TestParamInfo<GlideCase>& info) { return info.param.name; });

TEST_F(ChaseCameraTest, SettlesBehindTheTargetAndLooksLevelAtIt) {
    CameraFrameTime = 100.0f;
    for (int i = 0; i < 300; ++i) Chase(0, 0, 0, 0);
    EXPECT_NEAR(cameraEye.x, -15.0f, 1e-3);
    EXPECT_NEAR(cameraEye.y, 0.0f, 1e-6);
    EXPECT_NEAR(cameraEye.z, 10.0f, 1e-3);
    const TVec3 target = ToEyeSpace(0, 0, 10);
    EXPECT_NEAR(target.x, 0.0f, 1e-3);
    EXPECT_NEAR(target.y, 0.0f, 1e-3);
    EXPECT_NEAR(target.z, -15.0f, 1e-3);
    // Z up in the world is up on the screen.
    const TVec3 above = ToEyeSpace(0, 0, 11);
    EXPECT_NEAR(above.y - target.y, 1.0f, 1e-3);
}

TEST_F(ChaseCameraTest, Heading90SettlesAlongTheRoughRadians) {
    CameraFrameTime = 100.0f;
    for (int i = 0; i < 300; ++i) Chase(5, 5, 2, 90);
    // 90 degrees is 1.57 radians here: cos(1.57) * 15 = 0.011945, not 0.
    EXPECT_NEAR(cameraEye.x, 5.0f - 0.011945f, 1e-4);
    EXPECT_NEAR(cameraEye.y, 5.0f - 15.0f, 1e-3);
    EXPECT_NEAR(cameraEye.z, 12.0f, 1e-3);
}

TEST_F(ChaseCameraTest, LooksFromTheEyeAtThePointAboveTheTarget) {
    cameraEye = {3, -4, 0};
    Chase(0, 0, 0, 0);
    const TVec3 eye = ToEyeSpace(3, -4, 0);
    EXPECT_NEAR(eye.x, 0.0f, 1e-4);
    EXPECT_NEAR(eye.y, 0.0f, 1e-4);
    EXPECT_NEAR(eye.z, 0.0f, 1e-4);
    const TVec3 target = ToEyeSpace(0, 0, 10);
    EXPECT_NEAR(target.x, 0.0f, 1e-4);
    EXPECT_NEAR(target.y, 0.0f, 1e-4);
    EXPECT_NEAR(target.z, -std::sqrt(125.0f), 1e-4);
}

TEST_F(ChaseCameraTest, StepInGroundMovesTheLookAtPointAtOnceAndTheEyeWithLag) {
    cameraEye = {-15, 0, 10};
    CameraFrameTime = 16.0f;
    Chase(0, 0, 3, 0);
    EXPECT_NEAR(cameraEye.z, 10.0f + 3.0f * 0.0144f, 1e-5);
    const TVec3 target = ToEyeSpace(0, 0, 13);
    EXPECT_NEAR(target.x, 0.0f, 1e-4);
    EXPECT_NEAR(target.y, 0.0f, 1e-4);
    EXPECT_LT(target.z, -15.0f);
}

TEST_F(ChaseCameraTest, FirstFrameLooksStraightUpWithoutHarm) {
    Chase(0, 0, 0, 0);
    EXPECT_EQ(cameraEye.x, 0.0f);
    EXPECT_EQ(cameraEye.y, 0.0f);
    EXPECT_EQ(cameraEye.z, 0.0f);
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (double v : m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ChaseCameraTest, MultipliesTheCurrentMatrix) {
    cameraEye = {3, -4, 0};
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    ChaseCamera(0, 0, 0, 0);
    const TVec3 eye = ToEyeSpace(3, -4, 0);
    EXPECT_NEAR(eye.x, 1.0f, 1e-4);
    EXPECT_NEAR(eye.y, 2.0f, 1e-4);
    EXPECT_NEAR(eye.z, 3.0f, 1e-4);
}

}  // namespace
