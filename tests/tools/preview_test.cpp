// keldorin-preview run as a user runs it, on the generated runner and café: its pictures are
// checked by their pixels (the runner's head above its feet in the colours of its textures,
// standing on the ground line under the 14-unit mark; the start mark on the café's floor),
// the walk's GIF is decoded again, and the walk script's lines are read as the table says.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stb/stb_image.h>

#include "tools/preview/canvas.h"
#include "tools/preview/charsheet.h"
#include "tools/preview/roomsheet.h"
#include "tools/preview/walkscript.h"

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the command's exit code, or -1 when the shell did not exit normally, so a crash cannot
// pass for one of the codes the tests expect.
int Status(const std::string& cmd) {
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// stb_image is asked for 3 channels whatever the file holds, so rgb has 3 bytes a pixel, row after
// row. A file that cannot be decoded leaves rgb empty, and the callers' size checks have to come
// before they read pixels.
TCanvas LoadPicture(const fs::path& path) {
    TCanvas c;
    int comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &c.width, &c.height, &comp, 3);
    if (data) c.rgb.assign(data, data + static_cast<size_t>(c.width) * c.height * 3), stbi_image_free(data);
    return c;
}

// Holds sums while Add is called and means once Done has returned. Done keeps n, so a test can
// still ask how many pixels the mean rests on, and with n = 0 it returns the zeros unchanged
// instead of dividing by zero.
struct TMean {
    double r = 0, g = 0, b = 0;
    int n = 0;
    void Add(TColour c) { r += c.r, g += c.g, b += c.b, ++n; }
    TMean Done() const { return n ? TMean{r / n, g / n, b / n, n} : *this; }
};
double Distance(const TMean& a, const TMean& b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

TMean MeanOfPicture(const fs::path& path) {
    const TCanvas c = LoadPicture(path);
    TMean m;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) m.Add(PixelAt(c, x, y));
    return m.Done();
}

