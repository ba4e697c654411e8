// keldorin-import on small files made here, each showing one thing a real file rarely shows
// clearly: a clip that travels forward, pictures that cannot be converted, bad command
// lines and bad input, and the face cutting on shapes with known answers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/player.h"
#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/import_support.h"
#include "tools/import/polyfill.h"

namespace fs = std::filesystem;

namespace {

// Replaces an existing file; the folder must exist already, since ofstream creates none.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string Read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A two-bone walker in Valve's SMD text: 10 units tall, z up, facing +x, its hips moving
// 2 units forward a tick for 9 ticks while the leg swings.
std::string Walker()
{
    std::string s = "version 1\nnodes\n0 \"hips\" -1\n1 \"leg\" 0\nend\nskeleton\n";
    for (int t = 0; t < 10; ++t) {
        s += "time " + std::to_string(t) + "\n";
        s += "0 " + std::to_string(2.0 * t) + " 0 5 0 0 0\n";
        // The leg's origin is 5 below the hips, which are at height 5, so it turns about a point
        // on the ground. Neighbouring ticks differ by 0.6 radians.
        s += "1 0 0 -5 " + std::string(t % 2 ? "0.3" : "-0.3") + " 0 0\n";
    }
    // Each corner line starts with its bone: corners 0 to 2 follow the hips and 3 to 5 the leg.
    // Their z runs from 0 to 10, the height behind the test's scale of 14 / 10.
    s += "end\ntriangles\nskin\n0 0 -1 10 1 0 0 0 0\n0 0 1 10 1 0 0 0 0\n0 0 0 5 1 0 0 0 0\n"
         "skin\n1 0 -1 5 1 0 0 0 0\n1 0 1 5 1 0 0 0 0\n1 0 0 0 1 0 0 0 0\nend\n";
    return s;
}

// These tests load the importer's output, so a GL context is set up once before the first of them;
// the suites further down load no mesh and go without.
class ImportFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(64, 64)); }
};

