// Loading speed of the model readers, beside a straightforward reader of the same files
// measured in the same run: the café room (with 4 x 4 stand-ins for its textures, so that
// reading text is what is timed), a room of 64,000 faces tiled from copies of it, and a
// character of 20 nodes, 2,000 vertices with two weights each (4,000 weights), 1,000
// triangles and a 120-frame walk. The plain reader takes lines with std::getline, trims
// them into new strings, takes every word with GetWord from the start of its line and
// converts it with TryStrToFloat; it fills the same records, which the set-up compares
// field by field before anything is timed. Each benchmark prints both readers' MB/s and the
// ratio (x_faster), over all loads and for the fastest load of each (*_best_*).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <fstream>
#include <map>
#include <string>

#include "anim/skin.h"
#include "model/BMP.h"
#include "model/_StrMan.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/skelreader.h"
#include "platform/numconv.h"
#include "platform/textfile.h"
#include "tests/collide/large_room.h"
#include "tests/support/offscreen_gl.h"
#include "tools/assetgen/bmpwriter.h"
#include "tools/assetgen/cafe.h"
#include "tools/assetgen/nftwriter.h"

namespace {

// Times two ways of loading the same generated model files and reports how their speeds compare.
// The first call of BenchFiles writes the files to a temporary directory, loads them with both
// readers and ends the program if the records differ; later calls return the same static result.
// Each benchmark passes a file size and a pair of loaders to MeasurePair, which has Seconds time
// them in turn, each on a fresh model. A character takes two passes over one file, mesh first,
// since the skeleton pass works from the vertices already read. main removes the directory at the
// end.
const int kNodes = 20, kVerts = 2000, kFaces = 1000, kFrames = 120;

std::string CharacterText() {
    std::string text = "verts\n" + std::to_string(kVerts) + "\n";
    char line[160];
    for (int i = 0; i < kVerts; ++i) {
        // The second node index wraps: vertex 19 hangs on nodes 19 and 0. The weights 0.75 and
        // 0.25 add up to 1.
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n2\n%d 0.75\n%d 0.25\n", 0.013 * i, -0.007 * i,
                      1.5 + 0.001 * i, i % kNodes, (i + 1) % kNodes);
        text += line;
    }
    for (int f = 0; f < kFaces; ++f) {
        // The modulo keeps the last index in range: face 999 has corners 1998, 1999 and 0.
        std::snprintf(line, sizeof line, "face\nNOTEXTURE\n3\n%d\n%d\n%d\n", (2 * f) % kVerts, (2 * f + 1) % kVerts,
                      (2 * f + 2) % kVerts);
        text += line;
        for (int j = 0; j < 3; ++j) text += "0.267261 -0.534522 0.801784\n";
    }
    text += "action\nwalk\n8\n" + std::to_string(kFrames) + "\n" + std::to_string(kNodes) + "\nnodes\n";
    // Each node's parent is the one before it, so the nodes form a single chain; node 0 gets -1,
    // which marks the root.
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

// The straightforward reader.
struct TPlainFile {
    std::ifstream in;
    std::string line;
};

// The reference is to f.line, which the next call overwrites, so callers copy a line they need for
// longer. Past the end of the file the result is empty and matches no keyword, and the reading
// loops then stop at their test of f.in.
const std::string& PlainLine(TPlainFile& f) {
    if (!std::getline(f.in, f.line)) f.line.clear();
    std::string kept;
    for (char c : f.line)
        if (c != '\r') kept += c;
    f.line = Trim(kept);
    return f.line;
}

// Text that TryStrToInt refuses aborts the run, so a misread file never ends up as a timing.
int32_t PlainInt(const std::string& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) std::abort();
    return value;
}

float PlainReal(const std::string& line, uint8_t word) {
    float value = 0;
    if (!TryStrToFloat(GetWord(line, " ", word), value)) std::abort();
    return value;
}