bool Same(TColour a, TColour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// Allows a small total difference over the three channels: being off by 2, 2 and 1 sums to 5 and
// is still background, while 2, 2 and 2 sums to 6 and is not.
bool IsBackground(TColour c) { return std::abs(c.r - kBackground.r) + std::abs(c.g - kBackground.g) + std::abs(c.b - kBackground.b) < 6; }

class PreviewTest : public testing::Test {
protected:
    // GoogleTest calls this before each test body, so the checks that a folder is empty or a file
    // is absent see only what that test wrote.
    void SetUp() override {
        dir = FreshDir();
    }
    std::string Tool() const { return std::string(KELDORIN_PREVIEW); }
    fs::path dir;
};

// The runner of the front row's bind cell: the rows its pixels take, and the colours of its
// top and bottom tenth.
TEST_F(PreviewTest, TheCharacterStandsHeadUpOnTheGroundInItsTextures) {
    const std::string models = std::string(KELDORIN_RUN_DIR) + "/models";
    ASSERT_EQ(Status(Tool() + " character " + models + " " + (dir / "runner.png").string() + " 2>/dev/null"), 0);
    const TCanvas sheet = LoadPicture(dir / "runner.png");
    // Poses are numbered from 0, so CharCellX(kCharPoses) is where one more column would begin;
    // the rows work the same way with kCharViews. The sheet ends 10 pixels past that.
    ASSERT_EQ(sheet.width, CharCellX(kCharPoses) + 10);
    ASSERT_EQ(sheet.height, CharCellY(kCharViews) + 10);

    const int x0 = CharCellX(0), y0 = CharCellY(0);
    // These starting values lie outside what the scan can find: with no figure, top stays at the
    // cell height and bottom at -1, and the check that top is less than bottom fails.
    int ground = -1, mark = -1, top = kCharCellHeight, bottom = -1;
    for (int y = 0; y < kCharCellHeight; ++y) {
        int figure = 0;
        for (int x = 0; x < kCharCellWidth; ++x) {
            const TColour c = PixelAt(sheet, x0 + x, y0 + y);
            // The ground line is looked for in column 2 alone, so a pixel of that colour elsewhere
            // in the cell cannot move it. The height mark may turn up in any column, and the
            // lowest matching row wins.
            if (Same(c, kGroundColour) && x == 2) ground = y;
            if (Same(c, kHeightColour)) mark = y;
            if (!IsBackground(c) && !Same(c, kGroundColour) && !Same(c, kHeightColour)) ++figure;
        }
        if (figure > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    }
    ASSERT_GE(ground, 0) << "no ground line";
    ASSERT_GE(mark, 0) << "no 14-unit mark";
    ASSERT_LT(top, bottom) << "no figure";
    // A 14-unit figure standing on z = 0: its soles on the ground line, its head at the mark.
    EXPECT_LE(std::abs(bottom - ground), 2) << "bottom " << bottom << " ground " << ground;
    EXPECT_LE(std::abs(top - mark), 3) << "top " << top << " mark " << mark;

    TMean head, feet;
    // A figure from row 20 to row 160 has a tenth of 14: the head takes rows 20 to 33 and the feet
    // rows 147 to 160, less those at or below the ground line.
    const int tenth = (bottom - top) / 10;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < kCharCellWidth; ++x) {
            const TColour c = PixelAt(sheet, x0 + x, y0 + y);
            if (IsBackground(c) || Same(c, kGroundColour) || Same(c, kHeightColour)) continue;
            if (y < top + tenth) head.Add(c);
            if (y > bottom - tenth && y < ground) feet.Add(c);
        }
    head = head.Done(), feet = feet.Done();
    const TMean headTexture = MeanOfPicture(std::string(KELDORIN_RUN_DIR) + "/models/head.bmp");
    const TMean shoesTexture = MeanOfPicture(std::string(KELDORIN_RUN_DIR) + "/models/shoes.bmp");
    // Without this an empty sample would go on as a mean of 0, 0, 0, which is black, and the
    // comparisons below would measure that.
    ASSERT_GT(head.n, 10);
    ASSERT_GT(feet.n, 10);
    // Each end of the figure only has to be nearer to its own texture than to the other one, which
    // would catch a figure drawn upside down. The shoes must also come within 40 of their
    // texture's mean, so that a colour far from both does not pass.
    EXPECT_LT(Distance(head, headTexture), Distance(head, shoesTexture)) << "the top of the figure is not its head";
    EXPECT_LT(Distance(feet, shoesTexture), Distance(feet, headTexture)) << "the bottom of the figure is not its shoes";
    EXPECT_LT(Distance(feet, shoesTexture), 40) << "the shoes are not drawn in their texture's colour";
}

// The walk poses differ from the bind pose and from each other (the player was run).
TEST_F(PreviewTest, EachWalkFrameIsItsOwnPose) {
    const std::string models = std::string(KELDORIN_RUN_DIR) + "/models";
    ASSERT_EQ(Status(Tool() + " character " + models + " " + (dir / "runner.png").string() + " 2>/dev/null"), 0);
    const TCanvas sheet = LoadPicture(dir / "runner.png");
    // Compares two poses of view row 1 pixel by pixel at the same place within their cells, so
    // whatever is drawn alike in both cells adds nothing to the count.
    const auto differing = [&](int a, int b) {
        int n = 0;
        for (int y = 0; y < kCharCellHeight; ++y)
            for (int x = 0; x < kCharCellWidth; ++x)
                n += !Same(PixelAt(sheet, CharCellX(a) + x, CharCellY(1) + y), PixelAt(sheet, CharCellX(b) + x, CharCellY(1) + y));
        return n;
    };
    for (int k = 1; k < kCharPoses; ++k) {
        EXPECT_GT(differing(0, k), 300) << "frame " << k << " looks like the bind pose";
        // For k = 1 the frame before is pose 0, the bind pose, which the check above has already
        // compared.
        if (k > 1) {
            EXPECT_GT(differing(k - 1, k), 300) << "frame " << k << " looks like frame " << k - 1;
        }
    }
}

TEST_F(PreviewTest, TheStartMarkStandsOnTheCafeFloor) {
    const std::string kafe = std::string(KELDORIN_RUN_DIR) + "/kafe";
    ASSERT_EQ(Status(Tool() + " room " + kafe + " " + (dir / "cafe.png").string() + " >/dev/null 2>&1"), 0);
    const TCanvas sheet = LoadPicture(dir / "cafe.png");
    ASSERT_EQ(sheet.width, kRoomSideWidth);
    int px, py;
    // AbovePixel gives a position within the view from above; kRoomAboveX and kRoomAboveY then
    // move it to that view's place on the sheet.
    AbovePixel(0, 0, px, py);
    EXPECT_TRUE(Same(PixelAt(sheet, kRoomAboveX + px, kRoomAboveY + py), kHeightColour)) << "no start cross";
    // Beside the cross lies the café's floor; outside the café's walls (x within 90, y within
    // 108) but inside the captured square, nothing.
    AbovePixel(10, 10, px, py);
    EXPECT_FALSE(IsBackground(PixelAt(sheet, kRoomAboveX + px, kRoomAboveY + py))) << "no floor at the start";
    AbovePixel(130, 130, px, py);
    EXPECT_TRUE(IsBackground(PixelAt(sheet, kRoomAboveX + px, kRoomAboveY + py))) << "something outside the café";
    // In the start view the pole stands in the middle column, with floor around its foot.
    int pole = 0, floor = 0;
    // Scans two columns of the lower half: the middle one for the pole, and one 20 pixels to its
    // right, where the pole does not hide the floor.
    for (int y = kRoomViewHeight / 2; y < kRoomViewHeight; ++y) {
        pole += Same(PixelAt(sheet, kRoomStartX + kRoomViewWidth / 2, kRoomStartY + y), kHeightColour);
        floor += !IsBackground(PixelAt(sheet, kRoomStartX + kRoomViewWidth / 2 + 20, kRoomStartY + y));
    }
    EXPECT_GT(pole, 20);
    // Every scanned row must show some room. A view 240 high would scan rows 120 to 239 and want
    // 120; the equality relies on an even height.
    EXPECT_EQ(floor, kRoomViewHeight / 2) << "the lower half of the start view is not all room";
}

// Each raster holds one byte a pixel, an index into the GIF's colour table and not a colour.
struct TGif {
    int width = 0, height = 0, frames = 0;
    std::vector<std::vector<uint8_t>> raster;
};

// A file that cannot be opened or read through gives zero sizes and no rasters, so the callers'
// checks fail on the counts.
TGif DecodeGif(const fs::path& path) {
    TGif g;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return g;
    if (DGifSlurp(gif) == GIF_OK) {
        g.width = gif->SWidth, g.height = gif->SHeight, g.frames = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& im = gif->SavedImages[i];
            // The pixels are copied because DGifCloseFile frees the saved images.
            g.raster.emplace_back(im.RasterBits, im.RasterBits + im.ImageDesc.Width * im.ImageDesc.Height);
        }
    }
    DGifCloseFile(gif, &error);
    return g;
}

