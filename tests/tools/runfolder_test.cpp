// The generator in a run folder that holds the user's own files: it writes what is its own
// (absent, marked, or untouched since its last run) and leaves everything else, saying so.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>

#include "tools/assetgen/runfolder.h"

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

class RunFolderTest : public testing::Test {
protected:
    void SetUp() override {
        run = FreshDir();
        stamp = run / "assets.stamp";
    }
    // Runs the generator as the build does: then touches the stamp.
    std::string Generate() {
        std::string out;
        FILE* pipe = popen((std::string(KELDORIN_ASSETGEN) + " " + run.string() + " " + stamp.string() + " 2>&1").c_str(), "r");
        std::array<char, 4096> buf;
        size_t n;
        while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
        const int raw = pipe ? pclose(pipe) : -1;
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;
        Write(stamp, "");
        return out;
    }
    fs::path Room() const { return run / "kafe" / "model.nft"; }
    fs::path Runner() const { return run / "models" / "characteranimation.nft"; }
    fs::path run, stamp;
};

TEST_F(RunFolderTest, AFreshFolderGetsMarkedFiles) {
    Generate();
    const std::string room = Read(Room());
    EXPECT_EQ(room.substr(0, room.find('\n')), kGeneratedLine);
    const std::string wood = Read(run / "kafe" / "wood_t.bmp");
    ASSERT_GE(wood.size(), 54u);
    EXPECT_EQ(wood.substr(6, 4), "Kdgn");
    EXPECT_TRUE(GeneratorMayWrite(Room().string(), ""));
}

TEST_F(RunFolderTest, TheUsersRoomAndItsTexturesSurvive) {
    fs::create_directories(run / "kafe");
    const std::string own = "verts\n1\n0 0 0\n0\n";
    Write(Room(), own);
    Write(run / "kafe" / "wood_t.bmp", "my own wood");
    const std::string said = Generate();
    EXPECT_EQ(Read(Room()), own);
    EXPECT_EQ(Read(run / "kafe" / "wood_t.bmp"), "my own wood");
    EXPECT_NE(said.find("kafe/model.nft is your own"), std::string::npos) << said;
    // The character's folder is the generator's and is written.
    EXPECT_TRUE(fs::exists(Runner()));
    // And a second build leaves it alone as well: the stamp is now younger than the file.
    Generate();
    EXPECT_EQ(Read(Room()), own);
}

TEST_F(RunFolderTest, AReplacedTextureSurvivesInTheGeneratorsFolder) {
    Generate();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Write(run / "models" / "head.bmp", "BMmy own face");
    // Long after the stamp: someone else's.
    fs::last_write_time(run / "models" / "head.bmp", fs::last_write_time(stamp) + std::chrono::minutes(5));
    const std::string said = Generate();
    EXPECT_EQ(Read(run / "models" / "head.bmp"), "BMmy own face");
    EXPECT_NE(said.find("head.bmp is your own"), std::string::npos) << said;
    EXPECT_EQ(Read(run / "models" / "skin.bmp").substr(6, 4), "Kdgn");
}

// The mark is the BMP header's two reserved fields (bytes 6 to 9) and nothing else: the
// same letters in the size field beside them are no mark.
TEST_F(RunFolderTest, ATexturesMarkIsItsReservedFields) {
    struct TCase {
        const char* name;
        size_t at;  // where the mark's four letters stand
        bool generators;
    };
    const TCase cases[] = {{"reserved fields", 6, true}, {"size field", 2, false}, {"pixel offset", 10, false},
                           {"nowhere", 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(70, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        if (c.at != 0) bytes.replace(c.at, 4, "Kdgn");
        const fs::path path = run / "t.bmp";
        Write(path, bytes);
        EXPECT_EQ(GeneratorMayWrite(path.string(), ""), c.generators);
    }
}

TEST_F(RunFolderTest, MarkedAndUntouchedFilesAreRewritten) {
    Generate();
    const std::string fresh = Read(Room());
    Write(Room(), fresh + "an edit under the mark\n");
    Generate();
    EXPECT_EQ(Read(Room()), fresh) << "a file that keeps the mark is the generator's";

    // A texture of an older generator: the mark in its header, other pixels, changed long
    // after the stamp, so that only the mark says whose it is.
    const fs::path wood = run / "kafe" / "wood_t.bmp";
    const std::string freshWood = Read(wood);
    ASSERT_GT(freshWood.size(), 60u);
    std::string olderWood = freshWood;
    for (size_t i = 54; i < olderWood.size(); i += 7) olderWood[i] = static_cast<char>(olderWood[i] ^ 0x5a);
    Write(wood, olderWood);
    fs::last_write_time(wood, fs::last_write_time(stamp) + std::chrono::minutes(5));
    Generate();
    EXPECT_TRUE(Read(wood) == freshWood) << "a texture that keeps the mark is the generator's";

    // In a run folder from before the mark (the stamp alone, as the last generator without
    // marks left it), a file untouched since the stamp is the generator's, one changed long
    // after it the user's; once a marking run is noted, only the mark counts.
    fs::remove(stamp.string() + ".marks");
    Write(Room(), "verts\n1\n0 0 0\n0\n");
    fs::last_write_time(Room(), fs::last_write_time(stamp));
    EXPECT_TRUE(GeneratorMayWrite(Room().string(), stamp.string()));
    fs::last_write_time(Room(), fs::last_write_time(stamp) + std::chrono::minutes(5));
    EXPECT_FALSE(GeneratorMayWrite(Room().string(), stamp.string()));
    EXPECT_FALSE(GeneratorMayWrite(Room().string(), "")) << "without a stamp only the mark counts";
    fs::last_write_time(Room(), fs::last_write_time(stamp));
    ASSERT_TRUE(NoteMarking(stamp.string()));
    EXPECT_FALSE(GeneratorMayWrite(Room().string(), stamp.string()));
}

}  // namespace
