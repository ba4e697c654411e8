// The chase camera in the generated café, driven through the game's own frame work
// (GameInput and GameUpdate, as GameFrame calls them) and real key flags: a long walk whose camera path must stay what it was before
// the camera was kept in the room, and walks backwards into the corners and narrow places
// where the separation from the player used to push the camera out through the walls.
//
// The path of the long walk was recorded through GameFrame as it was before the camera was
// kept in the room (cafe_walk_path.txt). KD_RECORD_CAFE_WALK=1 writes it again, for a
// changed room; that keeps its meaning only while LongWalkKeepsItsPath passes its other
// checks, which say that no frame of the walk needed the camera held back.
#include "game/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/camera_catchup.h"
#include "game/gameobj.h"
#include "model/view.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "tests/support/offscreen_gl.h"
#include "tools/assetgen/cafe.h"

namespace {

const int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
const double kPi = 3.14159265358979323846;

TKeyArray keys = {};

// One frame's game work as GameFrame does it, without the drawing (which moves nothing), for
// a frame of ms milliseconds.
void Step(uint32_t ms) {
    GameInput();
    GameUpdate(static_cast<float>(std::min<uint32_t>(ms, 100)));
}

void ReleaseAll() {
    for (auto& k : keys) k = 0;
}

// Whether any layer holds a surface under (x, y): outside the room nothing was drawn.
bool SurfaceBelow(float x, float y) {
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        float depth = 1.0f;
        if (LayerSample(layer, x, y, depth) && depth < 1.0f) return true;
    }
    return false;
}

// Inside the café's four walls, by the room's own measurements.
bool WithinWalls(float x, float y) { return std::fabs(x) < cafe::kWallX && std::fabs(y) < cafe::kWallY; }

class CafeCamera : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        SetFixedRenderState();
        SetViewProjection(640, 480);
        ASSERT_EQ(chdir(KELDORIN_RUN_DIR), 0);
        activeKeys = &keys;
        GameFrame();  // the start-up, and a first frame of no time
    }
    void SetUp() override {
        ReleaseAll();
        ASSERT_FALSE(sceneObj.model.faces.empty()) << "no café in " << KELDORIN_RUN_DIR;
    }
};

// ---- the long walk

