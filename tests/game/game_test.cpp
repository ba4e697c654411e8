// GameFrame in-process: fixture rooms and a fixture character are written to a folder of
// their own, the test runs there with an offscreen context, a fake clock and its own key
// array. GameFrame starts up once per process, so every test runs in a process of its own
// (ctest runs each one separately).
#include "game/game.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/player.h"
#include "collide/capture.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/gameobj.h"
#include "model/opengl.h"
#include "model/view.h"
#include "shell/keys.h"
#include "tests/game/fake_clock.h"
#include "tests/game/fixture_files.h"
#include "tests/support/offscreen_gl.h"
#include "shell/shell.h"

namespace {

const int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
const TFixtureRgb kFloorColour = {200, 40, 40};
const double kPi = 3.14159265358979323846;

// Every room spans y from -47 to 43, so the capture levels are -40, -30, ..., 50: a player
// on the floor at height 0 (ground 1, step height 4) reads the layer at level 10.
enum class Room { None, Flat, Step3, Step8, Drop, Gap, NoFaces };

const float kYMin = -47.0f, kYMax = 43.0f;

std::vector<TFixtureQuad> RoomQuads(Room room) {
    std::vector<TFixtureQuad> q;
    switch (room) {
        case Room::Flat:
            // A wall across the room from x = 20 to 25, too tall for the player's layer to see
            // its top, with no floor under it: the layer reads empty space there.
            FlatQuad(q, -60, kYMin, 20, kYMax, 0, "floor.bmp");
            FlatQuad(q, 25, kYMin, 60, kYMax, 0, "floor.bmp");
            Box(q, 20, kYMin, 25, kYMax, 0, 30);
            break;
        case Room::Step3:
            FlatQuad(q, -60, kYMin, 10, kYMax, 0);
            Box(q, 10, kYMin, 60, kYMax, 0, 3);
            break;
        case Room::Step8:
            FlatQuad(q, -60, kYMin, 10, kYMax, 0);
            Box(q, 10, kYMin, 60, kYMax, 0, 8);
            break;
        case Room::Drop:
            FlatQuad(q, -60, kYMin, 10, kYMax, 0);
            FlatQuad(q, 10, kYMin, 60, kYMax, -8);
            break;
        case Room::Gap:
            FlatQuad(q, -60, kYMin, 10, kYMax, 0);
            FlatQuad(q, 14, kYMin, 60, kYMax, 0);
            break;
        case Room::None:
        case Room::NoFaces:
            break;
    }
    return q;
}

bool gameUsedInThisProcess = false;

class GameFrameTest : public ::testing::Test {
protected:
    TKeyArray keys = {};
    std::string root;

    void SetUp() override {
        if (gameUsedInThisProcess)
            GTEST_SKIP() << "GameFrame starts up once per process: run each test on its own (ctest does)";
        gameUsedInThisProcess = true;
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        SetFixedRenderState();
        SetViewProjection(640, 480);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::string(KD_FIXTURE_ROOT) + "/" + name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        ASSERT_EQ(chdir(root.c_str()), 0);
        activeKeys = &keys;
    }

    void Prepare(Room room, int speed = 3, int keyFrames = 12) {
        if (room == Room::NoFaces) {
            WriteTextFile(root + "/kafe/model.nft", "verts\n2\n0 -47 0\n0\n0 43 0\n0\n");
        } else if (room != Room::None) {
            WriteRoom(root, RoomQuads(room), kFloorColour);
        }
        WriteCharacter(root, speed, keyFrames);
    }

    // One frame after the clock moved on by the given milliseconds.
    void Frame(uint32_t advanceMs) {
        fakeClockMs += advanceMs;
        GameFrame();
    }

    // Two frames in the same millisecond: the second one measures no time at all.
    void FreezeTime() {
        Frame(0);
        Frame(0);
        ASSERT_EQ(CameraFrameTime, 0.0f);
    }

    // The flat room, time held still, the player moved to (x, 0) and one frame shown there:
    // where the camera is put next, one more frame shows what the game makes of it.
    void StillInFlatRoomAt(float playerX) {
        Prepare(Room::Flat);
        Frame(0);
        FreezeTime();
        playerObj.x = playerX;
        Frame(0);
    }

