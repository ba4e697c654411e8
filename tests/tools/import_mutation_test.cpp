// keldorin-import on mutated copies of small character files: whatever the bytes, every
// import ends by itself with status 0 or 1 (1 with a message), never by a signal, and a
// model it writes holds no number our reader refuses. The mutations are the ones that
// broke the model library before: flipped and overwritten bytes, numbers made huge or not
// numbers at all, cut-off files, blocks repeated or left out. (Three copies of the SMD
// triangle send the library into an endless loop: the time limit is kept short.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/tools/import_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 60;  // per file

struct TSeed {
    const char* name;
    const char* file;  // @B: the Blender exports, else a test model
};

void PrintTo(const TSeed& s, std::ostream* os) { *os << s.name; }

const TSeed kSeeds[] = {
    {"BlenderGlb", "@B/walker.glb"},
    {"BlenderFbx", "@B/walker.fbx"},
    {"BlenderDae", "@B/walker.dae"},
    {"ColladaNested", "Collada/box_nested_animation.dae"},
    {"Md5Cube", "MD5/SimpleCube.md5mesh"},
    {"XCube", "X/test_cube_text.x"},
    {"SmdTriangle", "SMD/triangle.smd"},
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string Mutate(std::string s, std::mt19937& rng) {
    const auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
    const int edits = 1 + static_cast<int>(at(3));
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t p = at(s.size());
        switch (at(6)) {
        case 0:  // a bit flipped
            s[p] = static_cast<char>(s[p] ^ (1 << at(8)));
            break;
        case 1:  // a byte overwritten, often with one that ends numbers or strings
            s[p] = "\0\xff 9-.e\"<>{}"[at(13)];
            break;
        case 2: {  // a number made huge, tiny or no number
            static const char* kWords[] = {"1e38", "-1e38", "3e39", "nan", "-inf", "99999999999", "-2147483648", "0"};
            const size_t end = std::min(s.size(), p + 1 + at(6));
            s.replace(p, end - p, kWords[at(8)]);
            break;
        }
        case 3:  // cut off
            s.resize(p);
            break;
        case 4: {  // a block repeated
            const std::string block = s.substr(p, 1 + at(64));
            s.insert(p, block);
            break;
        }
        default:  // a block left out
            s.erase(p, 1 + at(64));
            break;
        }
    }
    return s;
}

class Mutated : public testing::TestWithParam<TSeed> {};

TEST_P(Mutated, CopiesEndWithAStatusAndAMessage) {
    const TSeed& seed = GetParam();
    const std::string file = seed.file;
    const std::string path =
        file.rfind("@B/", 0) == 0 ? std::string(KELDORIN_BLENDER_EXPORTS) + file.substr(2) : ModelPath(file);
    const std::string original = Slurp(path);
    ASSERT_FALSE(original.empty()) << path;
    TTempDir dir;
    const std::string input = dir.path + "/copy" + fs::path(path).extension().string();
    int imported = 0;
    for (int k = 0; k < kCopies; ++k) {
        std::mt19937 rng(static_cast<unsigned>(k * 7919 + original.size()));
        {
            std::ofstream f(input, std::ios::binary);
            f << Mutate(original, rng);
        }
        const TRun run = RunImport("character " + input + " " + dir.path + "/out --still --time-limit 2 "
                                   "--memory-limit 1024");
        ASSERT_TRUE(run.status == 0 || run.status == 1) << "copy " << k << " ended with " << run.status << "\n" << run.err;
        if (run.status == 1) {
            // The library may fail as it will; our own code never.
            EXPECT_EQ(run.err.find("keldorin-import: the importer "), std::string::npos) << "copy " << k << "\n" << run.err;
            EXPECT_NE(run.err.find("keldorin-import: "), std::string::npos) << "copy " << k << ": no message\n" << run.err;
            continue;
        }
        ++imported;
        const std::string model = Slurp(dir.path + "/out/characteranimation.nft");
        EXPECT_EQ(model.find("nan"), std::string::npos) << "copy " << k;
        EXPECT_EQ(model.find("inf"), std::string::npos) << "copy " << k;
    }
    std::printf("%s: %d of %d mutated copies imported\n", seed.name, imported, kCopies);
}

INSTANTIATE_TEST_SUITE_P(Files, Mutated, testing::ValuesIn(kSeeds),
                         [](const testing::TestParamInfo<TSeed>& i) { return std::string(i.param.name); });

}  // namespace
