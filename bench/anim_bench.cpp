// AnimateModel on a character-sized model: 20 nodes in a chain of limbs, 2,000 vertices
// with 2 weights each. Reports time per node (a model without vertices) and time per
// vertex weight (the whole call divided by the weights, node work included).
#include <benchmark/benchmark.h>


#include "anim/player.h"
#include "anim/transform.h"

namespace {

TModel MakeCharacter(int nodeCount, int vertCount, int weightsPerVert)
{
    const int frameCount = 10;
    TModel model{};
    TSkelAnim& anim = model.anim;
    anim.nodeCount = nodeCount;
    for (int i = 0; i < nodeCount; ++i) anim.nodes.push_back(TNode{"bone", i == 0 ? -1 : (i - 1) / 2});
    anim.pose.resize(nodeCount);
    TAction walk{};
    walk.name = "walk";
    walk.speed = 8;
    walk.frameCount = frameCount;
    walk.frames.resize(frameCount);
    for (int f = 0; f < frameCount; ++f) {
        walk.frames[f].nodes.resize(nodeCount);
        for (int i = 0; i < nodeCount; ++i) {
            TNodeState& s = walk.frames[f].nodes[i];
            s.pos = TVec3{0.1f * i, 0.5f, 1.0f + 0.01f * f};
            s.rot = TVec3{0.05f * f, 0.03f * i, -0.02f * (f + i)};
            EulerToQuat(s.quat, s.rot);
        }
    }
    anim.actions.push_back(walk);
    anim.prevFrame = 1;
    anim.nextFrame = 2;
    anim.prevAction = -1;
    anim.curAction = -1;
    for (int k = 0; k < vertCount; ++k) {
        TVert v{0.001f * k, -0.002f * k, 0.5f, {}};
        for (int w = 0; w < weightsPerVert; ++w)
            v.weights.push_back(TWeight{(k + 7 * w) % nodeCount, 1.0f / float(weightsPerVert)});
        model.baseVerts.push_back(v);
    }
    model.verts = model.baseVerts;
    return model;
}

void BM_AnimateModel(benchmark::State& state)
{
    const int nodes = int(state.range(0)), verts = int(state.range(1)), weights = int(state.range(2));
    TModel model = MakeCharacter(nodes, verts, weights);
    AnimFrameTime = 16.0f;
    for (auto _ : state) {
        AnimateModel(model, 0);
        benchmark::DoNotOptimize(model.verts.data());
        benchmark::ClobberMemory();
    }
    // Time per item: per node when there is nothing to skin, per vertex weight otherwise.
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    if (verts == 0)
        state.counters["per_node"] = benchmark::Counter(nodes, perItem);
    else
        state.counters["per_weight"] = benchmark::Counter(double(verts) * weights, perItem);
}

}  // namespace

BENCHMARK(BM_AnimateModel)->Args({20, 0, 0})->Args({20, 2000, 2})->Args({20, 2000, 1})->Args({20, 2000, 4});

BENCHMARK_MAIN();