    void Hold(std::initializer_list<int> codes) {
        for (int c : codes) keys[c] = 1;
    }
    void ReleaseAll() {
        for (auto& k : keys) k = 0;
    }
};

float PlaneDistance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

TEST_F(GameFrameTest, FirstFrameLoadsEverythingAndNothingMoves) {
    Prepare(Room::Flat);
    Hold({kUp, kLeft});
    Frame(0);

    // Frame time 0: no walk, no turn, the eye stays at the origin, no animation time.
    EXPECT_EQ(playerObj.x, 0.0f);
    EXPECT_EQ(playerObj.y, 0.0f);
    EXPECT_EQ(playerObj.angle, 0.0f);
    EXPECT_EQ(cameraEye.x, 0.0f);
    EXPECT_EQ(cameraEye.y, 0.0f);
    EXPECT_EQ(cameraEye.z, 0.0f);
    EXPECT_EQ(CameraFrameTime, 0.0f);
    EXPECT_EQ(AnimFrameTime, 0.0f);
    EXPECT_EQ(CollisionFrameTime, 0.0f);
    const TSkelAnim& anim = playerObj.model.anim;
    EXPECT_EQ(anim.t, 0.0f);
    EXPECT_EQ(anim.prevFrame, 1);
    EXPECT_EQ(anim.nextFrame, 2);
    EXPECT_EQ(anim.curAction, 0);
    EXPECT_EQ(anim.prevAction, 0);
    // The animation ran: the drawn vertices stand in key frame 1, whose node rose by 0.01.
    ASSERT_EQ(playerObj.model.verts.size(), 8u);
    EXPECT_NEAR(playerObj.model.verts[0].z, -2.0f + 0.01f, 1e-5);

    // The ground under the origin is the floor at 0 as the capture saw it, one unit up;
    // the drawn height has not eased yet.
    EXPECT_NEAR(playerObj.groundZ, 1.0f, 0.01);
    EXPECT_EQ(playerObj.z, 0.0f);

    // Start-up results: the levels from the scene's y range, the kernel, the walk cycle,
    // the step height, the main view and culling.
    EXPECT_FLOAT_EQ(HeightLayers[0].level, -40.0f);
    EXPECT_FLOAT_EQ(HeightLayers[9].level, 50.0f);
    EXPECT_TRUE(PushKernel.cells[15][15].active);
    EXPECT_FALSE(PushKernel.cells[7][15].active);
    ASSERT_EQ(anim.actions.size(), 1u);
    EXPECT_EQ(anim.actions[0].speed, 8.0f);
    EXPECT_EQ(anim.actions[0].frameCount, 10);
    EXPECT_EQ(anim.actions[0].frames.size(), 12u);
    EXPECT_EQ(playerObj.model.height, 4.0f);
    EXPECT_EQ(playerObj.model.minZ, -2.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);

    // Later frames load nothing again.
    const size_t sceneFaces = sceneObj.model.faces.size();
    const size_t sceneVerts = sceneObj.model.verts.size();
    Frame(16);
    Frame(16);
    EXPECT_EQ(sceneObj.model.faces.size(), sceneFaces);
    EXPECT_EQ(sceneObj.model.verts.size(), sceneVerts);
    EXPECT_EQ(playerObj.model.verts.size(), 8u);
    EXPECT_EQ(playerObj.model.anim.actions.size(), 1u);
    EXPECT_EQ(playerObj.model.height, 4.0f);
}

TEST_F(GameFrameTest, RoomWithoutFacesStartsUpOnlyOnce) {
    Prepare(Room::NoFaces);
    Frame(0);
    Frame(16);
    Frame(16);
    EXPECT_TRUE(sceneObj.model.faces.empty());
    EXPECT_EQ(sceneObj.model.verts.size(), 2u);
    EXPECT_EQ(playerObj.model.verts.size(), 8u);
    EXPECT_EQ(playerObj.model.faces.size(), 6u);
    EXPECT_EQ(playerObj.model.height, 4.0f);
    // Nothing was captured: every layer reads empty space, 999 below its level, so the
    // ground sinks to the lowest layer's.
    EXPECT_NEAR(playerObj.groundZ, HeightLayers[0].level - 999.0f, 0.01);
}

TEST_F(GameFrameTest, CharacterWithExactlyTenKeyFramesIsEnough) {
    Prepare(Room::Flat, 3, 10);
    Frame(0);
    // At 100 ms a frame the clock steps every other frame; the walk cycle runs 1..9, then 1.
    bool sawLast = false, wrapped = false;
    for (int i = 0; i < 40; ++i) {
        Frame(100);
        const int32_t next = playerObj.model.anim.nextFrame;
        ASSERT_GE(next, 1);
        ASSERT_LE(next, 9);
        if (next == 9) sawLast = true;
        if (sawLast && next == 1) wrapped = true;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(GameFrameTest, FrameLongerThan100msCountsAs100) {
    Prepare(Room::Flat);
    Frame(0);
    const float groundBefore = playerObj.groundZ;
    Frame(500);
    EXPECT_EQ(CameraFrameTime, 100.0f);
    EXPECT_EQ(AnimFrameTime, 100.0f);
    EXPECT_EQ(CollisionFrameTime, 100.0f);
    // Animation: 100 ms at 8 key frames per second.
    EXPECT_NEAR(playerObj.model.anim.t, 0.8f, 1e-6);
    // Collision smoothing: at 100 ms the drawn height lands on the ground from before.
    EXPECT_EQ(playerObj.z, groundBefore);
    // Camera smoothing: 0.09 of the way to ground + 10.
    EXPECT_NEAR(cameraEye.z, 0.09f * (groundBefore + 10.0f), 1e-4);
    // Walking on the next frame uses the 100 ms.
    Hold({kUp});
    Frame(16);
    EXPECT_NEAR(playerObj.x, 2.2f, 1e-4);
    EXPECT_NEAR(playerObj.y, 0.0f, 1e-6);
}

TEST_F(GameFrameTest, FirstRawReadingIsNeverANegativeFrameTime) {
    Prepare(Room::Flat);
    // After 2^31 ms of uptime the timer's first raw reading is negative as a signed number,
    // and a second frame in the same millisecond hands it back.
    fakeClockMs = 0x80000010u;
    Frame(0);
    Frame(0);
    EXPECT_EQ(CameraFrameTime, 0.0f);
    EXPECT_EQ(AnimFrameTime, 0.0f);
    EXPECT_EQ(CollisionFrameTime, 0.0f);
    EXPECT_EQ(playerObj.model.anim.t, 0.0f);
    Hold({kUp});
    Frame(16);
    EXPECT_EQ(playerObj.x, 0.0f);
}

// Keys held for one frame after a 20 ms frame; the frame with the keys lasts 40 ms.
struct KeyCase {
    const char* name;
    std::vector<int> keys;
    float heading;
    float walked;         // distance walked in the plane
    double directionDeg;  // walking direction from +x, where walked > 0
    float turned;         // change of heading
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Directions: 3.14 in place of pi turns heading h into h * 3.14 / pi degrees.
const KeyCase kKeyCases[] = {
    {"UpAtHeading0", {kUp}, 0.0f, 0.44f, 0.0, 0.0f},
    {"DownAtHeading0", {kDown}, 0.0f, 0.44f, 180.0, 0.0f},
    {"UpAtHeading90", {kUp}, 90.0f, 0.44f, 89.954374, 0.0f},
    {"UpAtHeading180", {kUp}, 180.0f, 0.44f, 179.908748, 0.0f},
    {"UpAtHeading3600", {kUp}, 3600.0f, 0.44f, -1.825047, 0.0f},
    {"Left", {kLeft}, 0.0f, 0.0f, 0.0, 4.4f},
    {"Right", {kRight}, 30.0f, 0.0f, 0.0, -4.4f},
    {"UpAndDownCancel", {kUp, kDown}, 45.0f, 0.0f, 0.0, 0.0f},
    {"LeftAndRightCancel", {kLeft, kRight}, 45.0f, 0.0f, 0.0, 0.0f},
};

class GameFrameKeyTest : public GameFrameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GameFrameKeyTest, KeyHeldOneFrameActsWithThePreviousFrameTime) {
    const KeyCase& c = GetParam();
    Prepare(Room::Flat);
    Frame(0);
    playerObj.angle = c.heading;
    Frame(20);
    const float x0 = playerObj.x, y0 = playerObj.y, a0 = playerObj.angle;
    ASSERT_EQ(x0, 0.0f);
    ASSERT_EQ(y0, 0.0f);
    for (int k : c.keys) keys[k] = 1;
    Frame(40);
    const float dx = playerObj.x - x0, dy = playerObj.y - y0;
    EXPECT_NEAR(std::hypot(dx, dy), c.walked, 1e-5);
    if (c.walked > 0) {
        double direction = std::atan2(dy, dx) * 180.0 / kPi;
        if (c.directionDeg == 0.0) {
            EXPECT_EQ(dy, 0.0f);
        }
        EXPECT_NEAR(direction, c.directionDeg, 1e-3);
    }
    EXPECT_NEAR(playerObj.angle - a0, c.turned, 1e-5);
    // Released: the next frame neither walks nor turns, although this frame took 40 ms.
    const float x1 = playerObj.x, y1 = playerObj.y, a1 = playerObj.angle;
    ReleaseAll();
    Frame(16);
    EXPECT_EQ(playerObj.x, x1);
    EXPECT_EQ(playerObj.y, y1);
    EXPECT_EQ(playerObj.angle, a1);
}

INSTANTIATE_TEST_SUITE_P(Keys, GameFrameKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(GameFrameTest, WalkingIntoAWallStopsAtTheWall) {
    Prepare(Room::Flat);
    Frame(0);
    Hold({kUp});
    std::vector<float> xs;
    for (int i = 0; i < 150; ++i) {
        Frame(16);
        xs.push_back(playerObj.x);
    }
    // Unhindered the walk would have reached x = 52; the wall face is at x = 20.
    EXPECT_LT(xs.back(), 20.0f);
    EXPECT_GT(xs.back(), 15.5f);
    float lo = xs.back(), hi = xs.back();
    for (size_t i = xs.size() - 30; i < xs.size(); ++i) {
        lo = std::min(lo, xs[i]);
        hi = std::max(hi, xs[i]);
    }
    EXPECT_LT(hi - lo, 0.6f) << "the player keeps its place in front of the wall";
    EXPECT_NEAR(playerObj.y, 0.0f, 0.05);
    EXPECT_NEAR(playerObj.groundZ, 1.0f, 0.01);
}

struct EdgeCase {
    const char* name;
    Room room;
    bool crosses;        // whether the player gets past x = 10
    float groundBeyond;  // ground height at the end of the walk
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

const EdgeCase kEdgeCases[] = {
    {"Step3IsClimbed", Room::Step3, true, 4.0f},
    {"Step8PushesBack", Room::Step8, false, 1.0f},
    {"DropPushesBack", Room::Drop, false, 1.0f},
    {"GapPushesBack", Room::Gap, false, 1.0f},
};

class GameFrameEdgeTest : public GameFrameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(GameFrameEdgeTest, WalkingAcrossAnEdgeAtX10) {
    const EdgeCase& c = GetParam();
    Prepare(c.room);
    Frame(0);
    Hold({kUp});
    for (int i = 0; i < 120; ++i) Frame(16);
    if (c.crosses) {
        EXPECT_GT(playerObj.x, 30.0f);
    } else {
        EXPECT_LT(playerObj.x, 10.0f);
        EXPECT_GT(playerObj.x, 5.0f);
    }
    EXPECT_NEAR(playerObj.groundZ, c.groundBeyond, 0.01);
    // The drawn height has followed the ground.
    EXPECT_NEAR(playerObj.z, c.groundBeyond, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Edges, GameFrameEdgeTest, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST_F(GameFrameTest, ClimbedStepLiftsTheGroundAtOnceAndTheDrawnHeightWithLag) {
    Prepare(Room::Step3);
    Frame(0);
    Hold({kUp});
    int frames = 0;
    while (playerObj.groundZ < 3.0f && frames < 60) {
        Frame(16);
        ++frames;
    }
    ASSERT_LT(frames, 60) << "the player never reached the step";
    // The frame that reached the step eased the drawn height toward the ground from before.
    EXPECT_NEAR(playerObj.groundZ, 4.0f, 0.01);
    EXPECT_NEAR(playerObj.z, 1.0f, 0.02);
    // The next one moves it 0.16 of the way up (16 ms at 0.01 per ms).
    Frame(16);
    EXPECT_NEAR(playerObj.z, 1.0f + 3.0f * 0.16f, 0.02);
}

TEST_F(GameFrameTest, CameraIsPushedOffThePlayerByHalfTheShortfallPerFrame) {
    Prepare(Room::Flat);
    Frame(0);
    Frame(16);
    FreezeTime();
    const float px = playerObj.x, py = playerObj.y;
    cameraEye = {px - 4.0f, py, 11.0f};
    const float expected[] = {7.0f, 8.5f, 9.25f, 9.625f};
    for (float distance : expected) {
        Frame(0);
        EXPECT_NEAR(PlaneDistance(px, py, cameraEye.x, cameraEye.y), distance, 1e-4);
        EXPECT_LT(cameraEye.x, px) << "pushed straight away from the player";
        EXPECT_NEAR(cameraEye.y, py, 1e-5);
    }
    EXPECT_EQ(cameraEye.z, 11.0f);
    EXPECT_EQ(playerObj.x, px);
    EXPECT_EQ(playerObj.y, py);
}

TEST_F(GameFrameTest, CameraIsPushedOutOfAWall) {
    StillInFlatRoomAt(2.0f);
    const float playerGround = playerObj.groundZ;
    cameraEye = {18.5f, 0.0f, 11.0f};
    Frame(0);
    EXPECT_LT(cameraEye.x, 17.2f);
    EXPECT_GT(cameraEye.x, 14.0f);
    EXPECT_NEAR(cameraEye.y, 0.0f, 0.05);
    EXPECT_EQ(cameraEye.z, 11.0f);
    EXPECT_EQ(playerObj.x, 2.0f);
    EXPECT_EQ(playerObj.groundZ, playerGround);
    // Out of the wall's reach it stays.
    const float settled = cameraEye.x;
    Frame(0);
    EXPECT_EQ(cameraEye.x, settled);
}

TEST_F(GameFrameTest, CameraIsSeparatedFromThePlayerBeforeTheWallPushesIt) {
    // 4 from the player and 4 short of the empty space beyond x = 20, the camera is out of
    // the wall's reach (8 cells, 3.13 units); the separation moves it 3 on, into that reach.
    // Pushed out only afterwards, it would end the frame 1 from the empty space.
    StillInFlatRoomAt(12.0f);
    cameraEye = {16.0f, 0.0f, 11.0f};
    Frame(0);
    EXPECT_LT(cameraEye.x, 17.2f);
    EXPECT_GT(cameraEye.x, 16.0f) << "the separation moved it first";
    EXPECT_NEAR(cameraEye.y, 0.0f, 1e-5);
    // What the frame left is at rest against the wall.
    float x = cameraEye.x, y = cameraEye.y, ground = playerObj.groundZ, scratch = ground;
    CollideHeightField(PushKernel, x, ground, scratch, y, playerObj.model.height);
    EXPECT_EQ(CollidePasses, 1);
    EXPECT_EQ(x, cameraEye.x);
}

// The flat room's floor ends at x = -60 with nothing beyond it; over the wall from x = 20 to
// 25 the player's layer sees nothing either, but the higher layers see the wall's top.
struct KeepInRoomCase {
    const char* name;
    float playerX;
    float cameraX;        // camera at y = 0, height 5
    uint32_t frameMs;     // 0: the camera does not glide
    bool kept;            // the camera keeps the x and y it started the frame with
    float endLo, endHi;   // where its x ends otherwise
};

void PrintTo(const KeepInRoomCase& c, std::ostream* os) { *os << c.name; }

const KeepInRoomCase kKeepInRoomCases[] = {
    // Separated 4 on, 1 past the floor's end, then pushed on outward by the floor, which
    // counts as a wall for a camera with nothing under it.
    {"PushedOffTheFloorIsKept", -55.0f, -57.0f, 0, true, 0, 0},
    {"PushedOffTheFloorWhileGlidingIsKept", -55.0f, -57.0f, 16, true, 0, 0},
    // On the floor, it moves as it always did: 4 on by the separation.
    {"SeparatedOnTheFloorMoves", -40.0f, -42.0f, 0, false, -46.001f, -45.999f},
    // Over the wall: in the room, though its own layer sees nothing there.
    {"SeparatedOverTheWallMoves", 15.0f, 17.0f, 0, false, 20.5f, 26.0f},
    // Already outside: nothing to keep it at, it goes on as it always did.
    {"StartingOutsideGoesOn", -56.0f, -61.0f, 0, false, -100.0f, -62.0f},
};

class GameFrameKeepInRoomTest : public GameFrameTest, public ::testing::WithParamInterface<KeepInRoomCase> {};

TEST_P(GameFrameKeepInRoomTest, CameraThatWouldEndOutsideKeepsItsPlace) {
    const KeepInRoomCase& c = GetParam();
    StillInFlatRoomAt(c.playerX);
    const int32_t keptBefore = CameraKeptInRoom;
    cameraEye = {c.cameraX, 0.0f, 5.0f};
    Frame(c.frameMs);
    EXPECT_EQ(CameraKeptInRoom - keptBefore, c.kept ? 1 : 0);
    if (c.kept) {
        EXPECT_EQ(cameraEye.x, c.cameraX);
        EXPECT_EQ(cameraEye.y, 0.0f);
    } else {
        EXPECT_GE(cameraEye.x, c.endLo);
        EXPECT_LE(cameraEye.x, c.endHi);
        EXPECT_NEAR(cameraEye.y, 0.0f, 1e-4);
    }
    // Its height glides on whatever happens to x and y.
    if (c.frameMs > 0) EXPECT_GT(cameraEye.z, 5.0f);
    else EXPECT_EQ(cameraEye.z, 5.0f);
    EXPECT_EQ(playerObj.x, c.playerX);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameFrameKeepInRoomTest, ::testing::ValuesIn(kKeepInRoomCases),
                         [](const ::testing::TestParamInfo<KeepInRoomCase>& info) { return info.param.name; });

// What a display-mode switch does to the game: a fresh context, sharing nothing with the
// old one, on the same drawable, with only the shell's state. The display stays up, as a
// window system's does.
void SwitchToNewContext() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLContext old = eglGetCurrentContext();
    EGLint configId = 0, count = 0;
    ASSERT_TRUE(eglQueryContext(display, old, EGL_CONFIG_ID, &configId));
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config;
    ASSERT_TRUE(eglChooseConfig(display, wanted, &config, 1, &count));
    ASSERT_EQ(count, 1);
    EGLContext fresh = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    ASSERT_NE(fresh, EGL_NO_CONTEXT);
    ASSERT_TRUE(eglMakeCurrent(display, surface, surface, fresh));
    eglDestroyContext(display, old);
    SetFixedRenderState();
    SetViewProjection(640, 480);
}

// The colour at the start of rgb, compared with the expected one as a whole.
::testing::AssertionResult IsColour(const unsigned char* rgb, TFixtureRgb expected) {
    if (rgb[0] == expected.r && rgb[1] == expected.g && rgb[2] == expected.b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2])
                                         << ", expected " << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b);
}

// Where the settled camera sees the floor, looking along it from behind and above the player.
::testing::AssertionResult FloorPixelIs(TFixtureRgb expected) {
    unsigned char rgb[3] = {};
    glReadPixels(100, 60, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return IsColour(rgb, expected);
}

TEST_F(GameFrameTest, NewContextGetsTexturesAndCullingBack) {
    Prepare(Room::Flat);
    Frame(0);
    for (int i = 0; i < 60; ++i) Frame(100);
    const uint32_t floorTexture = sceneObj.model.faces[0].texId;
    ASSERT_TRUE(sceneObj.model.faces[0].textured);
    ASSERT_NE(floorTexture, 0u);

    const TGameObj playerBefore = playerObj;
    const TVec3 eyeBefore = cameraEye;
    const size_t sceneFaces = sceneObj.model.faces.size();
    const float levelBefore = HeightLayers[5].level;
    SwitchToNewContext();
    ASSERT_FALSE(glIsTexture(floorTexture));
    ASSERT_FALSE(glIsEnabled(GL_CULL_FACE));

    GameRestoreContext();
    EXPECT_TRUE(glIsTexture(floorTexture));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Nothing is loaded or captured again, and nothing moved.
    EXPECT_EQ(sceneObj.model.faces.size(), sceneFaces);
    EXPECT_EQ(sceneObj.model.faces[0].texId, floorTexture);
    EXPECT_EQ(HeightLayers[5].level, levelBefore);
    EXPECT_EQ(playerObj.x, playerBefore.x);
    EXPECT_EQ(playerObj.y, playerBefore.y);
    EXPECT_EQ(playerObj.angle, playerBefore.angle);
    EXPECT_EQ(playerObj.model.verts.size(), playerBefore.model.verts.size());
    EXPECT_EQ(cameraEye.x, eyeBefore.x);
    EXPECT_EQ(cameraEye.y, eyeBefore.y);
    EXPECT_EQ(cameraEye.z, eyeBefore.z);
    glBindTexture(GL_TEXTURE_2D, floorTexture);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    ASSERT_EQ(width, 4);
    unsigned char texel[4 * 4 * 3] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    EXPECT_TRUE(IsColour(texel, kFloorColour));
}

// The picture after a switch: the floor as before with the restore, white without it (the
// fault the restore is there for, and the proof that the pixel check can fail).
struct SwitchCase {
    const char* name;
    bool restore;
    TFixtureRgb floor;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

const SwitchCase kSwitchCases[] = {
    {"RestoredShowsTheTexturedFloor", true, kFloorColour},
    {"NotRestoredShowsAWhiteFloor", false, {255, 255, 255}},
};

class GameFrameSwitchTest : public GameFrameTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(GameFrameSwitchTest, FloorAfterANewContext) {
    const SwitchCase& c = GetParam();
    Prepare(Room::Flat);
    Frame(0);
    for (int i = 0; i < 60; ++i) Frame(100);
    ASSERT_TRUE(FloorPixelIs(kFloorColour)) << "before the switch";
    SwitchToNewContext();
    if (c.restore) GameRestoreContext();
    FreezeTime();
    EXPECT_TRUE(FloorPixelIs(c.floor));
}

INSTANTIATE_TEST_SUITE_P(NewContext, GameFrameSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(GameFrameTest, RestoreBeforeStartUpDoesNothing) {
    Prepare(Room::Flat);
    GameRestoreContext();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    Frame(0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_NEAR(playerObj.groundZ, 1.0f, 0.01);
}

TEST_F(GameFrameTest, NullKeyArrayMeansNoKeyHeld) {
    Prepare(Room::Flat);
    Frame(0);
    Frame(20);
    activeKeys = nullptr;
    Frame(20);
    Frame(20);
    EXPECT_EQ(playerObj.x, 0.0f);
    EXPECT_EQ(playerObj.angle, 0.0f);
}

TEST_F(GameFrameTest, ShutdownReleasesBothModels) {
    Prepare(Room::Flat);
    Frame(0);
    GameShutdown();
    EXPECT_TRUE(playerObj.model.verts.empty());
    EXPECT_TRUE(playerObj.model.anim.actions.empty());
    EXPECT_TRUE(sceneObj.model.faces.empty());
    EXPECT_TRUE(sceneObj.model.verts.empty());
}

// Start-up checks and load failures: each ends the program with status 1 and its report.

enum class SceneFile { Text, FixtureRoom, Missing, FolderMissing };

struct FatalCase {
    const char* name;
    SceneFile scene;
    const char* sceneText;  // model.nft for SceneFile::Text
    int characterFrames;    // key frames of the character's action, 0 for no action at all
    const char* message;    // pattern in the report
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

const FatalCase kFatalCases[] = {
    {"EmptySceneFile", SceneFile::Text, "", 12, "model\\.nft"},
    {"SceneWithOnlyAFaceWithoutCorners", SceneFile::Text, "face\nNOTEXTURE\n0\n", 12, "model\\.nft"},
    {"MissingSceneFile", SceneFile::Missing, nullptr, 12, "File not found"},
    {"MissingSceneFolder", SceneFile::FolderMissing, nullptr, 12, "Invalid filename"},
    // The skeleton reader takes a character with no skeleton at all (no weights, no action).
    {"CharacterWithoutAction", SceneFile::FixtureRoom, nullptr, 0, "characteranimation\\.nft: no action in the file"},
    {"CharacterWithNineKeyFrames", SceneFile::FixtureRoom, nullptr, 9,
     "characteranimation\\.nft: the walk cycle .action 0. needs at least 10 key frames"},
};

class GameFrameFatalDeathTest : public GameFrameTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(GameFrameFatalDeathTest, EndsTheProgramWithStatus1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FatalCase& c = GetParam();
    switch (c.scene) {
        case SceneFile::Text: WriteTextFile(root + "/kafe/model.nft", c.sceneText); break;
        case SceneFile::FixtureRoom: WriteRoom(root, RoomQuads(Room::Flat), kFloorColour); break;
        case SceneFile::Missing: std::filesystem::create_directories(root + "/kafe"); break;
        case SceneFile::FolderMissing: break;
    }
    if (c.characterFrames > 0) WriteCharacter(root, 3, c.characterFrames);
    else WriteTextFile(root + "/models/characteranimation.nft", CharacterText(3, 0, false));
    EXPECT_EXIT(GameFrame(), ::testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(StartUp, GameFrameFatalDeathTest, ::testing::ValuesIn(kFatalCases),
                         [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

}  // namespace
