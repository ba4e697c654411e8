// keldorin-layers run as a room builder runs it, on our café: its pictures must show the
// gallery, the stairs and the walls where the café has them (tools/cafe.h) and where the
// capture sees them, the layer under the floor must see nothing, and the summary must give
// the levels that the café's extent in y makes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stb/stb_image.h>

#include "tools/assetgen/cafe.h"
#include "tools/layers/layermaps.h"

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace cafe;

struct TPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    TRgb At(float x, float y) const {
        int px, py;
        WorldToPixel(x, y, px, py);
        const uint8_t* p = &rgb[(static_cast<size_t>(py) * w + px) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool Same(TRgb a, TRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool Stands(TRgb c) { return c.r == 0 && c.b == 0 && c.g > 0; }
std::string Show(TRgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class LayersTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TTempDir;
        ASSERT_FALSE(folder->path.empty());
        out = folder->path;
        const std::string cmd = std::string(KELDORIN_LAYERS) + " " + KELDORIN_RUN_DIR + "/kafe " + out.string() + " >/dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        // The layer a walker uses on the ground floor (ground 1, probe 7) and on the gallery.
        const double low = -kWallY + 7, step = 2 * kWallY / (kLayerCount - 1);
        for (int k = kLayerCount - 1; k >= 0; --k) {
            if (low + k * step > 1 + 7) floorLayer = k;
            if (low + k * step > kGalleryTop + 1 + 7) galleryLayer = k;
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static TTempDir* folder;
    static TPicture Load(const std::string& name) {
        TPicture p;
        int comp = 0;
        unsigned char* data = stbi_load((out / name).c_str(), &p.w, &p.h, &comp, 3);
        if (data) p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3), stbi_image_free(data);
        return p;
    }
    static constexpr int kLayerCount = 10;
    static fs::path out;
    static int floorLayer, galleryLayer;
};
fs::path LayersTest::out;
TTempDir* LayersTest::folder = nullptr;
int LayersTest::floorLayer = -1, LayersTest::galleryLayer = -1;

const float kOpenFloorX = 20, kOpenFloorY = -60;        // open floor, no furniture near
const float kGalleryY = (kGalleryFront + kWallY) / 2;  // the middle of the gallery's depth
const float kStairX = (kStairX0 + kStairX1) / 2;

TEST_F(LayersTest, EveryPictureAndTheSummaryAreWritten) {
    for (int k = 0; k < kLayerCount; ++k)
        for (const char* kind : {"layer-", "walk-"}) {
            TPicture p = Load(kind + std::to_string(k) + ".png");
            EXPECT_EQ(p.w, kPictureSize) << kind << k;
            EXPECT_EQ(p.h, kPictureSize) << kind << k;
        }
    TPicture sheet = Load("overview.png");
    EXPECT_EQ(sheet.w, 5 * kPictureSize / 2);
    EXPECT_EQ(sheet.h, 4 * kPictureSize / 2);
    std::ifstream in(out / "summary.txt");
    std::stringstream text;
    text << in.rdbuf();
    // Levels from the café's least and greatest y (the walls), each plus 7: 24 apart.
    for (int k = 0; k < kLayerCount; ++k) {
        std::ostringstream want;
        want << "layer " << k << ": eye " << -kWallY + 7 + k * 2 * kWallY / 9 << ",";
        EXPECT_NE(text.str().find(want.str()), std::string::npos) << want.str() << "\n" << text.str();
    }
}

TEST_F(LayersTest, TheGalleryIsSeenFromItsLayerAndNotFromTheFloors) {
    TPicture floorView = Load("layer-" + std::to_string(floorLayer) + ".png");
    TPicture galleryView = Load("layer-" + std::to_string(galleryLayer) + ".png");
    // The floor's layer sees the floor under the gallery (its underside is above its view),
    // the gallery's layer sees the gallery, higher and so lighter than the floor.
    EXPECT_TRUE(Same(floorView.At(20, kGalleryY), floorView.At(kOpenFloorX, kOpenFloorY)));
    EXPECT_GT(galleryView.At(20, kGalleryY).r, galleryView.At(kOpenFloorX, kOpenFloorY).r);
    TPicture floorWalk = Load("walk-" + std::to_string(floorLayer) + ".png");
    TPicture galleryWalk = Load("walk-" + std::to_string(galleryLayer) + ".png");
    EXPECT_TRUE(Stands(floorWalk.At(20, kGalleryY))) << Show(floorWalk.At(20, kGalleryY));
    EXPECT_TRUE(Stands(galleryWalk.At(20, kGalleryY))) << Show(galleryWalk.At(20, kGalleryY));
    // The drop at the gallery's front pushes a walker on the floor below it.
    EXPECT_TRUE(Same(galleryWalk.At(20, kGalleryFront - 1), kPushedColour)) << Show(galleryWalk.At(20, kGalleryFront - 1));
}

TEST_F(LayersTest, TheStairsClimbAndTheirSideIsAWall) {
    TPicture view = Load("layer-" + std::to_string(floorLayer) + ".png");
    TPicture walk = Load("walk-" + std::to_string(floorLayer) + ".png");
    // The second tread, 2 risers up: one stands on it, and it is lighter than the floor.
    const float tread2 = kStairY0 + 1.5f * kStairTread, tread3 = kStairY0 + 2.5f * kStairTread;
    EXPECT_TRUE(Stands(walk.At(kStairX, tread2))) << Show(walk.At(kStairX, tread2));
    EXPECT_GT(view.At(kStairX, tread3).r, view.At(kStairX, tread2).r);
    EXPECT_GT(view.At(kStairX, tread2).r, view.At(kOpenFloorX, kOpenFloorY).r);
    // Beside the upper treads, on the floor, their side pushes.
    const float beside = kStairX1 + 1.5f, high = kStairY0 + 5.5f * kStairTread;
    EXPECT_TRUE(Same(walk.At(beside, high), kPushedColour)) << Show(walk.At(beside, high));
}

TEST_F(LayersTest, WallsPushAndNothingLiesOutsideOrUnderTheFloor) {
    TPicture view = Load("layer-" + std::to_string(floorLayer) + ".png");
    TPicture walk = Load("walk-" + std::to_string(floorLayer) + ".png");
    TPicture under = Load("layer-" + std::to_string(floorLayer - 1) + ".png");
    EXPECT_TRUE(Stands(walk.At(kOpenFloorX, kOpenFloorY))) << Show(walk.At(kOpenFloorX, kOpenFloorY));
    for (float x : {-kWallX + 1, kWallX - 1}) EXPECT_TRUE(Same(walk.At(x, kOpenFloorY), kPushedColour)) << x;
    EXPECT_TRUE(Same(view.At(kWallX + 5, 0), kNothingColour));
    EXPECT_TRUE(Same(under.At(kOpenFloorX, kOpenFloorY), kNothingColour));
    EXPECT_TRUE(Same(walk.At(0, 0), kStartColour));
}

}  // namespace

namespace {

int Status(const std::string& cmd) {
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Nothing of an output folder, nor of its stage beside it.
bool LeftNothing(const fs::path& wanted) {
    if (fs::exists(wanted)) return false;
    for (const fs::directory_entry& e : fs::directory_iterator(wanted.parent_path()))
        if (e.path().filename().string().rfind(wanted.filename().string() + ".partial", 0) == 0) return false;
    return true;
}

TEST_F(LayersTest, ARefusedRoomLeavesNothingBehind) {
    const fs::path empty = out / "no-room";
    fs::create_directories(empty);
    EXPECT_EQ(Status(std::string(KELDORIN_LAYERS) + " " + empty.string() + " " + (out / "unused").string() + " 2>/dev/null"), 2);
    EXPECT_TRUE(LeftNothing(out / "unused"));

    // A model file the program's reader refuses ends the tool through its fatal report,
    // after the context is made but before any folder is.
    const fs::path bad = out / "bad-room";
    fs::create_directories(bad);
    std::ofstream(bad / "model.nft") << "verts\nthree\n";
    EXPECT_EQ(Status(std::string(KELDORIN_LAYERS) + " " + bad.string() + " " + (out / "bad-out").string() + " >/dev/null 2>&1"), 1);
    EXPECT_TRUE(LeftNothing(out / "bad-out"));
}

// A write that fails (here a file size limit of 30 KB, smaller than the overview sheet) makes
// the run fail and leaves neither the folder nor a part of it.
TEST_F(LayersTest, AFailedWriteFailsTheRunAndLeavesNothing) {
    const fs::path target = out / "too-small";
    const std::string cmd = "bash -c \"trap '' XFSZ; ulimit -f 30; exec " + std::string(KELDORIN_LAYERS) + " " +
                            KELDORIN_RUN_DIR + "/kafe " + target.string() + "\" >/dev/null 2>&1";
    EXPECT_EQ(Status(cmd), 1);
    EXPECT_TRUE(LeftNothing(target));
}

TEST_F(LayersTest, HelpSaysWhatItWrites) {
    const fs::path help = out / "help.txt";
    EXPECT_EQ(Status(std::string(KELDORIN_LAYERS) + " --help >" + help.string()), 0);
    std::stringstream text;
    text << std::ifstream(help).rdbuf();
    EXPECT_NE(text.str().find("usage: keldorin-layers ROOMDIR OUTDIR"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("--probe"), std::string::npos) << text.str();
}

}  // namespace
