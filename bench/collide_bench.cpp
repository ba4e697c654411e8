// Benchmarks of the collision world: the resolver on flat ground and in a corner, and the
// 90-step capture of a room of a few thousand faces in the offscreen context.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/render.h"
#include "tests/support/offscreen_gl.h"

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

// A room of 60 x 60 floor tiles on an uneven floor with 40 boxes on it: 3,600 + 200 faces,
// untextured, in the capture orientation.
TModel BuildRoom() {
    TModel room{};
    auto quad = [&room](const float (&p)[4][3]) {
        TPoligon f{};
        f.texName = "NOTEXTURE";
        f.count = 4;
        for (int i = 0; i < 4; ++i) {
            f.vertIdx[i] = static_cast<int32_t>(room.verts.size());
            TVert v{};
            v.x = p[i][0];
            v.y = p[i][1];
            v.z = p[i][2];
            room.verts.push_back(v);
            f.normals[i][2] = 1.0f;
        }
        room.faces.push_back(f);
    };
    const float tile = 5.0f;
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 60; ++j) {
            const float x0 = -150.0f + i * tile, y0 = -150.0f + j * tile;
            const float h = 2.0f * std::sin(i * 0.3f) * std::cos(j * 0.2f);
            const float p[4][3] = {{x0, y0, h}, {x0 + tile, y0, h}, {x0 + tile, y0 + tile, h}, {x0, y0 + tile, h}};
            quad(p);
        }
    }
    for (int b = 0; b < 40; ++b) {
        const float x0 = -140.0f + (b % 8) * 35.0f, y0 = -140.0f + (b / 8) * 55.0f, s = 6.0f, top = 5.0f + b;
        const float faces[5][4][3] = {
            {{x0, y0, top}, {x0 + s, y0, top}, {x0 + s, y0 + s, top}, {x0, y0 + s, top}},
            {{x0, y0, 0}, {x0 + s, y0, 0}, {x0 + s, y0, top}, {x0, y0, top}},
            {{x0 + s, y0, 0}, {x0 + s, y0 + s, 0}, {x0 + s, y0 + s, top}, {x0 + s, y0, top}},
            {{x0 + s, y0 + s, 0}, {x0, y0 + s, 0}, {x0, y0 + s, top}, {x0 + s, y0 + s, top}},
            {{x0, y0 + s, 0}, {x0, y0, 0}, {x0, y0, top}, {x0, y0 + s, top}}};
        for (const auto& f : faces) quad(f);
    }
    return room;
}

void BM_Capture90Steps(benchmark::State& state) {
    if (!OffscreenGLInit(640, 480)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const TModel room = BuildRoom();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    SetCaptureRange(-5.0f, 60.0f);
    for (auto _ : state) {
        int steps = 0;
        do {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            BeginCaptureStep();
            DrawModelForCapture(room);
            ++steps;
        } while (!EndCaptureStep());
        benchmark::DoNotOptimize(steps);
    }
    state.counters["faces"] = static_cast<double>(room.faces.size());
}
BENCHMARK(BM_Capture90Steps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
