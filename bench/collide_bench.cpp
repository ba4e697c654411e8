// Benchmarks of the collision world: the resolver on flat ground and in a corner, and the
// 90-step capture of a room of a few thousand faces in the offscreen context.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/opengl.h"
#include "tests/collide/cafe_walk.h"
#include "tests/collide/large_room.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/oracles/capture_oracle.h"
#include "tests/support/oracles/heightfield_oracle.h"
#include "tests/support/scene_setup.h"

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

// Every call of a recorded café walk, timed one by one with the pass replay and with the
// pass-by-pass search, alternated; each call's time is its fastest of kRounds runs. The
// counters give the median, 99th percentile and worst call of the player's and of the
// camera's calls on both sides, in nanoseconds, and the ratios.
constexpr int kRounds = 15;

double CallNanoseconds(const TCollideCall& call, decltype(&CollideHeightField) resolve) {
    float x = call.x, groundZ = call.groundZ, z = call.z, y = call.y;
    CollisionFrameTime = call.frameTime;
    const auto t0 = std::chrono::steady_clock::now();
    resolve(PushKernel, x, groundZ, z, y, call.probe);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

void BM_CafeWalkCalls(benchmark::State& state) {
    if (!LoadCafe(state)) return;
    // The walk is the game's own, played once; its calls are replayed on the café's layers,
    // which another benchmark may have replaced since.
    const std::vector<TCollideCall>& calls = RecordCafeWalk();
    CaptureRoom(cafe);
    BuildPushKernel(PushKernel, 16);
    std::vector<double> fast(calls.size(), 1e30), plain(calls.size(), 1e30);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t i = 0; i < calls.size(); ++i) {
                plain[i] = std::min(plain[i], CallNanoseconds(calls[i], CollideHeightFieldPassByPass));
                fast[i] = std::min(fast[i], CallNanoseconds(calls[i], CollideHeightFieldItself));
            }
        }
    }
    for (int camera = 0; camera < 2; ++camera) {
        std::vector<double> f, p;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].camera != (camera == 1)) continue;
            f.push_back(fast[i]);
            p.push_back(plain[i]);
        }
        const std::string who = camera ? "camera_" : "player_";
        const struct {
            const char* name;
            double at;
        } marks[] = {{"p50", 0.5}, {"p99", 0.99}, {"max", 1.0}};
        for (const auto& m : marks) {
            const double a = Percentile(f, m.at), b = Percentile(p, m.at);
            state.counters[who + m.name + "_ns"] = a;
            state.counters[who + m.name + "_plain_ns"] = b;
            state.counters[who + m.name + "_ratio"] = a / b;
        }
    }
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_CafeWalkCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
