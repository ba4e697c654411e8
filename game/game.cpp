#include "game/game.h"

#include <cmath>
#include <string>

#include "anim/player.h"
#include "collide/_vec2d.h"
#include "collide/capture.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/camera_catchup.h"
#include "game/gameobj.h"
#include "model/BMP.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/skelreader.h"
#include "model/view.h"
#include "platform/fatal.h"
#include "shell/_mmtime.h"
#include "shell/keys.h"

// The folders keep their backslashes; the file layer maps them on other systems.
static const char* const kSceneDir = ".\\kafe\\";
static const char* const kSceneFile = "model.nft";
static const char* const kPlayerDir = ".\\models\\";
static const char* const kPlayerFile = "characteranimation.nft";

static const int32_t kViewWidth = 640;
static const int32_t kViewHeight = 480;
static const int32_t kKernelDiameter = 16;  // grid cells
static const int32_t kWalkAction = 0;
static const float kWalkSpeed = 8.0f;       // key frames per second
static const int32_t kWalkFrames = 10;
static const double kWalkRate = 0.022;      // units per millisecond
static const double kTurnFactor = 10.0;     // turning: 0.22 degrees per millisecond
static const double kRoughPi = 3.14;        // the same conversion as the camera's
static const float kFrameTimeLimit = 100.0f;
static const float kSeparation = 5.0f;      // radius around player and around camera

static const int kKeyLeft = 37;
static const int kKeyUp = 38;
static const int kKeyRight = 39;
static const int kKeyDown = 40;

// A flag rather than "the scene has no faces yet": a room without faces must not load twice.
static bool startupDone = false;

static bool KeyHeld(int code) { return activeKeys != nullptr && (*activeKeys)[code] != 0; }

[[noreturn]] static void BadModelFile(const std::string& path, const std::string& fault) {
    RaiseFatal("EInOutError", path + ": " + fault);
}

static void LoadPlayer() {
    TModel& model = playerObj.model;
    LoadMesh(kPlayerDir, kPlayerFile, model);
    LoadSkeleton(kPlayerDir, kPlayerFile, model);
    // The skeleton reader accepts a mesh without any skeleton sections (no weights, no
    // action); the walk cycle needs action 0, forced to 10 frames, all of them stored.
    if (model.anim.actions.empty()) BadModelFile(std::string(kPlayerDir) + kPlayerFile, "no action in the file");
    TAction& walk = model.anim.actions[kWalkAction];
    if (walk.frames.size() < static_cast<size_t>(kWalkFrames))
        BadModelFile(std::string(kPlayerDir) + kPlayerFile,
                     "the walk cycle (action 0) needs at least " + std::to_string(kWalkFrames) + " key frames");
    walk.speed = kWalkSpeed;
    walk.frameCount = kWalkFrames;
    // From here on the field is the step height, the probe height of both collision calls.
    model.height = model.height / 2.0f;
}

void GameStartUp() {
    LoadMesh(kSceneDir, kSceneFile, sceneObj.model);
    if (sceneObj.model.verts.empty()) BadModelFile(std::string(kSceneDir) + kSceneFile, "no vertex in the file");
    // All 90 capture steps run in this one frame, with no swap in between: none is shown.
    CaptureRoom(sceneObj.model);
    SetViewProjection(kViewWidth, kViewHeight);
    BuildPushKernel(PushKernel, kKernelDiameter);
    // The frames cull back faces; the capture above turned culling off for itself.
    glEnable(GL_CULL_FACE);
    LoadPlayer();
    TimerStart();
    startupDone = true;
}

// The walk uses the previous frame's time: a key held for one frame moves by that.
static void WalkAndTurn() {
    const double f = CameraFrameTime;
    TGameObj& p = playerObj;
    if (KeyHeld(kKeyUp)) {
        const double r = p.angle * kRoughPi / 180.0;
        p.x = static_cast<float>(p.x + std::cos(r) * (kWalkRate * f));
        p.y = static_cast<float>(p.y + std::sin(r) * (kWalkRate * f));
    }
    if (KeyHeld(kKeyDown)) {
        const double r = p.angle * kRoughPi / 180.0;
        p.x = static_cast<float>(p.x - std::cos(r) * (kWalkRate * f));
        p.y = static_cast<float>(p.y - std::sin(r) * (kWalkRate * f));
    }
    // The heading is never wrapped.
    if (KeyHeld(kKeyLeft)) p.angle = static_cast<float>(p.angle + kWalkRate * f * kTurnFactor);
    if (KeyHeld(kKeyRight)) p.angle = static_cast<float>(p.angle - kWalkRate * f * kTurnFactor);
}