// 0.4 s up and 0.2 s left at 40 ms a frame: 15 frames, the picture changing as it walks.
TEST_F(PreviewTest, TheWalkGifHoldsEveryFrameAndMoves) {
    std::ofstream(dir / "walk.txt") << "# a short walk\nUp 0.4\nleft 0.2\n";
    const std::string run = std::string(KELDORIN_RUN_DIR);
    ASSERT_EQ(Status(Tool() + " walk " + run + "/kafe " + run + "/models " + (dir / "walk.txt").string() + " " +
                     (dir / "out").string() + " --settle 2 >/dev/null 2>&1"),
              0);
    const TGif gif = DecodeGif(dir / "out" / "walk.gif");
    EXPECT_EQ(gif.frames, 15);
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    // Stops the test before raster[14] is read from a shorter list.
    ASSERT_EQ(gif.raster.size(), 15u);
    int changed = 0;
    for (size_t i = 0; i < gif.raster[0].size(); ++i) changed += gif.raster[0][i] != gif.raster[14][i];
    // The limit is one pixel in twenty: 307200 / 20 = 15360.
    EXPECT_GT(changed, 640 * 480 / 20) << "the walk's first and last pictures are nearly the same";
    int pngs = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "out")) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, 15);
    // The frame files are numbered from 1, so the fifteenth is the last.
    const TCanvas last = LoadPicture(dir / "out" / "frame-0015.png");
    EXPECT_EQ(last.width, 640);
    EXPECT_EQ(last.height, 480);

    ASSERT_EQ(Status(Tool() + " walk " + run + "/kafe " + run + "/models " + (dir / "walk.txt").string() + " " +
                     (dir / "half").string() + " --half --frame-ms 100 >/dev/null 2>&1"),
              0);
    const TGif half = DecodeGif(dir / "half" / "walk.gif");
    // The same 0.6 s script at 100 ms a frame makes 6 frames, and --half halves each side of the
    // picture.
    EXPECT_EQ(half.frames, 6);
    EXPECT_EQ(half.width, 320);
    EXPECT_EQ(half.height, 240);
}

