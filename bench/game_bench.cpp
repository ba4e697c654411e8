// The game's per-frame cost on the shipped room and character.
//
// Needs the generated run folder (the kd_assets target): <binary>/../run, or the folder
// named by KD_RUN_DIR. The start-up (loading and the 90-step capture) runs once, outside
// every measurement. Two views of a frame:
//   GameFrame   the whole frame, drawing included, finished with glFinish as a buffer
//               swap would be; its time is mostly the GL driver's (llvmpipe here).
//   GameUpdate  only the game's own work in a frame, as GameFrame does it: GameInput (the
//               keys walk and turn the player) and GameUpdate (the camera, whose gluLookAt is
//               a matrix product, the animation, the separation, both push-outs and keeping
//               the camera in the room), at 16 ms frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/gameobj.h"
#include "model/opengl.h"
#include "model/view.h"
#include "shell/keys.h"
#include "tests/support/offscreen_gl.h"
#include "shell/shell.h"

namespace {

const int kLeft = 37, kUp = 38, kDown = 40;

TKeyArray keys = {};

std::filesystem::path RunFolder() {
    if (const char* dir = std::getenv("KD_RUN_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
}

// The shell's render state and projection, then the game's start-up in its first frame.
bool StartGame() {
    static const bool started = [] {
        const std::filesystem::path run = RunFolder();
        if (!std::filesystem::exists(run / "kafe" / "model.nft") ||
            !std::filesystem::exists(run / "models" / "characteranimation.nft")) {
            std::fprintf(stderr, "game_bench: no room and character in %s (build kd_assets)\n", run.c_str());
            return false;
        }
        if (chdir(run.c_str()) != 0 || !OffscreenGLInit(640, 480)) return false;
        SetFixedRenderState();
        SetViewProjection(640, 480);
        activeKeys = &keys;
        GameFrame();
        std::fprintf(stderr, "game_bench: room %zu faces, %zu vertices; character %zu faces, %zu vertices, %zu nodes\n",
                     sceneObj.model.faces.size(), sceneObj.model.verts.size(), playerObj.model.faces.size(),
                     playerObj.model.verts.size(), playerObj.model.anim.nodes.size());
        return true;
    }();
    return started;
}

void ReleaseKeys() {
    for (auto& k : keys) k = 0;
}

void BM_GameFrame(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("no shipped room and character");
        return;
    }
    // Walk in circles: up and left held.
    keys[kUp] = 1;
    keys[kLeft] = 1;
    for (auto _ : state) {
        GameFrame();
        glFinish();
    }
    ReleaseKeys();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct TScene {
    const char* label;
    float x, y, angle;
    int keysHeld[2];
    int warmUpFrames;
};

// 0: walking in circles on open floor; 1: pressing on along +x into whatever stops the walk
// first (a wall, the stage), where the push-outs make several passes; 2: walking backwards
// into the north-west corner, where the camera is held in the room every frame.
const TScene kScenes[] = {
    {"circles", 0.0f, 0.0f, 0.0f, {kUp, kLeft}, 0},
    {"into a wall", 0.0f, 0.0f, 0.0f, {kUp, 0}, 800},
    {"backing into a corner", -60.0f, 80.0f, -45.0f, {kDown, 0}, 300},
};

void BM_GameUpdate(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("no shipped room and character");
        return;
    }
    const TScene& scene = kScenes[state.range(0)];
    const float frameTime = 16.0f;
    playerObj.x = scene.x;
    playerObj.y = scene.y;
    playerObj.angle = scene.angle;
    GameUpdate(0.0f);  // the ground under the new place
    const double r = scene.angle * 3.14 / 180.0;
    cameraEye = {static_cast<float>(scene.x - 15 * std::cos(r)), static_cast<float>(scene.y - 15 * std::sin(r)),
                 playerObj.groundZ + 10.0f};
    ReleaseKeys();
    for (int k : scene.keysHeld) keys[k] = k != 0;
    for (int i = 0; i < scene.warmUpFrames; ++i) {
        GameInput();
        GameUpdate(frameTime);
    }
    const int32_t keptBefore = CameraKeptInRoom;
    int64_t passes = 0;
    for (auto _ : state) {
        GameInput();
        GameUpdate(frameTime);
        passes += CollidePasses;
        benchmark::DoNotOptimize(playerObj);
        benchmark::DoNotOptimize(cameraEye);
    }
    const double frames = static_cast<double>(state.iterations());
    state.SetLabel(scene.label);
    state.counters["camera passes/frame"] = benchmark::Counter(static_cast<double>(passes) / frames);
    state.counters["camera kept/frame"] = benchmark::Counter((CameraKeptInRoom - keptBefore) / frames);
    ReleaseKeys();
}
BENCHMARK(BM_GameUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
