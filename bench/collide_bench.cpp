// Benchmarks of the collision world: the resolver on flat ground and in a corner, and the
// 90-step capture of a room of a few thousand faces in the offscreen context.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "tests/collide/large_room.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/scene_setup.h"

namespace {

constexpr float kProbe = 5.0f;

// Every layer as a capture would leave it, levels 0, 10, ..., 90, for a ground height per
// cell (NaN: nothing there).
template <class Ground>
void FillLayers(Ground ground) {
    for (int k = 0; k < kLayerCount; ++k) HeightLayers[k].level = 10.0f * k;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            const float g = ground(r, c);
            for (int k = 0; k < kLayerCount; ++k) {
                const float below = HeightLayers[k].level - g;
                HeightLayers[k].depth[r * kGridSize + c] = (below >= 0.0f && below <= 999.0f) ? below / 999.0f : 1.0f;
            }
        }
    }
    BuildPushKernel(PushKernel, 16);
    CollisionFrameTime = 16.0f;
}

void CountPasses(benchmark::State& state, long passes) {
    state.counters["passes/call"] =
        benchmark::Counter(static_cast<double>(passes) / std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Calls at one spot, each starting where the call before left the point.
void ResolveInPlace(benchmark::State& state, float x, float y) {
    float groundZ = 0.0f, z = 0.0f;
    long passes = 0;
    for (auto _ : state) {
        CollideHeightField(PushKernel, x, groundZ, z, y, kProbe);
        passes += CollidePasses;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    CountPasses(state, passes);
}

void BM_CollideFlatGround(benchmark::State& state) {
    FillLayers([](int, int) { return 0.0f; });
    ResolveInPlace(state, 12.3f, -45.6f);
}
BENCHMARK(BM_CollideFlatGround);

// Walls beyond row 300 (toward +x) and column 470 (toward +y).
float Corner(int r, int c) { return (r < 300 || c >= 470) ? NAN : 0.0f; }
const float kCornerX = 150.0f - 299.5f * 300.0f / 767.0f;
const float kCornerY = -150.0f + 469.5f * 300.0f / 767.0f;

// Standing at rest in the corner: every call finds the walls just outside its circle.
void BM_CollideCornerAtRest(benchmark::State& state) {
    FillLayers(Corner);
    float x = kCornerX - 1.0f, y = kCornerY - 1.0f, groundZ = 0.0f, z = 0.0f;
    CollideHeightField(PushKernel, x, groundZ, z, y, kProbe);
    ResolveInPlace(state, x, y);
}
BENCHMARK(BM_CollideCornerAtRest);

// Walking into the corner: each call starts a frame's stride deeper than the rest point and
// is pushed back out.
void BM_CollideCornerWalkingIn(benchmark::State& state) {
    FillLayers(Corner);
    float restX = kCornerX - 1.0f, restY = kCornerY - 1.0f, groundZ = 0.0f, z = 0.0f;
    CollideHeightField(PushKernel, restX, groundZ, z, restY, kProbe);
    const float stride = 0.022f * 16.0f * 0.7071f;
    long passes = 0;
    for (auto _ : state) {
        float x = restX + stride, y = restY + stride;
        CollideHeightField(PushKernel, x, groundZ, z, y, kProbe);
        passes += CollidePasses;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    CountPasses(state, passes);
}
BENCHMARK(BM_CollideCornerWalkingIn);

// The whole start-up capture, CaptureRoom, beside the plain draw of every face at every
// step, alternated in each iteration so that both see the same machine; the counters give
// each side's mean and the ratio.
void CaptureSideBySide(benchmark::State& state, const TModel& room) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    double plain = 0, fast = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CaptureRoomImmediate(room);
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        CaptureRoom(room);
        glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        plain += std::chrono::duration<double, std::milli>(t1 - t0).count();
        fast += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["faces"] = static_cast<double>(room.faces.size());
    state.counters["plain_ms"] = plain / n;
    state.counters["fast_ms"] = fast / n;
    state.counters["fast/plain"] = fast / plain;
}

TModel cafe;

bool LoadCafe(benchmark::State& state) {
    if (!OffscreenGLInit(640, 480)) {
        state.SkipWithError("no offscreen GL context");
        return false;
    }
    if (cafe.faces.empty()) LoadRoom(cafe);
    return true;
}

void BM_CaptureCafe(benchmark::State& state) {
    if (LoadCafe(state)) CaptureSideBySide(state, cafe);
}
BENCHMARK(BM_CaptureCafe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_CaptureLargeRoom(benchmark::State& state) {
    if (LoadCafe(state)) CaptureSideBySide(state, LargeRoom(cafe, 64000));
}
BENCHMARK(BM_CaptureLargeRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
