// The game's per-frame cost on the shipped room and character.
//
// Needs the generated run folder (the kd_assets target): <binary>/../run, or the folder
// named by KD_RUN_DIR. The start-up (loading and the 90-step capture) runs once, outside
// every measurement. Two views of a frame:
//   GameFrame      the whole frame, drawing included, finished with glFinish as a buffer
//                  swap would be; its time is mostly the GL driver's (llvmpipe here).
//   FrameGameWork  only the game's own work in a frame: walking, the camera (gluLookAt is
//                  a matrix product), the animation, the separation and both collision
//                  calls, at 16 ms frames, walking in circles through the room.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "anim/player.h"
#include "collide/_vec2d.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/gameobj.h"
#include "shell/keys.h"
#include "tests/support/offscreen_gl.h"
#include "shell/shell.h"

namespace {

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
        SetupProjection(640, 480);
        activeKeys = &keys;
        GameFrame();
        std::fprintf(stderr, "game_bench: room %zu faces, %zu vertices; character %zu faces, %zu vertices, %zu nodes\n",
                     sceneObj.model.faces.size(), sceneObj.model.verts.size(), playerObj.model.faces.size(),
                     playerObj.model.verts.size(), playerObj.model.anim.nodes.size());
        return true;
    }();
    return started;
}

void BM_GameFrame(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("no shipped room and character");
        return;
    }
    // Walk in circles: up and left held.
    keys[38] = 1;
    keys[37] = 1;
    for (auto _ : state) {
        GameFrame();
        glFinish();
    }
    keys[38] = keys[37] = 0;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One frame of the game's own work; turning or not, as the arrow keys would.
void GameWork(bool turning, int64_t& passes) {
    const float frameTime = 16.0f;
    CameraFrameTime = AnimFrameTime = CollisionFrameTime = frameTime;
    TGameObj& p = playerObj;
    const double r = p.angle * 3.14 / 180.0;
    p.x = static_cast<float>(p.x + std::cos(r) * (0.022 * frameTime));
    p.y = static_cast<float>(p.y + std::sin(r) * (0.022 * frameTime));
    if (turning) p.angle = static_cast<float>(p.angle + 0.022 * frameTime * 10.0);
    glLoadIdentity();
    ChaseCamera(p.x, p.y, p.groundZ, p.angle);
    AnimateModel(p.model, 0);
    TVec2 a = {p.x, p.y};
    TVec2 b = {cameraEye.x, cameraEye.y};
    SeparateCircles(a, b, 5.0f, 5.0f, 0, -1);
    cameraEye.x = b.x;
    cameraEye.y = b.y;
    CollideHeightField(PushKernel, p.x, p.groundZ, p.z, p.y, p.model.height);
    passes += CollidePasses;
    float g = p.groundZ, s = g;
    CollideHeightField(PushKernel, cameraEye.x, g, s, cameraEye.y, p.model.height);
    passes += CollidePasses;
}

// Argument 0: walking in circles on open floor; 1: pressing on along +x into whatever
// stops the walk first (a wall, the stage), where the collision makes several passes.
void BM_FrameGameWork(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("no shipped room and character");
        return;
    }
    const bool intoWall = state.range(0) == 1;
    playerObj.x = playerObj.y = 0.0f;
    playerObj.angle = 0.0f;
    cameraEye = {-15.0f, 0.0f, playerObj.groundZ + 10.0f};
    int64_t passes = 0;
    if (intoWall)
        for (int i = 0; i < 800; ++i) GameWork(false, passes);
    passes = 0;
    for (auto _ : state) {
        GameWork(!intoWall, passes);
        benchmark::DoNotOptimize(playerObj);
        benchmark::DoNotOptimize(cameraEye);
    }
    state.counters["passes/frame"] =
        benchmark::Counter(static_cast<double>(passes) / static_cast<double>(state.iterations()));
    state.counters["x"] = playerObj.x;
}
BENCHMARK(BM_FrameGameWork)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