// Acts on "verts" and "face" and passes over other lines, which lets it read a character file
// whose later sections are left to PlainSkeleton. Records are appended, so callers pass an empty
// model.
void PlainMesh(const std::string& dir, const std::string& name, TModel& model) {
    TPlainFile f{std::ifstream(NativePath(dir + name), std::ios::binary), {}};
    int32_t base = 0;
    while (f.in) {
        const std::string keyword = PlainLine(f);
        if (keyword == "verts") {
            int32_t count = PlainInt(PlainLine(f));
            // Face indices count from the start of the latest verts block, so the number of
            // vertices before it is added to them: after a block of 100, index 5 of the next block
            // becomes 105.
            base = static_cast<int32_t>(model.verts.size());
            for (int32_t i = 0; i < count; ++i) {
                TVert v{};
                const std::string position = PlainLine(f);
                v.x = PlainReal(position, 1);
                v.y = PlainReal(position, 2);
                v.z = PlainReal(position, 3);
                int32_t weights = PlainInt(PlainLine(f));
                for (int32_t j = 0; j < weights; ++j) {
                    const std::string weight = PlainLine(f);
                    v.weights.push_back({PlainInt(GetWord(weight, " ", 1)), PlainReal(weight, 2)});
                }
                model.verts.push_back(v);
            }
        } else if (keyword == "face") {
            TPoligon face{};
            face.texName = PlainLine(f);
            face.textured = face.texName != "NOTEXTURE";
            face.count = PlainInt(PlainLine(f));
            for (int j = 0; j < face.count; ++j) face.vertIdx[j] = PlainInt(PlainLine(f)) + base;
            for (int j = 0; j < face.count; ++j) {
                const std::string normal = PlainLine(f);
                for (int k = 0; k < 3; ++k) face.normals[j][k] = PlainReal(normal, static_cast<uint8_t>(k + 1));
            }
            // Only a textured face has coordinate lines; reading them for a NOTEXTURE face would
            // swallow the lines of the next record.
            for (int j = 0; face.textured && j < face.count; ++j) {
                const std::string uv = PlainLine(f);
                face.texCoords[j][0] = PlainReal(uv, 1);
                face.texCoords[j][1] = PlainReal(uv, 2);
            }
            model.faces.push_back(face);
        }
    }
    // Each texture name is loaded once and later faces with that name share its id. Untextured
    // faces go through the map too, but without a call to LoadTexture.
    std::map<std::string, uint32_t> loaded;
    for (TPoligon& face : model.faces) {
        auto known = loaded.find(face.texName);
        if (known != loaded.end()) face.texId = known->second;
        else {
            if (face.textured) LoadTexture(dir + face.texName, face.texId);
            loaded[face.texName] = face.texId;
        }
    }
    // Axis 2 is z, and the last argument picks the least (0) or greatest (1) value. The
    // character's z runs from 1.5 to 3.499, so its height is about 1.999.
    model.minZ = ModelBound(model, 2, 0);
    model.height = ModelBound(model, 2, 1) - model.minZ;
}