TEST_F(ImportFixture, ForwardTravelIsTakenOutAndReportedAsTheStride)
{
    TTempDir dir;
    Write(dir.path + "/walker.smd", Walker());
    const TRun run = RunImport("character " + dir.path + "/walker.smd " + dir.path + "/out");
    ASSERT_EQ(run.status, 0) << run.err;
    // 18 units of travel at the scale 14 / 10, in 9 ticks of 1/25 s.
    EXPECT_NE(run.out.find("stride: 25.2 units a cycle"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0.36 s in the source"), std::string::npos) << run.out;

    TModel m{};
    LoadMesh(dir.path + "/out/", "characteranimation.nft", m);
    LoadSkeleton(dir.path + "/out/", "characteranimation.nft", m);
    // Travel would show along y in the output. The swing turns about that axis, so it moves
    // vertices only in x and z and leaves the mean y alone. Had the travel been left in, the mean
    // would change by 2 * 1.4 = 2.8 units a tick.
    std::vector<double> centreY, legX;
    for (int k = 1; k <= 9; ++k) {
        PoseKeyFrame(m, k);
        double y = 0;
        for (const TVert& v : m.verts) y += v.y;
        centreY.push_back(y / double(m.verts.size()));
        legX.push_back(m.verts[3].x);  // the leg swings sideways (about the front axis)
    }
    // Key frames count from 1 and the vectors from 0, so index k holds key frame k + 1.
    for (int k = 1; k < 9; ++k) EXPECT_NEAR(centreY[k], centreY[0], 1e-5) << "key frame " << k + 1;
    for (int k = 1; k < 9; ++k) EXPECT_GT(std::fabs(legX[k] - legX[k - 1]), 1.0) << "the swing is kept";
}

TEST_F(ImportFixture, PicturesThatCannotBeConvertedAreNamedAndTheirFacesUntextured)
{
    TTempDir dir;
    const std::string d = dir.path;
    Write(d + "/room.obj",
          "mtllib room.mtl\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
          "usemtl missing\nf 1/1/1 2/2/1 3/3/1\nusemtl broken\nf 1/1/1 3/3/1 4/4/1\n"
          "usemtl good\nf 1/1/1 2/2/1 4/4/1\n");
    Write(d + "/room.mtl", "newmtl missing\nmap_Kd nothere.png\nnewmtl broken\nmap_Kd broken.png\n"
                           "newmtl good\nmap_Kd good.ppm\n");
    // The file opens with a real PNG signature, so its first bytes look right and only decoding
    // shows that it is broken.
    Write(d + "/broken.png", "\x89PNG\r\n\x1a\nthis is no picture");
    std::string ppm = "P6\n5 3\n255\n";  // 5 wide: the BMP must be 4
    // 5 * 3 = 15 pixels of the same three bytes, so resampling to another width cannot change the
    // colour checked later.
    for (int i = 0; i < 15; ++i) ppm += std::string("\xc8\x64\x32", 3);
    Write(d + "/good.ppm", ppm);

    const TRun run = RunImport("room " + d + "/room.obj " + d + "/out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\"nothere.png\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"broken.png\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("good.ppm"), std::string::npos) << run.err;

    TModel m{};
    LoadMesh(d + "/out/", "model.nft", m);
    // Each material has one triangle, so three faces show that those with an unusable picture are
    // kept and lose only their texture.
    ASSERT_EQ(m.faces.size(), 3u);
    int textured = 0;
    for (const TPoligon& f : m.faces) {
        if (!f.textured) continue;
        ++textured;
        EXPECT_EQ(f.texName, "good.bmp");
    }
    EXPECT_EQ(textured, 1);
    const std::string bmp = Read(d + "/out/good.bmp");
    // A 54-byte header, then 3 rows of 4 pixels at 3 bytes: 54 + 36 = 90. A row of 12 bytes is
    // already a multiple of 4 and needs no padding.
    ASSERT_EQ(bmp.size(), 54u + 4 * 3 * 3);
    EXPECT_EQ(static_cast<unsigned char>(bmp[18]), 4);
    EXPECT_EQ(static_cast<unsigned char>(bmp[22]), 3);
    // One flat colour survives the resize: stored blue, green, red.
    EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 0x32);
    EXPECT_EQ(static_cast<unsigned char>(bmp[55]), 0x64);
    // The cast matters where char is signed: 0xc8 would otherwise compare as -56.
    EXPECT_EQ(static_cast<unsigned char>(bmp[56]), 0xc8);
}

struct TBadCase {
    const char* name;
    const char* args;    // $D is the test's folder, $M the test models
    // 1 when the input or the output folder cannot be used, 2 when the command line itself is
    // wrong. A clip the file does not have is 1, since only reading the file shows it.
    int status;
    const char* said;    // part of the message
    const char* output;  // the file that must not appear, or keep its old content
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.name; }

const TBadCase kBad[] = {
    {"MissingFile", "character $D/none.fbx $D/out", 1, "no such file", "characteranimation.nft"},
    {"NotAModel", "room $D/noise.fbx $D/out", 1, "noise.fbx", "model.nft"},
    {"EmptyFile", "room $M/invalid/empty.smd $D/out", 1, "empty.smd", "model.nft"},
    {"UnknownKind", "statue $M/OBJ/box.obj $D/out", 2, "\"character\" or \"room\"", "model.nft"},
    {"FitAndScale", "room $M/OBJ/box.obj $D/out --fit --scale 2", 2, "exclude", "model.nft"},
    {"SameAxes", "character $M/X/Testwuson.X $D/out --up y --front -y", 2, "same axis", "characteranimation.nft"},
    {"BadAxis", "character $M/X/Testwuson.X $D/out --up w", 2, "--up", "characteranimation.nft"},
    {"NoSuchClip", "character $M/X/Testwuson.X $D/out --clip jump", 1, "\"Wuson_Walk\"", "characteranimation.nft"},
    {"NegativeHeight", "character $M/X/Testwuson.X $D/out --height -3", 2, "--height", "characteranimation.nft"},
    {"BackwardRange", "character $M/X/Testwuson.X $D/out --range 2 1", 2, "--range", "characteranimation.nft"},
    {"RoomOption", "room $M/OBJ/box.obj $D/out --clip 1", 2, "--clip", "model.nft"},
    {"OutdirIsAFile", "room $M/OBJ/box.obj $D/out/model.nft", 1, "folder", "model.nft"},
};

std::string Expand(std::string s, const std::string& d)
{
    // Replaced text is searched again, so the folder's path must not contain $D, or the loop would
    // not end. ModelPath("") ends in a slash, so $M/OBJ gives two in a row, which the file system
    // reads as one.
    for (size_t at; (at = s.find("$D")) != std::string::npos;) s.replace(at, 2, d);
    for (size_t at; (at = s.find("$M")) != std::string::npos;) s.replace(at, 2, ModelPath(""));
    return s;
}

class BadInput : public testing::TestWithParam<TBadCase> {};

TEST_P(BadInput, FailsClearlyAndLeavesTheOldOutputWhole)
{
    const TBadCase& c = GetParam();
    TTempDir dir;
    fs::create_directories(dir.path + "/out");
    const std::string old = dir.path + "/out/" + c.output;
    // The earlier file is in place before the run, so a failed import that opened its output too
    // soon would be caught. For OutdirIsAFile this same file is what stands where the folder
    // should be.
    Write(old, "an earlier good file\n");
    Write(dir.path + "/noise.fbx", std::string(3000, '\x07'));
    const TRun run = RunImport(Expand(c.args, dir.path));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("keldorin-import: "), 0u) << run.err;
    EXPECT_TRUE(Read(old) == "an earlier good file\n") << "the earlier file was overwritten";
    // Catches a partial or temporary file under another name.
    for (const auto& e : fs::directory_iterator(dir.path + "/out"))
        EXPECT_EQ(e.path().filename().string(), c.output) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(CommandLines, BadInput, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<TBadCase>& i) { return std::string(i.param.name); });