TEST_F(PreviewTest, ABrokenScriptIsNamedAtItsLineAndWritesNothing) {
    std::ofstream(dir / "walk.txt") << "Up 1\nJump 2\n";
    const std::string run = std::string(KELDORIN_RUN_DIR);
    const fs::path log = dir / "log.txt";
    EXPECT_EQ(Status(Tool() + " walk " + run + "/kafe " + run + "/models " + (dir / "walk.txt").string() + " " +
                     (dir / "out").string() + " 2>" + log.string()),
              1);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find("walk.txt:2: 'Jump' is not a key"), std::string::npos) << text.str();
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(PreviewTest, HelpNamesEveryCommandAndAWrongLineIsRefused) {
    const fs::path help = dir / "help.txt";
    EXPECT_EQ(Status(Tool() + " --help >" + help.string()), 0);
    std::stringstream text;
    text << std::ifstream(help).rdbuf();
    for (const char* part : {"character DIR OUT.png", "room DIR OUT.png", "walk ROOM CHARACTER SCRIPT OUTDIR", "--settle"})
        EXPECT_NE(text.str().find(part), std::string::npos) << part;
    // Exit status 2 means the command line itself was refused: an unknown command, or a command
    // without its arguments. Status 1 below is for a well-formed command that fails in its work,
    // here because the folder holds no character, only help.txt.
    EXPECT_EQ(Status(Tool() + " painting a b 2>/dev/null"), 2);
    EXPECT_EQ(Status(Tool() + " room 2>/dev/null"), 2);
    EXPECT_EQ(Status(Tool() + " character " + dir.string() + " " + (dir / "x.png").string() + " 2>/dev/null"), 1);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

// A write that fails (a file size limit of 20 KB, below the sheet's size) fails the run and
// leaves neither the picture nor a part of it.
TEST_F(PreviewTest, AFailedWriteFailsAndLeavesNothing) {
    const std::string models = std::string(KELDORIN_RUN_DIR) + "/models";
    // An ignored signal stays ignored across exec, so passing the size limit makes the write fail
    // inside the tool instead of killing it; that is how it can still exit with 1. The output goes
    // to /dev/null because a log in dir would break the emptiness check.
    EXPECT_EQ(Status("bash -c \"trap '' XFSZ; ulimit -f 20; exec " + Tool() + " character " + models + " " +
                     (dir / "sheet.png").string() + "\" >/dev/null 2>&1"),
              1);
    EXPECT_TRUE(fs::is_empty(dir)) << "something was left in " << dir;
}

// One row of the parser table. Refused rows leave the three expected values at zero, and the test
// does not read them.
struct TScriptCase {
    const char* text;
    bool ok;
    size_t holds;          // when ok
    float firstSeconds;    // when ok
    size_t firstKeys;      // when ok
    const char* message;   // a piece of the error, when not ok
};

// The accepted rows cover mixed case, leading spaces, comments, blank lines, an exponent and a
// missing final newline. "Up+ 1" splits into 'Up' and an empty name, which is what the message
// quotes. "Wait 0" is refused for the script's total time, so its message carries no line number.
const TScriptCase kScripts[] = {
    {"Up 2.0\nLeft 0.4\n", true, 2, 2.0f, 1, ""},
    {"  up+LEFT 0.5  # turning while walking\n\n# only a comment\nwait 1", true, 2, 0.5f, 2, ""},
    {"Up 1e-1\n", true, 1, 0.1f, 1, ""},
    {"Up\n", false, 0, 0, 0, "s:1: wanted KEYS SECONDS"},
    {"Up 1\nUp 2 3\n", false, 0, 0, 0, "s:2: wanted KEYS SECONDS"},
    {"Up 1,5\n", false, 0, 0, 0, "s:1: wanted KEYS SECONDS"},
    {"Up -1\n", false, 0, 0, 0, "s:1: wanted KEYS SECONDS"},
    {"Up nan\n", false, 0, 0, 0, "s:1: wanted KEYS SECONDS"},
    {"Up+ 1\n", false, 0, 0, 0, "s:1: '' is not a key"},
    {"Escape 1\n", false, 0, 0, 0, "s:1: 'Escape' is not a key"},
    {"# nothing\n", false, 0, 0, 0, "s: the script holds no time"},
    {"Wait 0\n", false, 0, 0, 0, "s: the script holds no time"},
};

TEST(WalkScriptTest, LinesAreReadAsTheTableSays) {
    for (const TScriptCase& c : kScripts) {
        // Adds the script's text to a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        std::vector<TKeyHold> holds;
        std::string error;
        ASSERT_EQ(ParseWalkScript(c.text, "s", holds, error), c.ok) << error;
        if (c.ok) {
            // Has to stop the test on a wrong count, because holds[0] is read next.
            ASSERT_EQ(holds.size(), c.holds);
            EXPECT_FLOAT_EQ(holds[0].seconds, c.firstSeconds);
            EXPECT_EQ(holds[0].keys.size(), c.firstKeys);
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

}  // namespace