// Needs the vertices PlainMesh has read, and a file whose action section precedes its nodes and
// frame sections: the action sets the node count and makes the frames that the later sections
// fill.
void PlainSkeleton(const std::string& dir, const std::string& name, TModel& model) {
    TPlainFile f{std::ifstream(NativePath(dir + name), std::ios::binary), {}};
    TSkelAnim& anim = model.anim;
    while (f.in) {
        const std::string keyword = PlainLine(f);
        if (keyword == "action") {
            TAction action{};
            action.name = PlainLine(f);
            action.speed = static_cast<float>(PlainInt(PlainLine(f)));
            action.frameCount = PlainInt(PlainLine(f));
            action.frames.resize(static_cast<size_t>(action.frameCount));
            anim.nodeCount = PlainInt(PlainLine(f));
            anim.nodes.resize(static_cast<size_t>(anim.nodeCount));
            anim.actions.push_back(action);
        } else if (keyword == "nodes") {
            for (TNode& node : anim.nodes) {
                const std::string line = PlainLine(f);
                // Word 1, the node's number, is not read: a node's index is its place in the list,
                // and parent numbers refer to those places.
                node.name = GetWord(line, " ", 2);
                node.parent = PlainInt(GetWord(line, " ", 3));
            }
        } else if (keyword == "frame") {
            for (TFrame& frame : anim.actions.back().frames) {
                frame.nodes.resize(static_cast<size_t>(anim.nodeCount));
                for (TNodeState& s : frame.nodes) {
                    // The node name in word 1 is ignored, so the lines must come in the order of
                    // anim.nodes.
                    const std::string line = PlainLine(f);
                    s.pos = {PlainReal(line, 2), PlainReal(line, 3), PlainReal(line, 4)};
                    s.rot = {PlainReal(line, 5), PlainReal(line, 6), PlainReal(line, 7)};
                }
                // Steps over the end marker and the empty line after it. With only one skipped,
                // the next frame's first node would be read from the empty line.
                std::getline(f.in, f.line);
                std::getline(f.in, f.line);
            }
        }
    }
    // A single forward pass works only because a parent stands before its children: node 2 starts
    // from the world matrix of node 1, finished one step earlier, and multiplies its own local
    // matrix onto it.
    for (TAction& action : anim.actions) {
        for (TFrame& frame : action.frames) {
            for (size_t k = 0; k < frame.nodes.size(); ++k) {
                TNodeState& s = frame.nodes[k];
                EulerToMatrix(s.local, s.rot);
                MatrixSetTranslation(s.local, s.pos);
                EulerToQuat(s.quat, s.rot);
                int32_t parent = anim.nodes[k].parent;
                s.world = parent == -1 ? s.local : frame.nodes[static_cast<size_t>(parent)].world;
                if (parent != -1) MatrixMultiply(s.world, s.local);
            }
        }
    }
    // The copy is what changes below; model.verts keeps the positions as read.
    model.baseVerts = model.verts;
    for (TVert& base : model.baseVerts) {
        TVec3 sum = {0, 0, 0};
        for (const TWeight& w : base.weights) {
            TVec3 p = {base.x, base.y, base.z};
            // Frame 0 of the first action serves as the bind pose, so a weighted vertex needs at
            // least that one frame. Each weight starts again from the vertex as read and undoes
            // the node's translation, then its rotation, which gives the point in that node's own
            // space.
            const TMatrix4& bind = anim.actions[0].frames[0].nodes[static_cast<size_t>(w.node)].world;
            VectorInverseTranslate(bind, p);
            VectorInverseRotate(bind, p);
            // Adds up the weighted points: x of 2 at 0.75 and 6 at 0.25 gives 1.5 + 1.5 = 3. The
            // base vertex is overwritten only after the loop, because every weight reads it; a
            // vertex without weights ends at the origin.
            sum = {w.weight * p.x + sum.x, w.weight * p.y + sum.y, w.weight * p.z + sum.z};
        }
        base.x = sum.x;
        base.y = sum.y;
        base.z = sum.z;
    }
    BuildSkinPack(model);  // the player's pack, which the skeleton reader makes too
    // SameModels compares prevFrame, nextFrame and the length of pose, so those must match what
    // LoadSkeleton leaves.
    anim.prevAction = anim.curAction = -1;
    anim.t = 0;
    anim.prevFrame = 1;
    anim.nextFrame = 2;
    anim.pose.assign(static_cast<size_t>(anim.nodeCount), TNodeState{});
}

// Field by field and bit for bit; texture names may differ, since each load makes new ones.
template <typename T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==: 0.0 and -0.0 differ, while a NaN equals another with the same bits.
    // Padding inside T would be compared as well, so T should have none.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameVerts(const std::vector<TVert>& a, const std::vector<TVert>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameBits(a[i].x, b[i].x) || !SameBits(a[i].y, b[i].y) || !SameBits(a[i].z, b[i].z) ||
            a[i].weights.size() != b[i].weights.size())
            return false;
        for (size_t j = 0; j < a[i].weights.size(); ++j)
            if (a[i].weights[j].node != b[i].weights[j].node || !SameBits(a[i].weights[j].weight, b[i].weights[j].weight))
                return false;
    }
    return true;
}