static float MeasuredFrameTime() {
    float d = static_cast<float>(TimerDelta());
    if (d > kFrameTimeLimit) d = kFrameTimeLimit;
    // The timer can hand back its first raw reading, which is negative as a signed number
    // after 2^31 ms of uptime; time never runs backwards for walking or smoothing.
    if (d < 0.0f) d = 0.0f;
    return d;
}

// Only the camera moves: the player's flag is 0, the camera's -1.
static void KeepCameraOffPlayer() {
    TVec2 a = {playerObj.x, playerObj.y};
    TVec2 b = {cameraEye.x, cameraEye.y};
    SeparateCircles(a, b, kSeparation, kSeparation, 0, -1);
    playerObj.x = a.x;
    playerObj.y = a.y;
    cameraEye.x = b.x;
    cameraEye.y = b.y;
}

static void ResolveAgainstRoom() {
    const float probe = playerObj.model.height;
    CollideHeightField(PushKernel, playerObj.x, playerObj.groundZ, playerObj.z, playerObj.y, probe);
    // The camera borrows the player's ground for its layer; only its x and y keep the result.
    float ground = playerObj.groundZ;
    float scratch = ground;
    CollideHeightField(PushKernel, cameraEye.x, ground, scratch, cameraEye.y, probe);
}

int32_t CameraKeptInRoom = 0;

// Pushed off the player into a corner, the camera can be shoved through the walls, and its
// push-out then drives it further out: in a cell with nothing under it the floor inside
// counts as a wall. A camera that would end the frame outside the room keeps the place it
// started the frame at, if that was in the room, so that from the first frame it starts in
// the room on it never leaves; its height glides on. Every other frame is left as it was.
static void KeepCameraInRoom(float startX, float startY) {
    if (InRoom(cameraEye.x, cameraEye.y) || !InRoom(startX, startY)) return;
    cameraEye.x = startX;
    cameraEye.y = startY;
    ++CameraKeptInRoom;
}

void GameInput() { WalkAndTurn(); }

void GameUpdate(float frameTime) {
    CameraFrameTime = frameTime;
    AnimFrameTime = frameTime;
    CollisionFrameTime = frameTime;
    const float startX = cameraEye.x, startY = cameraEye.y;
    glLoadIdentity();
    ChaseCamera(playerObj.x, playerObj.y, playerObj.groundZ, playerObj.angle);
    AnimateModel(playerObj.model, kWalkAction);
    // The camera is moved off the player before the walls push it, so that the separation
    // cannot leave it in a wall; its push-out takes its layer from the player's new ground.
    KeepCameraOffPlayer();
    ResolveAgainstRoom();
    KeepCameraInRoom(startX, startY);
    CatchUpLostCamera(frameTime);
}

void GameFrame() {
    // The order: the keys act on the previous frame's time before this one is measured; the
    // view is taken before the separation and the push-outs move camera and player, whose
    // moves show from the next frame on; the drawing shows what the update left.

    // Start-up: once, at the first call, which is the first with a current context.
    if (!startupDone) GameStartUp();

    // Input: a key held for one frame moves or turns the player by the frame before's time.
    GameInput();
    const float frameTime = MeasuredFrameTime();

    // Update: the camera's view, the walk cycle, and camera and player against each other
    // and against the walls.
    GameUpdate(frameTime);

    // Draw: the room and the player at its place and pose, under the view set above.
    GameDraw();
}

void GameDraw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawModel(sceneObj.model);
    DrawGameObj(playerObj);
    glFlush();
}

void GameRestoreContext() {
    // Before the start-up there is nothing to restore: the start-up makes the textures and
    // turns culling on itself.
    if (!startupDone) return;
    RestoreTextures();
    glEnable(GL_CULL_FACE);
}

void GameShutdown() {
    ReleaseGameObj(playerObj);
    ReleaseGameObj(sceneObj);
}
