// Loading speed of the model readers: a character of 20 nodes, 2,000 vertices with two
// weights each, 1,000 triangles and a 120-frame walk, about 20,000 lines of text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/meshreader.h"
#include "model/skelreader.h"

namespace {

const int kNodes = 20, kVerts = 2000, kFaces = 1000, kFrames = 120;

std::string ModelText() {
    std::string text = "verts\n" + std::to_string(kVerts) + "\n";
    char line[160];
    for (int i = 0; i < kVerts; ++i) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n2\n%d 0.75\n%d 0.25\n", 0.013 * i, -0.007 * i,
                      1.5 + 0.001 * i, i % kNodes, (i + 1) % kNodes);
        text += line;
    }
    for (int f = 0; f < kFaces; ++f) {
        std::snprintf(line, sizeof line, "face\nNOTEXTURE\n3\n%d\n%d\n%d\n", (2 * f) % kVerts, (2 * f + 1) % kVerts,
                      (2 * f + 2) % kVerts);
        text += line;
        for (int j = 0; j < 3; ++j) text += "0.267261 -0.534522 0.801784\n";
    }
    text += "action\nwalk\n8\n" + std::to_string(kFrames) + "\n" + std::to_string(kNodes) + "\nnodes\n";
    for (int k = 0; k < kNodes; ++k) text += std::to_string(k) + " bone" + std::to_string(k) + " " + std::to_string(k - 1) + "\n";
    text += "frame\n";
    for (int f = 0; f < kFrames; ++f) {
        for (int k = 0; k < kNodes; ++k) {
            std::snprintf(line, sizeof line, "bone%d %.6f %.6f %.6f %.6f %.6f %.6f\n", k, 0.1 * k, 0.02 * f, 0.5,
                          0.01 * f, -0.02 * k, 0.003 * f * k);
            text += line;
        }
        text += "-- frame end --\n\n";
    }
    return text;
}

struct TBenchFile {
    std::string dir;
    size_t bytes;
    size_t lines;
};

const TBenchFile& BenchFile() {
    static TBenchFile file = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "kd_model_bench").string() + "/";
        std::filesystem::create_directories(dir);
        std::string text = ModelText();
        std::ofstream(dir + "character.nft", std::ios::binary) << text;
        size_t lines = 0;
        for (char c : text) lines += c == '\n';
        return TBenchFile{dir, text.size(), lines};
    }();
    return file;
}

void SetCounters(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["lines"] = static_cast<double>(BenchFile().lines);
}

void BM_LoadMeshAndSkeleton(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    for (auto _ : state) {
        TModel model{};
        LoadMesh(file.dir, "character.nft", model);
        LoadSkeleton(file.dir, "character.nft", model);
        benchmark::DoNotOptimize(model.baseVerts.data());
    }
    SetCounters(state, file.bytes);
}
BENCHMARK(BM_LoadMeshAndSkeleton)->Unit(benchmark::kMillisecond);

void BM_LoadMesh(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    for (auto _ : state) {
        TModel model{};
        LoadMesh(file.dir, "character.nft", model);
        benchmark::DoNotOptimize(model.verts.data());
    }
    SetCounters(state, file.bytes);
}
BENCHMARK(BM_LoadMesh)->Unit(benchmark::kMillisecond);

void BM_LoadSkeleton(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    TModel mesh{};
    LoadMesh(file.dir, "character.nft", mesh);
    for (auto _ : state) {
        TModel model{};
        model.verts = mesh.verts;
        LoadSkeleton(file.dir, "character.nft", model);
        benchmark::DoNotOptimize(model.baseVerts.data());
    }
    SetCounters(state, file.bytes);
}
BENCHMARK(BM_LoadSkeleton)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
