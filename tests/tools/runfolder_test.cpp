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

TEST_F(RunFolderTest, MarkedAndUntouchedFilesAreRewritten) {
    Generate();
    const std::string fresh = Read(Room());
    Write(Room(), fresh + "an edit under the mark\n");
    Generate();
    EXPECT_EQ(Read(Room()), fresh) << "a file that keeps the mark is the generator's";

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
