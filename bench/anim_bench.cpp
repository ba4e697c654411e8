// AnimateModel against its plain reference AnimateModelPlain (the test oracle), side by side in one run: each
// iteration times a round of calls of one and then of the other (the order alternating),
// on two copies of one character that play the same frames at 16 ms a frame.
//
// Characters: the generated one of tests/anim/large_character.h (110 nodes, 3,949
// weights), and, when KELDORIN_ANIM_NFT names a model file, that file loaded as the game
// loads the player (LoadMesh, LoadSkeleton, action 0 at speed 8 with 10 key frames).
// Counters: ns per vertex weight (the whole call divided by the weights), ns per node (the
// same character without vertices), for both paths, and plain / fast; each over all rounds
// and, as *_best_*, of the fastest round, which a machine shared with other work disturbs
// least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/player.h"
#include "anim/skin.h"
#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/anim/large_character.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/oracles/anim_oracles.h"

namespace {

size_t WeightCount(const TModel& model) {
    size_t n = 0;
    for (const TVert& v : model.baseVerts) n += v.weights.size();
    return n;
}

// The file named by KELDORIN_ANIM_NFT, or an empty model when there is none to read.
TModel ModelFromFile() {
    TModel model{};
    const char* path = std::getenv("KELDORIN_ANIM_NFT");
    if (path == nullptr || *path == '\0') return model;
    const std::string full = path;
    const size_t slash = full.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "./" : full.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? full : full.substr(slash + 1);
    if (!OffscreenGLInit()) return model;  // textured faces need a context
    LoadMesh(dir, file, model);
    LoadSkeleton(dir, file, model);
    if (model.anim.actions.empty() || model.anim.actions[0].frames.size() < 3) {
        std::fprintf(stderr, "%s: no action with three key frames to play\n", path);
        return TModel{};
    }
    TAction& walk = model.anim.actions[0];
    walk.speed = 8.0f;
    walk.frameCount = static_cast<int32_t>(std::min<size_t>(10, walk.frames.size()));
    return model;
}

using Clock = std::chrono::steady_clock;

template <void (*Animate)(TModel&, int32_t)>
double TimeRound(TModel& model, int calls) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        Animate(model, 0);
        benchmark::DoNotOptimize(model.verts.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void SideBySide(benchmark::State& state, const TModel& character, bool skin) {
    if (character.anim.nodeCount == 0) {
        state.SkipWithError("no character");
        return;
    }
    TModel fast = character, plain = character;
    if (!skin) {
        fast.baseVerts.clear(), plain.baseVerts.clear();
        BuildSkinPack(fast);
    }
    AnimFrameTime = 16.0f;
    const int kCalls = 16;
    double fastNs = 0, plainNs = 0, fastBest = 1e300, plainBest = 1e300;
    bool fastFirst = true;
    for (auto _ : state) {
        double f, p;
        if (fastFirst) {
            f = TimeRound<AnimateModel>(fast, kCalls);
            p = TimeRound<AnimateModelPlain>(plain, kCalls);
        } else {
            p = TimeRound<AnimateModelPlain>(plain, kCalls);
            f = TimeRound<AnimateModel>(fast, kCalls);
        }
        fastNs += f, plainNs += p;
        fastBest = std::min(fastBest, f), plainBest = std::min(plainBest, p);
        fastFirst = !fastFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * kCalls;
    const double items = skin ? static_cast<double>(WeightCount(character)) : character.anim.nodeCount;
    const char* unit = skin ? "_ns_per_weight" : "_ns_per_node";
    state.counters[std::string("fast") + unit] = fastNs / calls / items;
    state.counters[std::string("plain") + unit] = plainNs / calls / items;
    state.counters["plain/fast"] = plainNs / fastNs;
    state.counters[std::string("fast_best") + unit] = fastBest / kCalls / items;
    state.counters[std::string("plain_best") + unit] = plainBest / kCalls / items;
}

const TModel& Generated() {
    static const TModel model = BuildLargeCharacter();
    return model;
}

const TModel& FromFile() {
    static const TModel model = ModelFromFile();
    return model;
}

void BM_GeneratedFrame(benchmark::State& state) { SideBySide(state, Generated(), true); }
void BM_GeneratedPose(benchmark::State& state) { SideBySide(state, Generated(), false); }
void BM_FileFrame(benchmark::State& state) { SideBySide(state, FromFile(), true); }
void BM_FilePose(benchmark::State& state) { SideBySide(state, FromFile(), false); }

}  // namespace

BENCHMARK(BM_GeneratedFrame);
BENCHMARK(BM_GeneratedPose);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (FromFile().anim.nodeCount > 0) {
        benchmark::RegisterBenchmark("BM_FileFrame", BM_FileFrame);
        benchmark::RegisterBenchmark("BM_FilePose", BM_FilePose);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OffscreenGLShutdown();
    return 0;
}
