// Files that once broke a reader, and what any file may cost. Every file under
// tests/model/files/ is read in a child process: mesh/ as a room (LoadMesh), skeleton/ as a
// character (LoadMesh, then LoadSkeleton), bmp/ as a texture (ReadBitmap). Whatever a file
// holds, the reader must refuse it through its report or accept it with records that keep
// every promise of the reader's header, and hold no more memory at once than a small
// multiple of the file's size. New findings go into those folders; a file whose outcome
// matters beyond that gets a row in kExpected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "model/BMP.h"
#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/model/heap_peak.h"
#include "tests/model/model_files.h"
#include "tests/model/model_invariants.h"
#include "tests/support/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;

// Records may cost several times the text that makes them (a face of four bytes of text is a
// record of 150); what must not happen is a cost that grows faster than the file.
const size_t kCostPerByte = 40;
const size_t kCostFloor = size_t(4) << 20;

enum class TReader { Room, Character, Texture };

// What a child prints last; the parent matches it.
size_t heapLimit = 0;
void SayHeapPeak() {
    std::fprintf(stderr, "\nheap peak %zu of %zu: %s\n", HeapPeak(), heapLimit,
                 HeapPeak() <= heapLimit ? "within the bound" : "OVER THE BOUND");
}

void Accept(const std::string& broken) {
    if (!broken.empty()) {
        std::fprintf(stderr, "accepted, but %s\n", broken.c_str());
        std::exit(3);
    }
}

// Runs in the child: the reader's outcome becomes the exit status (0 accepted, 1 refused).
void ReadInChild(TReader reader, const fs::path& file, size_t limit) {
    if (reader != TReader::Texture && !OffscreenGLInit()) std::exit(4);
    const std::string dir = file.parent_path().string() + "/", name = file.filename().string();
    heapLimit = limit;
    std::atexit(SayHeapPeak);
    HeapPeakReset();
    if (reader == TReader::Texture) {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        bool read = ReadBitmap(file.string(), width, height, pixels);
        if (read && (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 3))
            Accept("the picture does not have its size");
        std::exit(read ? 0 : 1);
    }
    TModel model{};
    LoadMesh(dir, name, model);
    Accept(MeshInvariantBroken(model));
    if (reader == TReader::Character) {
        LoadSkeleton(dir, name, model);
        Accept(SkeletonInvariantBroken(model));
    }
    std::exit(0);
}

bool CleanOutcome(int status) { return ::testing::ExitedWithCode(0)(status) || ::testing::ExitedWithCode(1)(status); }

// Files whose outcome is known: the start of what the child says ('@' stands for the path).
struct TExpected {
    const char* file;
    const char* says;
};
const TExpected kExpected[] = {
    {"skeleton/actions_declaring_every_line_as_frames.nft",
     "Exception EInOutError in module [^ ]+ at [0-9A-F]+\\.\n@, line 5: action 'a' has key frames without a frame "
     "section\\.\n"},
    {"bmp/size_overflowing_64_bits.bmp", "^BMP Unit: Unsupported bitmap size 2147483644 x 2147483647: too large\n"},
    {"bmp/header_only_declaring_1_6_gb.bmp", "^BMP Unit: Error reading bitmap data\n"},
};

void ExpectCleanAndBounded(TReader reader, const fs::path& file, const std::string& says) {
    const size_t limit = kCostFloor + kCostPerByte * static_cast<size_t>(fs::file_size(file));
    EXPECT_EXIT(ReadInChild(reader, file, limit), CleanOutcome,
                StderrMatches(says + "(.|\n)*heap peak [0-9]+ of [0-9]+: within the bound\n$"))
        << file;
}

TEST(ReaderFilesTest, EveryFileEndsCleanlyWithinItsBound) {
    const fs::path root = fs::path(KELDORIN_SOURCE_DIR) / "tests/model/files";
    const std::pair<const char*, TReader> folders[] = {
        {"mesh", TReader::Room}, {"skeleton", TReader::Character}, {"bmp", TReader::Texture}};
    size_t files = 0;
    for (const auto& [folder, reader] : folders) {
        if (!fs::is_directory(root / folder)) continue;
        std::vector<fs::path> paths;
        for (const fs::directory_entry& entry : fs::directory_iterator(root / folder))
            if (entry.is_regular_file()) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::string says;
            const std::string relative = std::string(folder) + "/" + path.filename().string();
            for (const TExpected& e : kExpected) {
                if (relative != e.file) continue;
                says = e.says;
                size_t at = says.find('@');
                // The path as the reader names it: the folder the child passes, then the name.
                const std::string named = path.parent_path().string() + "/" + path.filename().string();
                if (at != std::string::npos) says.replace(at, 1, Literal(named));
            }
            ExpectCleanAndBounded(reader, path, says);
            ++files;
        }
    }
    EXPECT_GE(files, std::size(kExpected));
}

// A room made of noise: nothing in it is a keyword, so it is refused for holding no vertex,
// after costing little more than its own bytes, however its lines fall.
TEST(ReaderFilesTest, NoiseCostsLittleMoreThanItsSize) {
    const std::string dir = FreshDir();
    std::mt19937 noise(12);
    for (size_t size : {size_t(1) << 20, (size_t(3) << 20) + 12345}) {
        std::string bytes(size, '\0');
        // No Ctrl+Z among them, which would end the text at once.
        for (char& c : bytes) {
            unsigned byte = noise() % 255;
            c = static_cast<char>(byte >= 26 ? byte + 1 : byte);
        }
        const std::string path = WriteFile(dir, "noise.nft", bytes);
        EXPECT_EXIT(ReadInChild(TReader::Room, path, 2 * size + (size_t(1) << 16)), ::testing::ExitedWithCode(1),
                    StderrMatches(Literal(path) + ": the file holds no vertex\\.\n(.|\n)*: within the bound\n$"))
            << size << " bytes";
    }
    fs::remove_all(dir);
}

}  // namespace