TEST(ImportOutput, AModelThatCannotBeReplacedLeavesNoPartOfAFile)
{
    // A folder where the model should go: the finished file cannot be renamed over it.
    TTempDir dir;
    const std::string out = dir.path + "/out";
    fs::create_directories(out + "/model.nft/inside");
    const TRun run = RunImport("room " + ModelPath("3DS/test1.3ds") + " " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(out + "/model.nft/inside"));
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        // Textures may already have been written when the model fails, so BMPs are accepted; a
        // temporary model file is not.
        EXPECT_TRUE(name == "model.nft" || (name.size() > 4 && name.substr(name.size() - 4) == ".bmp")) << name;
    }
}

// Face cutting on shapes with known answers: seen from +z, the pieces are wound
// counter-clockwise, cover the shape's area once, and a face wound the other way is turned.
struct TShape {
    const char* name;
    std::vector<TDVec> corners;
    TDVec front;
    size_t pieces;
    size_t corners0;  // corners of the first piece
    // Negative when the area is not checked: the two diagonals of BentQuad give about 1.414 and
    // 1.366, so the result depends on the cut.
    double area;
};

void PrintTo(const TShape& s, std::ostream* os) { *os << s.name; }

// A flat convex quadrilateral stays whole; other outlines of n corners give n - 2 triangles, so
// Comb with 12 gives 10. Line encloses nothing and gives no pieces.
const TShape kShapes[] = {
    {"Triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}, 1, 3, 2},
    {"Square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}, 1, 4, 1},
    {"SquareWoundBackwards", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, 1}, 1, 4, 1},
    {"Dart", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 4, 0}}, {0, 0, 1}, 2, 3, 6},
    {"BentQuad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, {0, 0, 1}, 2, 3, -1},
    {"Hexagon", {{2, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {-2, 0, 0}, {-1, -2, 0}, {1, -2, 0}}, {0, 0, 1}, 4, 3, 12},
    {"LetterL",
     {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
     {0, 0, 1},
     4,
     3,
     5},
    {"Comb",
     {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0},
      {1, 3, 0}, {0, 3, 0}},
     {0, 0, -1},  // seen from below: the pieces turn round
     10,
     3,
     11},
    {"Line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 1}, 0, 0, 0},
};

class SplitShapes : public testing::TestWithParam<TShape> {};

TEST_P(SplitShapes, CoverTheShapeOnceWoundTowardTheFront)
{
    const TShape& s = GetParam();
    const auto pieces = SplitPolygon(s.corners, s.front);
    ASSERT_EQ(pieces.size(), s.pieces);
    if (pieces.empty()) return;
    EXPECT_EQ(pieces[0].size(), s.corners0);
    double area = 0;
    for (const auto& p : pieces) {
        std::vector<TDVec> c;
        for (int i : p) c.push_back(s.corners[i]);
        const TDVec n = NewellNormal(c);
        const double facing = n.x * s.front.x + n.y * s.front.y + n.z * s.front.z;
        EXPECT_GT(facing, 0) << "a piece looks away from the front";
        // The normal is twice the piece's area long. Lengths add up without sign, so a piece that
        // overlaps another or leaves the outline raises the total. Dart cut from (0, 0) to (4, 0)
        // would give 8 + 2 = 10 instead of 6, and the piece of 2 would face away.
        area += Length(n) / 2;
    }
    if (s.area > 0) {
        EXPECT_NEAR(area, s.area, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplitShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<TShape>& i) { return std::string(i.param.name); });

}  // namespace