bool SameModels(const TModel& a, const TModel& b) {
    if (!SameVerts(a.verts, b.verts) || !SameVerts(a.baseVerts, b.baseVerts) || a.faces.size() != b.faces.size() ||
        !SameBits(a.minZ, b.minZ) || !SameBits(a.height, b.height))
        return false;
    for (size_t i = 0; i < a.faces.size(); ++i) {
        const TPoligon &f = a.faces[i], &g = b.faces[i];
        // The name from the file must match exactly; the GL id counts only as zero or not zero.
        if (f.texName != g.texName || f.count != g.count || f.textured != g.textured || (f.texId == 0) != (g.texId == 0) ||
            !SameBits(f.vertIdx, g.vertIdx) || !SameBits(f.normals, g.normals) || !SameBits(f.texCoords, g.texCoords))
            return false;
    }
    const TSkelAnim &s = a.anim, &t = b.anim;
    if (s.nodeCount != t.nodeCount || s.nodes.size() != t.nodes.size() || s.actions.size() != t.actions.size() ||
        s.pose.size() != t.pose.size() || s.prevFrame != t.prevFrame || s.nextFrame != t.nextFrame)
        return false;
    for (size_t k = 0; k < s.nodes.size(); ++k)
        if (s.nodes[k].name != t.nodes[k].name || s.nodes[k].parent != t.nodes[k].parent) return false;
    for (size_t i = 0; i < s.actions.size(); ++i) {
        const TAction &x = s.actions[i], &y = t.actions[i];
        if (x.name != y.name || !SameBits(x.speed, y.speed) || x.frameCount != y.frameCount ||
            x.frames.size() != y.frames.size())
            return false;
        for (size_t f = 0; f < x.frames.size(); ++f) {
            if (x.frames[f].nodes.size() != y.frames[f].nodes.size()) return false;
            for (size_t k = 0; k < x.frames[f].nodes.size(); ++k) {
                const TNodeState &p = x.frames[f].nodes[k], &q = y.frames[f].nodes[k];
                if (!SameBits(p.pos, q.pos) || !SameBits(p.rot, q.rot) || !SameBits(p.quat, q.quat) ||
                    !SameBits(p.local, q.local) || !SameBits(p.world, q.world))
                    return false;
            }
        }
    }
    return true;
}

struct TBenchFiles {
    // Ends in "/", because file names are appended to it directly.
    std::string dir;
    size_t roomBytes = 0;
    size_t largeRoomBytes = 0;
    size_t characterBytes = 0;
};

// The benchmarks call this for the file size before MeasurePair starts its loop, so the set-up
// stays outside every measured time.
const TBenchFiles& BenchFiles() {
    static TBenchFiles files = [] {
        if (!OffscreenGLInit()) std::exit(1);
        TBenchFiles made;
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "kd_model_bench";
        // Files left by an earlier run would otherwise pass the exists test below and be kept.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        made.dir = dir.string() + "/";
        TModel room{};
        BuildCafe(room);
        if (!WriteModelFile(made.dir + "room.nft", room, false)) std::exit(1);
        if (!WriteModelFile(made.dir + "large.nft", LargeRoom(room, 64000), false)) std::exit(1);
        // 4 x 4 pixels of 3 bytes each make the 48 bytes.
        TImage stand_in{4, 4, std::vector<uint8_t>(48, 128)};
        for (const TPoligon& face : room.faces)
            if (face.texName != "NOTEXTURE" && !std::filesystem::exists(made.dir + face.texName))
                WriteBmp24(made.dir + face.texName, stand_in);
        const std::string character = CharacterText();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a reader opens it. Binary mode writes "\n" as one byte, which makes character.size() the
        // size of the file.
        std::ofstream(made.dir + "character.nft", std::ios::binary) << character;
        made.roomBytes = std::filesystem::file_size(made.dir + "room.nft");
        made.largeRoomBytes = std::filesystem::file_size(made.dir + "large.nft");
        made.characterBytes = character.size();
        // Both readers must make the same records, or the comparison means nothing.
        TModel fast{}, plain{};
        LoadMesh(made.dir, "room.nft", fast);
        PlainMesh(made.dir, "room.nft", plain);
        TModel fastLarge{}, plainLarge{};
        LoadMesh(made.dir, "large.nft", fastLarge);
        PlainMesh(made.dir, "large.nft", plainLarge);
        TModel fastCharacter{}, plainCharacter{};
        LoadMesh(made.dir, "character.nft", fastCharacter);
        LoadSkeleton(made.dir, "character.nft", fastCharacter);
        PlainMesh(made.dir, "character.nft", plainCharacter);
        PlainSkeleton(made.dir, "character.nft", plainCharacter);
        if (!SameModels(fast, plain) || !SameModels(fastLarge, plainLarge) ||
            !SameModels(fastCharacter, plainCharacter)) {
            std::fprintf(stderr, "the two readers made different records\n");
            std::exit(1);
        }
        return made;
    }();
    return files;
}

// Each load fills a model of its own and frees it again, inside the time: a program that
// loads a room pays for both. Its textures are deleted afterwards, outside the time, so
// that thousands of loads do not pile up texture objects in GL.
typedef void (*TLoad)(const std::string& dir, TModel& model);