// A small generator of our own, so that the walk is the same on every machine.
struct TRandom {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

struct TPlace {
    float x, y;
};

// Through the hall, up the stairs, along the gallery and back, onto the stage, behind the
// counter and under the gallery: every wall, step and piece of furniture on the way, walked
// forwards, four times each way round, with short random bursts of walking backwards and of turning on the spot.
const TPlace kTour[] = {
    {-20, 10}, {-70, 10},  {-83, 25},  {-83, 80}, {-40, 90},  {10, 85},    {60, 80},  {86, 80},  {86, 104},
    {10, 85},  {-40, 90},  {-83, 78},  {-83, 28}, {-70, 10},  {-40, 0},    {0, -60},  {0, -95},  {-40, -100},
    {30, -90}, {0, -95},   {0, -60},   {30, -60}, {50, -75},  {86, -95},   {75, -50}, {74, 0},   {74, -40},
    {70, -55}, {46, -56},  {46, 30},   {80, 60},  {20, 50},   {20, 88},   {-5, 88},  {-5, 60},   {-86, -60},  {-60, -104}, {0, 0}};

// Fixed state of one frame, written as exact hexadecimal floats.
std::string StateLine(int frame) {
    char line[256];
    std::snprintf(line, sizeof line, "%d %a %a %a %a %a %a %a %a", frame, playerObj.x, playerObj.y, playerObj.z,
                  playerObj.groundZ, playerObj.angle, cameraEye.x, cameraEye.y, cameraEye.z);
    return line;
}

uint64_t HashState(uint64_t hash) {
    const float values[] = {playerObj.x,     playerObj.y, playerObj.z, playerObj.groundZ,
                            playerObj.angle, cameraEye.x, cameraEye.y, cameraEye.z};
    unsigned char bytes[sizeof values];
    std::memcpy(bytes, values, sizeof values);
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211u;
    return hash;
}

struct TWalkRecord {
    std::vector<std::string> lines;  // every 500th frame, then the frame count and the hash
    int frames = 0;
    int cameraPushedFrames = 0;  // frames whose camera push-out moved the camera
    int outsideFrames = 0;       // frames that ended with the camera outside the room
    int keptFrames = 0;          // frames in which the game held the camera in the room
    int caughtFrames = 0;        // frames in which the game brought a lost camera back
};

TWalkRecord LongWalk() {
    TWalkRecord record;
    const int32_t keptBefore = CameraKeptInRoom;
    const int32_t caughtBefore = CameraCaughtUp;
    TRandom random{20261225u};
    uint64_t hash = 14695981039346656037u;
    int burst = 0, burstKey = 0;
    std::vector<TPlace> targets;
    for (int lap = 0; lap < 4; ++lap) {
        targets.insert(targets.end(), std::begin(kTour), std::end(kTour));
        targets.insert(targets.end(), std::rbegin(kTour), std::rend(kTour));
    }
    for (const TPlace& target : targets) {
        for (int tries = 0; tries < 400; ++tries) {
            const float dx = target.x - playerObj.x, dy = target.y - playerObj.y;
            if (std::hypot(dx, dy) < 2.5f) break;
            ReleaseAll();
            if (burst > 0) {
                keys[burstKey] = 1;
                --burst;
            } else if (random.Next() % 500 == 0) {
                const int burstKeys[] = {kDown, kLeft, kRight};
                burstKey = burstKeys[random.Next() % 3];
                burst = 10 + static_cast<int>(random.Next() % 50);
            } else {
                // Steer by the direction the game walks in: the heading turned with 3.14.
                const double heading = playerObj.angle * 3.14 / 180.0;
                const double off = std::remainder(std::atan2(dy, dx) - heading, 2 * kPi);
                if (std::fabs(off) > 0.08) keys[off > 0 ? kLeft : kRight] = 1;
                if (std::fabs(off) < 0.6) keys[kUp] = 1;
            }
            // Mostly 16 ms frames, some shorter or longer ones, and some over the 100 ms limit.
            const uint32_t kind = random.Next() % 100;
            Step(kind < 80 ? 16 : kind < 95 ? 1 + random.Next() % 40 : 90 + random.Next() % 40);
            ++record.frames;
            hash = HashState(hash);
            if (CollidePasses > 1) ++record.cameraPushedFrames;
            if (!SurfaceBelow(cameraEye.x, cameraEye.y) || !WithinWalls(cameraEye.x, cameraEye.y))
                ++record.outsideFrames;
            if (record.frames % 500 == 0) record.lines.push_back(StateLine(record.frames));
        }
    }
    record.keptFrames = CameraKeptInRoom - keptBefore;
    record.caughtFrames = CameraCaughtUp - caughtBefore;
    char last[64];
    std::snprintf(last, sizeof last, "frames %d hash %016" PRIx64, record.frames, hash);
    record.lines.push_back(last);
    return record;
}

TEST_F(CafeCamera, LongWalkKeepsItsPath) {
    playerObj.x = playerObj.y = playerObj.angle = 0.0f;
    const TWalkRecord walk = LongWalk();
    std::printf("long walk: %d frames, camera pushed out of a wall in %d\n", walk.frames, walk.cameraPushedFrames);
    // A walk that never needs the camera held back, and that often meets walls.
    EXPECT_EQ(walk.outsideFrames, 0);
    EXPECT_EQ(walk.keptFrames, 0);
    EXPECT_EQ(walk.caughtFrames, 0);
    EXPECT_GT(walk.cameraPushedFrames, walk.frames / 20);

    if (std::getenv("KD_RECORD_CAFE_WALK") != nullptr) {
        std::ofstream out(KD_CAFE_WALK_PATH);
        for (const std::string& line : walk.lines) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << KD_CAFE_WALK_PATH;
        GTEST_SKIP() << "recorded " << KD_CAFE_WALK_PATH;
    }
    std::ifstream in(KD_CAFE_WALK_PATH);
    ASSERT_TRUE(in.good()) << "no recorded path " << KD_CAFE_WALK_PATH;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    ASSERT_EQ(recorded.size(), walk.lines.size());
    // The first frame that differs, bit for bit, from the recording.
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(walk.lines[i], recorded[i]) << "line " << i;
}

// ---- walking backwards into corners and narrow places

// The player stands at (x, y) on ground it finds starting from surface (ground - 1), facing
// heading, with the camera settled 15 behind it (a spot in the room); then it walks
// backwards, toward the camera, presses on against whatever stops it, and walks forwards
// out again.
struct TBackInto {
    const char* name;
    float x, y, ground, heading;
    uint32_t frameMs;
    bool pushedOut;  // whether the separation pushes the camera out of the room there
};

void PrintTo(const TBackInto& c, std::ostream* os) { *os << c.name; }

class CafeBackInto : public CafeCamera, public testing::WithParamInterface<TBackInto> {};

// Places the player with its camera settled behind it, as after a walk to there.
void StandWithCameraBehind(float x, float y, float ground, float heading) {
    playerObj.x = x;
    playerObj.y = y;
    playerObj.groundZ = playerObj.z = ground - 1;
    playerObj.angle = heading;
    const double r = heading * 3.14 / 180.0;
    cameraEye = {static_cast<float>(x - 15 * std::cos(r)), static_cast<float>(y - 15 * std::sin(r)), ground + 10};
    // Frames of no time: nothing walks or glides, the player finds its ground.
    for (int i = 0; i < 3; ++i) Step(0);
}

struct TFramesSeen {
    int outside = 0, kept = 0, keptInLastHalf = 0;
    float farthest = 0.0f;  // greatest distance of the camera from the player in the plane
    std::string firstOutside;
};

TFramesSeen Walk(int key, int frames, uint32_t ms) {
    TFramesSeen seen;
    ReleaseAll();
    keys[key] = 1;
    for (int i = 0; i < frames; ++i) {
        const int32_t keptBefore = CameraKeptInRoom;
        Step(ms);
        seen.kept += CameraKeptInRoom - keptBefore;
        if (i >= frames / 2) seen.keptInLastHalf += CameraKeptInRoom - keptBefore;
        seen.farthest = std::max(seen.farthest, std::hypot(cameraEye.x - playerObj.x, cameraEye.y - playerObj.y));
        if (WithinWalls(cameraEye.x, cameraEye.y) && SurfaceBelow(cameraEye.x, cameraEye.y)) continue;
        if (seen.outside++ == 0) seen.firstOutside = StateLine(i);
    }
    ReleaseAll();
    return seen;
}

TEST_P(CafeBackInto, CameraNeverEndsAFrameOutsideTheRoom) {
    const TBackInto& c = GetParam();
    StandWithCameraBehind(c.x, c.y, c.ground, c.heading);
    ASSERT_NEAR(playerObj.groundZ, c.ground, 0.1f);
    ASSERT_TRUE(WithinWalls(cameraEye.x, cameraEye.y) && SurfaceBelow(cameraEye.x, cameraEye.y));
    // Six seconds backwards (some 130 units, half as much again as the way into the corner),
    // then four forwards.
    const TFramesSeen back = Walk(kDown, static_cast<int>(6000 / c.frameMs), c.frameMs);
    const TFramesSeen out = Walk(kUp, static_cast<int>(4000 / c.frameMs), c.frameMs);
    std::printf("%s: camera held in %d frames backwards, %d forwards\n", c.name, back.kept, out.kept);
    const char* state = " (frame, player x y z ground heading, eye x y z)";
    EXPECT_EQ(back.outside, 0) << "first frame outside" << state << ": " << back.firstOutside;
    EXPECT_EQ(out.outside, 0) << "first frame outside" << state << ": " << out.firstOutside;
    // Held only where it would have been pushed out, and let go on the way out.
    EXPECT_EQ(back.kept > 0, c.pushedOut);
    EXPECT_EQ(out.keptInLastHalf, 0);
    // Held back, it never lost the player.
    EXPECT_LT(back.farthest, 20.0f);
}

// Headings point away from the corner or wall, so that walking backwards leads into it.
INSTANTIATE_TEST_SUITE_P(
    Cafe, CafeBackInto,
    testing::Values(
        // The corners of the floor; the south ones hold a potted plant, which keeps the
        // player far enough out.
        TBackInto{"NorthWestCornerThroughTheReportedSpot", -60, 80, 1, -45, 16, true},
        TBackInto{"NorthWestCornerAt100msFrames", -60, 80, 1, -45, 100, true},
        TBackInto{"NorthEastCorner", 62, 82, 1, -135, 16, true},
        TBackInto{"SouthWestCornerWithItsPlant", -62, -80, 1, 45, 16, false},
        TBackInto{"SouthEastCornerWithItsPlant", 62, -80, 1, 135, 16, false},
        // Straight into a wall, and into the corner of a booth and the north wall.
        TBackInto{"WestWall", -60, -40, 1, 0, 16, true},
        TBackInto{"NorthWallBesideABooth", -38, 80, 1, -80, 16, false},
        // Narrow places: between the counter and the back bar, beside the stairs, the
        // stage's corner at the south wall and the gallery's corners.
        TBackInto{"StaffPassageIntoTheBackBar", 66, -10, 1, 180, 16, true},
        TBackInto{"BesideTheStairs", -66, 48, 1, 0, 16, false},
        TBackInto{"StageSouthEastCorner", 32, -90, cafe::kStageTop + 1, 135, 16, true},
        TBackInto{"GalleryNorthWestCorner", -60, 85, cafe::kGalleryTop + 1, -45, 16, true},
        TBackInto{"GalleryNorthEastCorner", 70, 80, cafe::kGalleryTop + 1, -120, 16, false}),
    [](const testing::TestParamInfo<TBackInto>& info) { return std::string(info.param.name); });


// ---- a camera left behind

// The camera held where a walk left it, the player standing elsewhere: the push-out keeps the
// camera pressed against what stands between it and its wanted point, for as long as one
// waits, until it is brought back to the player.
struct TLeftBehind {
    const char* name;
    float x, y, heading;  // the player, on the floor
    float eyeX, eyeY;     // where the camera was left
};

void PrintTo(const TLeftBehind& c, std::ostream* os) { *os << c.name; }

class CafeLeftBehind : public CafeCamera, public testing::WithParamInterface<TLeftBehind> {};

float FromWanted() {
    float wx, wy, wz;
    WantedEye(playerObj.x, playerObj.y, playerObj.groundZ, playerObj.angle, wx, wy, wz);
    return std::hypot(cameraEye.x - wx, cameraEye.y - wy);
}

TEST_P(CafeLeftBehind, TheCameraIsBroughtBackToThePlayer) {
    const TLeftBehind& c = GetParam();
    StandWithCameraBehind(c.x, c.y, 1, c.heading);
    cameraEye.x = c.eyeX;
    cameraEye.y = c.eyeY;
    const int32_t caughtBefore = CameraCaughtUp;
    // Held: for the first 1.9 s the camera stays far from where it should be.
    for (int t = 0; t < 1900; t += 16) Step(16);
    EXPECT_GT(FromWanted(), 30.0f) << "the camera was not held there";
    EXPECT_EQ(CameraCaughtUp, caughtBefore);
    // Within half a second more it is back behind the player, on a free spot in the room,
    // and from then on it follows as ever.
    for (int t = 0; t < 500 && CameraCaughtUp == caughtBefore; t += 16) Step(16);
    ASSERT_EQ(CameraCaughtUp, caughtBefore + 1) << "not brought back within 2.4 s: " << StateLine(0);
    float farthestAfter = 0.0f;
    for (int t = 0; t < 5000; t += 16) {
        Step(16);
        ASSERT_TRUE(WithinWalls(cameraEye.x, cameraEye.y) && SurfaceBelow(cameraEye.x, cameraEye.y))
            << "the camera left the room: " << StateLine(t);
        farthestAfter = std::max(farthestAfter, FromWanted());
    }
    EXPECT_LT(farthestAfter, 5.0f);
    const float fromPlayer = std::hypot(cameraEye.x - playerObj.x, cameraEye.y - playerObj.y);
    EXPECT_NEAR(fromPlayer, 15.0f, 1.5f);
    // Walking away, it follows (lagging as a glide does) and is never moved again.
    Walk(kUp, 3000 / 16, 16);
    EXPECT_LT(FromWanted(), 30.0f);
    EXPECT_EQ(CameraCaughtUp, caughtBefore + 1);
}

// The same reached by walking: backwards up the steps onto the stage, along it to the west
// and back east past the steps, then forwards down them and on: the camera, behind the player
// on the stage, is held there by the stage's edge, 71 units from the player once it stands.
TEST_F(CafeCamera, AfterBackingOntoTheStageTheCameraComesOff) {
    StandWithCameraBehind(0, -60, 1, 90);
    const int32_t caughtBefore = CameraCaughtUp;
    struct TStretch {
        int key, ms;
    };
    const TStretch walk[] = {{kDown, 2500}, {kLeft, 409}, {kUp, 1500}, {kRight, 818},
                             {kUp, 1300},   {kLeft, 409}, {kUp, 3000}};
    for (const TStretch& stretch : walk) {
        ReleaseAll();
        keys[stretch.key] = 1;
        for (int t = 0; t < stretch.ms; t += 16) Step(16);
    }
    ReleaseAll();
    ASSERT_LT(playerObj.groundZ, 2.0f) << "the walk did not end on the floor: " << StateLine(0);
    // Brought back while the player walked on, or within 2.4 s of standing.
    for (int t = 0; t < 2400 && FromWanted() > 30.0f; t += 16) Step(16);
    ASSERT_LT(FromWanted(), 30.0f) << "the camera stays behind: " << StateLine(0);
    EXPECT_GT(CameraCaughtUp, caughtBefore);
    for (int t = 0; t < 5000; t += 16) {
        Step(16);
        ASSERT_TRUE(WithinWalls(cameraEye.x, cameraEye.y) && SurfaceBelow(cameraEye.x, cameraEye.y))
            << "the camera left the room: " << StateLine(t);
    }
    EXPECT_LT(FromWanted(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cafe, CafeLeftBehind,
    testing::Values(
        // Pressed against the counter's south end, the plant beside it; the player in the
        // staff passage behind the bar, facing south.
        TLeftBehind{"BetweenThePlantAndTheCountersEnd", 74, -10, 270, 56, -48},
        // Beside the bar stools, the player far south of them facing north.
        TLeftBehind{"BesideAStool", 56.5f, -70, 90, 56.4f, -33},
        // On the stage, whose edge is a wall for the player's layer; the player on the
        // floor in front of it, facing away.
        TLeftBehind{"OnTheStageAboveAStandingPlayer", 38, -30, 90, 38, -104}),
    [](const testing::TestParamInfo<TLeftBehind>& info) { return std::string(info.param.name); });

}  // namespace