void RoomFast(const std::string& dir, TModel& m) { LoadMesh(dir, "room.nft", m); }
void RoomPlain(const std::string& dir, TModel& m) { PlainMesh(dir, "room.nft", m); }
void LargeRoomFast(const std::string& dir, TModel& m) { LoadMesh(dir, "large.nft", m); }
void LargeRoomPlain(const std::string& dir, TModel& m) { PlainMesh(dir, "large.nft", m); }
void CharacterFast(const std::string& dir, TModel& m) {
    LoadMesh(dir, "character.nft", m);
    LoadSkeleton(dir, "character.nft", m);
}
void CharacterPlain(const std::string& dir, TModel& m) {
    PlainMesh(dir, "character.nft", m);
    PlainSkeleton(dir, "character.nft", m);
}

double Seconds(TLoad load, const std::string& dir) {
    std::vector<GLuint> textures;
    auto start = std::chrono::steady_clock::now();
    {
        // The inner block ends the model's life before the clock is read again, while the texture
        // ids, declared outside it, survive for the deletion.
        TModel m{};
        load(dir, m);
        benchmark::DoNotOptimize(m.verts.data());
        // Skipping an id equal to the last one keeps the list short inside the timed part: 3, 3,
        // 5, 3 is stored as 3, 5, 3.
        for (const TPoligon& face : m.faces)
            if (face.texId != 0 && (textures.empty() || textures.back() != face.texId)) textures.push_back(face.texId);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::unique drops only equal neighbours, so the ids are sorted first: 3, 5, 3 becomes 3, 3,
    // 5 and then 3, 5. A model without textures leaves a count of 0, and nothing is deleted.
    std::sort(textures.begin(), textures.end());
    textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    return seconds;
}

// Each iteration loads the file once with each reader, one right after the other, so that
// both see the same machine however busy it is; the ratio is of their summed times. The
// iteration time is the two loads together. On a machine shared with other work the
// fastest load of each (*_best_*) is the steadier figure.
void MeasurePair(benchmark::State& state, size_t bytes, TLoad fast, TLoad plain) {
    const TBenchFiles& files = BenchFiles();
    // The sums are local, so each run of a benchmark starts afresh; 1e30 seconds is longer than
    // any load, so the first one replaces it.
    double fastSeconds = 0, plainSeconds = 0, fastBest = 1e30, plainBest = 1e30;
    for (auto _ : state) {
        // The declarators are evaluated left to right: the fast loader goes first in every
        // iteration.
        const double f = Seconds(fast, files.dir), p = Seconds(plain, files.dir);
        fastSeconds += f;
        plainSeconds += p;
        fastBest = std::min(fastBest, f);
        plainBest = std::min(plainBest, p);
    }
    const double loads = static_cast<double>(state.iterations());
    // A megabyte here is 1,000,000 bytes: 10 loads of 2,000,000 bytes in 0.5 s give 40 MB/s.
    state.counters["readers_MB/s"] = bytes * loads / fastSeconds / 1e6;
    state.counters["plain_MB/s"] = bytes * loads / plainSeconds / 1e6;
    // Plain time over fast time, so 3 s against 1.5 s gives 2, and a value below 1 would mean the
    // plain reader won.
    state.counters["x_faster"] = plainSeconds / fastSeconds;
    state.counters["readers_best_MB/s"] = bytes / fastBest / 1e6;
    state.counters["plain_best_MB/s"] = bytes / plainBest / 1e6;
    state.counters["x_faster_best"] = plainBest / fastBest;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_RoomReadersAgainstPlain(benchmark::State& state) {
    MeasurePair(state, BenchFiles().roomBytes, RoomFast, RoomPlain);
}
void BM_LargeRoomReadersAgainstPlain(benchmark::State& state) {
    MeasurePair(state, BenchFiles().largeRoomBytes, LargeRoomFast, LargeRoomPlain);
}
void BM_CharacterReadersAgainstPlain(benchmark::State& state) {
    MeasurePair(state, BenchFiles().characterBytes, CharacterFast, CharacterPlain);
}
// MinTime is in seconds: the library raises the iteration count until a run lasts that long.
BENCHMARK(BM_RoomReadersAgainstPlain)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LargeRoomReadersAgainstPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CharacterReadersAgainstPlain)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If a filter left no benchmark to run, this call is the first one and makes the files before
    // they are removed.
    std::filesystem::remove_all(BenchFiles().dir);
    return 0;
}
