// keldorin-import on small files made here, each showing one thing a real file rarely shows
// clearly: a clip that travels forward, pictures that cannot be converted, bad command
// lines and bad input, and the face cutting on shapes with known answers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "anim/player.h"
#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/import_support.h"
#include "model/render.h"
#include "tools/import/polyfill.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A two-bone walker in Valve's SMD text: 10 units tall, z up, facing +x, its hips moving
// 2 units forward a tick for 9 ticks while the leg swings.
std::string Walker() {
    std::string s = "version 1\nnodes\n0 \"hips\" -1\n1 \"leg\" 0\nend\nskeleton\n";
    for (int t = 0; t < 10; ++t) {
        s += "time " + std::to_string(t) + "\n";
        s += "0 " + std::to_string(2.0 * t) + " 0 5 0 0 0\n";
        s += "1 0 0 -5 " + std::string(t % 2 ? "0.3" : "-0.3") + " 0 0\n";
    }
    s += "end\ntriangles\nskin\n0 0 -1 10 1 0 0 0 0\n0 0 1 10 1 0 0 0 0\n0 0 0 5 1 0 0 0 0\n"
         "skin\n1 0 -1 5 1 0 0 0 0\n1 0 1 5 1 0 0 0 0\n1 0 0 0 1 0 0 0 0\nend\n";
    return s;
}

// Blitz3D's chunked binary: a tag, a length, the content.
struct TB3D {
    std::string bytes;
    void Int(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void Float(float v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void Text(const std::string& t) { bytes += t + '\0'; }
    size_t Open(const char* tag) {
        bytes += tag;
        Int(0);
        return bytes.size();
    }
    void Close(size_t start) {
        const int32_t size = static_cast<int32_t>(bytes.size() - start);
        bytes.replace(start - 4, 4, reinterpret_cast<const char*>(&size), 4);
    }
    void Placement(float x, float y, float z) {
        for (float v : {x, y, z, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) Float(v);
    }
};

// A two-bone figure whose clip has `frames` frames while its keys run from 1 to frames + 1:
// the common export the library's check refuses ("mTime (N + 1) is larger than mDuration").
std::string OneKeyPastTheEnd(int frames) {
    TB3D b;
    const size_t file = b.Open("BB3D");
    b.Int(1);
    const size_t root = b.Open("NODE");
    b.Text("figure");
    b.Placement(0, 0, 0);
    const size_t mesh = b.Open("MESH");
    b.Int(-1);
    const size_t vrts = b.Open("VRTS");
    b.Int(0), b.Int(0), b.Int(0);
    const float corners[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 5, 0}, {-1, 5, 0}, {1, 5, 0}, {0, 10, 0}};
    for (const auto& c : corners) b.Float(c[0]), b.Float(c[1]), b.Float(c[2]);
    b.Close(vrts);
    const size_t tris = b.Open("TRIS");
    b.Int(-1);
    for (int i : {0, 1, 2, 3, 4, 5}) b.Int(i);
    b.Close(tris);
    b.Close(mesh);
    const size_t anim = b.Open("ANIM");
    b.Int(0), b.Int(frames), b.Float(25);
    b.Close(anim);
    for (int bone = 0; bone < 2; ++bone) {
        const size_t node = b.Open("NODE");
        b.Text(bone ? "chest" : "hips");
        b.Placement(0, bone ? 5.f : 0.f, 0);
        const size_t weights = b.Open("BONE");
        for (int v = 0; v < 3; ++v) b.Int(bone * 3 + v), b.Float(1);
        b.Close(weights);
        const size_t keys = b.Open("KEYS");
        b.Int(1);
        for (int f = 1; f <= frames + 1; ++f) b.Int(f), b.Float(0), b.Float(bone ? 5.f : 0.f), b.Float(0.5f * f);
        b.Close(keys);
        b.Close(node);
    }
    b.Close(root);
    b.Close(file);
    return b.bytes;
}

// These tests load the importer's output, so a GL context is set up once before the first of them;
// the suites further down load no mesh and go without.
class ImportFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(64, 64)); }
};

TEST_F(ImportFixture, ForwardTravelIsTakenOutAndReportedAsTheStride) {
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
    std::vector<double> centreY, legX;
    for (int k = 1; k <= 9; ++k) {
        PoseKeyFrame(m, k);
        double y = 0;
        for (const TVert& v : m.verts) y += v.y;
        centreY.push_back(y / double(m.verts.size()));
        legX.push_back(m.verts[3].x);  // the leg swings sideways (about the front axis)
    }
    for (int k = 1; k < 9; ++k) EXPECT_NEAR(centreY[k], centreY[0], 1e-5) << "key frame " << k + 1;
    for (int k = 1; k < 9; ++k) EXPECT_GT(std::fabs(legX[k] - legX[k - 1]), 1.0) << "the swing is kept";
}

TEST_F(ImportFixture, AClipWhoseLastKeyLiesPastItsDurationIsMendedWithAWarning) {
    TTempDir dir;
    Write(dir.path + "/walker.b3d", OneKeyPastTheEnd(9));
    const TRun run = RunImport("character " + dir.path + "/walker.b3d " + dir.path + "/out --up y --front z");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the model library's own check refused the file (Validation failed: "
                           "aiNodeAnim::mPositionKeys[9].mTime (10.00000) is larger than aiAnimation::mDuration (which is 9.00000)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1 clip lengthened to its last key"), std::string::npos) << run.err;
    // The refusal itself is said once, in the warning.
    EXPECT_EQ(run.err.find("model library says: Validation failed"), std::string::npos) << run.err;
    TModel m{};
    LoadMesh(dir.path + "/out/", "characteranimation.nft", m);
    LoadSkeleton(dir.path + "/out/", "characteranimation.nft", m);
    EXPECT_EQ(m.verts.size(), 6u);
}

TEST_F(ImportFixture, PicturesThatCannotBeConvertedAreNamedAndTheirFacesUntextured) {
    TTempDir dir;
    const std::string d = dir.path;
    Write(d + "/room.obj",
          "mtllib room.mtl\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
          "usemtl missing\nf 1/1/1 2/2/1 3/3/1\nusemtl broken\nf 1/1/1 3/3/1 4/4/1\n"
          "usemtl good\nf 1/1/1 2/2/1 4/4/1\n");
    Write(d + "/room.mtl", "newmtl missing\nmap_Kd nothere.png\nnewmtl broken\nmap_Kd broken.png\n"
                           "newmtl good\nmap_Kd good.ppm\n");
    Write(d + "/broken.png", "\x89PNG\r\n\x1a\nthis is no picture");
    std::string ppm = "P6\n5 3\n255\n";  // 5 wide: the BMP must be 4
    for (int i = 0; i < 15; ++i) ppm += std::string("\xc8\x64\x32", 3);
    Write(d + "/good.ppm", ppm);

    const TRun run = RunImport("room " + d + "/room.obj " + d + "/out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\"nothere.png\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"broken.png\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("good.ppm"), std::string::npos) << run.err;

    TModel m{};
    LoadMesh(d + "/out/", "model.nft", m);
    ASSERT_EQ(m.faces.size(), 3u);
    int textured = 0;
    for (const TPoligon& f : m.faces) {
        if (!f.textured) continue;
        ++textured;
        EXPECT_EQ(f.texName, "good.bmp");
    }
    EXPECT_EQ(textured, 1);
    const std::string bmp = Read(d + "/out/good.bmp");
    ASSERT_EQ(bmp.size(), 54u + 4 * 3 * 3);
    EXPECT_EQ(static_cast<unsigned char>(bmp[18]), 4);
    EXPECT_EQ(static_cast<unsigned char>(bmp[22]), 3);
    // One flat colour survives the resize: stored blue, green, red.
    EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 0x32);
    EXPECT_EQ(static_cast<unsigned char>(bmp[55]), 0x64);
    EXPECT_EQ(static_cast<unsigned char>(bmp[56]), 0xc8);
}

// A 4 x 1 picture in uncompressed 32-bit TGA (blue, green, red, alpha; bottom row first).
std::string Tga(const std::vector<std::array<unsigned char, 4>>& rgba) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(rgba.size());
    t[14] = 1;
    t[16] = 32;
    t[17] = 8;
    for (const auto& p : rgba) t += std::string{char(p[2]), char(p[1]), char(p[0]), char(p[3])};
    return t;
}

// A room of one textured square whose material names its picture as another tool wrote it.
void SquareNaming(const std::string& dir, const std::string& picture) {
    Write(dir + "/square.obj", "mtllib square.mtl\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                               "vt 0 1\nvn 0 0 1\nusemtl skin\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    Write(dir + "/square.mtl", "newmtl skin\nmap_Kd " + picture + "\n");
}

struct TPictureCase {
    const char* name;
    const char* named;  // as the material names it
    const char* where;  // where the file is, from the model's folder
    const char* args;
    unsigned char clear[3], half[3];  // the transparent and the half-transparent pixel as written
    bool warned;
};

void PrintTo(const TPictureCase& c, std::ostream* os) { *os << c.name; }

const TPictureCase kPictures[] = {
    // Pixels: opaque red, opaque red, clear, blue at alpha 128.
    {"BesideDefaultMatte", "skin.tga", "skin.tga", "", {204, 0, 51}, {101, 0, 153}, true},
    {"MatteGiven", "skin.tga", "skin.tga", "--matte 00ff00", {0, 255, 0}, {0, 127, 128}, true},
    {"MatteAsNumbers", "skin.tga", "skin.tga", "--matte 0,255,0", {0, 255, 0}, {0, 127, 128}, true},
    {"TexturesFolderAnyCase", "C:\\work\\Skin.TGA", "Textures/skin.tga", "", {204, 0, 51}, {101, 0, 153}, true},
    {"TexturesFolderAbove", "maps/skin.tga", "../textures/SKIN.tga", "", {204, 0, 51}, {101, 0, 153}, true},
};

class Pictures : public testing::TestWithParam<TPictureCase> {};

TEST_P(Pictures, AreFoundWhereToolsPutThemAndLaidOverAColourWhereClear) {
    const TPictureCase& c = GetParam();
    TTempDir dir;
    const std::string d = dir.path + "/model";
    fs::create_directories(d);
    SquareNaming(d, c.named);
    fs::create_directories(fs::path(d + "/" + c.where).parent_path());
    Write(d + "/" + c.where, Tga({{255, 0, 0, 255}, {255, 0, 0, 255}, {9, 9, 9, 0}, {0, 0, 255, 128}}));
    const TRun run = RunImport("room " + d + "/square.obj " + dir.path + "/out " + c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("not converted"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("has 2 transparent pixels of 4") != std::string::npos, c.warned) << run.err;
    std::string bmp;
    for (const auto& e : fs::directory_iterator(dir.path + "/out"))
        if (e.path().extension() == ".bmp") bmp = Read(e.path().string());
    ASSERT_EQ(bmp.size(), 54u + 4 * 3);
    for (int k = 0; k < 3; ++k) {  // stored blue, green, red
        EXPECT_NEAR(static_cast<unsigned char>(bmp[54 + 6 + 2 - k]), c.clear[k], 1) << "channel " << k;
        EXPECT_NEAR(static_cast<unsigned char>(bmp[54 + 9 + 2 - k]), c.half[k], 1) << "channel " << k;
    }
    EXPECT_EQ(static_cast<unsigned char>(bmp[54 + 2]), 255);
}

INSTANTIATE_TEST_SUITE_P(Files, Pictures, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<TPictureCase>& i) { return std::string(i.param.name); });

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

std::string Expand(std::string s, const std::string& d) {
    for (size_t at; (at = s.find("$D")) != std::string::npos;) s.replace(at, 2, d);
    for (size_t at; (at = s.find("$M")) != std::string::npos;) s.replace(at, 2, ModelPath(""));
    return s;
}

class BadInput : public testing::TestWithParam<TBadCase> {};

TEST_P(BadInput, FailsClearlyAndLeavesTheOldOutputWhole) {
    const TBadCase& c = GetParam();
    TTempDir dir;
    fs::create_directories(dir.path + "/out");
    const std::string old = dir.path + "/out/" + c.output;
    Write(old, "an earlier good file\n");
    Write(dir.path + "/noise.fbx", std::string(3000, '\x07'));
    const TRun run = RunImport(Expand(c.args, dir.path));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("keldorin-import: "), 0u) << run.err;
    EXPECT_TRUE(Read(old) == "an earlier good file\n") << "the earlier file was overwritten";
    for (const auto& e : fs::directory_iterator(dir.path + "/out"))
        EXPECT_EQ(e.path().filename().string(), c.output) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(CommandLines, BadInput, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<TBadCase>& i) { return std::string(i.param.name); });

// Runs the importer as a user without rights of their own where a test takes rights away
// (root would pass through every lock).
TRun RunImportUnprivileged(const std::string& args) {
    return RunImport(geteuid() == 0 ? "--help >/dev/null; setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                          std::string(KELDORIN_IMPORT) + "' " + args
                                    : args);
}

TEST(ImportOutput, ASuccessfulImportReplacesTheFolderWholeAndKeepsTheUsersFiles) {
    TTempDir dir;
    const std::string out = dir.path + "/out";
    ASSERT_EQ(RunImport("character " + ModelPath("X/Testwuson.X") + " " + out).status, 0);
    Write(out + "/notes.txt", "the user's own\n");
    // A reader that opened the earlier model holds it by this link: it keeps the old text.
    const std::string before = Read(out + "/characteranimation.nft");
    fs::create_hard_link(out + "/characteranimation.nft", dir.path + "/reader");
    const TRun run = RunImport("character " + ModelPath("X/Testwuson.X") + " " + out + " --height 20");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Read(dir.path + "/reader") == before) << "the earlier file was written over in place";
    EXPECT_FALSE(Read(out + "/characteranimation.nft") == before);
    EXPECT_EQ(Read(out + "/notes.txt"), "the user's own\n");
    EXPECT_NE(Read(out + "/import.txt").find("\nheight 20\n"), std::string::npos) << Read(out + "/import.txt");
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "out" || name == "reader") << "left beside the output: " << name;
    }
}

struct TLockCase {
    const char* name;
    const char* lockedMode;  // the mode of $D/locked, which holds the old output out/
    const char* outDir;
    const char* said;
};

void PrintTo(const TLockCase& c, std::ostream* os) { *os << c.name; }

const TLockCase kLocks[] = {
    // The parent of the output cannot be entered at all.
    {"FolderTheUserMayNotEnter", "0", "$D/locked/out", "cannot"},
    // The old output can be read but nothing can be made beside it.
    {"NoNewFolderBesideTheOld", "555", "$D/locked/out", "cannot make a folder beside"},
    // A file where a folder must be.
    {"AFileOnTheWay", "755", "$D/locked/out/characteranimation.nft/deeper", "cannot"},
    {"NameTooLong", "755", "$D/locked/LONGNAME", "cannot"},
};

class LockedOutput : public testing::TestWithParam<TLockCase> {};

TEST_P(LockedOutput, IsAMessageAndLeavesTheOldOutputExactlyAsItWas) {
    const TLockCase& c = GetParam();
    TTempDir dir;
    fs::permissions(dir.path, fs::perms(0755));
    const std::string out = dir.path + "/locked/out";
    fs::create_directories(out);
    Write(out + "/characteranimation.nft", "an earlier good file\n");
    fs::permissions(dir.path + "/locked", fs::perms(std::stoi(c.lockedMode, nullptr, 8)));
    std::string target = Expand(c.outDir, dir.path);
    const size_t at = target.find("LONGNAME");
    if (at != std::string::npos) target.replace(at, 8, std::string(300, 'n'));
    const TRun run = RunImportUnprivileged("character " + ModelPath("X/Testwuson.X") + " '" + target + "'");
    fs::permissions(dir.path + "/locked", fs::perms(0755));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
    EXPECT_EQ(Read(out + "/characteranimation.nft"), "an earlier good file\n");
    for (const auto& e : fs::directory_iterator(dir.path + "/locked"))
        EXPECT_EQ(e.path().filename().string(), "out") << "left behind";
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename().string(), "characteranimation.nft") << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Folders, LockedOutput, testing::ValuesIn(kLocks),
                         [](const testing::TestParamInfo<TLockCase>& i) { return std::string(i.param.name); });

TEST(ImportCommandLine, HelpPrintsTheUsageAndSucceeds) {
    for (const char* word : {"--help", "character --help", "room a.obj out --help", "-h"}) {
        const TRun run = RunImport(word);
        EXPECT_EQ(run.status, 0) << word;
        EXPECT_EQ(run.out.find("usage: keldorin-import character INPUT OUTDIR"), 0u) << word << ": " << run.out;
        EXPECT_NE(run.out.find("--texture FILE"), std::string::npos);
        // The frame the axes are named in, with the value for a figure facing Blender's +Y.
        EXPECT_NE(run.out.find("a figure made in Blender facing its +Y faces -z there (--front -z)"), std::string::npos);
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
}

// The library is run in a process of its own: whatever it does, the importer ends with a
// message and status 1, and the old output stays.
struct TGuardCase {
    const char* name;
    const char* input;  // a test model, or the text of a file made here
    const char* limits;
    const char* said;
};

void PrintTo(const TGuardCase& c, std::ostream* os) { *os << c.name; }

const TGuardCase kGuards[] = {
    {"Memory", "X/BCN_Epileptic.X", "--memory-limit 1", "the model library ran out of memory (1 MB) reading "},
    // A node list that never ends: the library's SMD reader loops for ever. A limit in a fraction of a
    // second is said as given. (A real file under a tiny limit is no test: on a busy machine the
    // importer may finish before the guard first looks at the clock.)
    {"EndlessLoop", "version 1\n\nnodes\n  0 \"TriangleTest0\"  -1\n", "--time-limit 1",
     "the model library gave up after 1 s reading "},
    {"FractionOfASecond", "version 1\n\nnodes\n  0 \"TriangleTest0\"  -1\n", "--time-limit 0.25",
     "the model library gave up after 0.25 s reading "},
};

class GuardedRead : public testing::TestWithParam<TGuardCase> {};

TEST_P(GuardedRead, EndsWithAMessageWhenTheLibraryRunsOver) {
    const TGuardCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator reports a failed allocation itself instead of the handler, and
    // with hardly any address space left it may hang in doing so (then the time limit ends it).
    if (std::string(c.name) == "Memory") GTEST_SKIP() << "the sanitizer ends a failed allocation its own way";
#endif
    TTempDir dir;
    const std::string out = dir.path + "/out";
    fs::create_directories(out);
    Write(out + "/characteranimation.nft", "an earlier good file\n");
    std::string input = ModelPath(c.input);
    if (std::string(c.input).find('\n') != std::string::npos) {
        input = dir.path + "/endless.smd";
        Write(input, c.input);
    }
    const TRun run = RunImport("character " + input + " " + out + " " + c.limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string("keldorin-import: ") + c.said + input), std::string::npos) << run.err;
    EXPECT_EQ(Read(out + "/characteranimation.nft"), "an earlier good file\n");
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_TRUE(e.path().filename() == "out" || e.path().filename() == "endless.smd") << e.path();
}

INSTANTIATE_TEST_SUITE_P(Limits, GuardedRead, testing::ValuesIn(kGuards),
                         [](const testing::TestParamInfo<TGuardCase>& i) { return std::string(i.param.name); });

TEST(GuardedReadOfClips, NamesTheFileOfTheClipsWhenThatOneHangs) {
    TTempDir dir;
    Write(dir.path + "/endless.smd", "version 1\n\nnodes\n  0 \"TriangleTest0\"  -1\n");
    const TRun run = RunImport(std::string("character ") + KELDORIN_BLENDER_EXPORTS + "/walker.glb " + dir.path +
                               "/out --anim " + dir.path + "/endless.smd --time-limit 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the model library gave up after 1 s reading " + dir.path + "/endless.smd"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir.path + "/out"));
}

// What the importer says about the Blender exports and the test models: each case one
// command line, the status and a part of what must be said on standard output or error.
struct TSayCase {
    const char* name;
    const char* args;  // $B is the Blender exports' folder, $M the test models, $D the test's
    int status;
    const char* out;  // part of standard output, or ""
    const char* err;  // part of standard error, or ""
};

void PrintTo(const TSayCase& c, std::ostream* os) { *os << c.name; }

const TSayCase kSay[] = {
    {"ClipsListedWithTheirOwnTiming", "$B/walker.glb", 0,
     "clip 0 \"Walk\": 1 s, keys from 0.04167 s to 1.042 s, 1000 ticks a second", ""},
    {"FbxClipByItsShortName", "$B/walker.fbx --clip walk", 0, "clip 0 of 1, \"Armature|Walk\": 1 s in the source", ""},
    {"ColladaClipByTheArmaturesName", "$B/walker.dae --clip Armature_Armature", 0, "clip 0 of 1, \"Armature_Armature\"", ""},
    {"ClipByIndex", "$B/walker.dae --clip 0", 0, "clip 0 of 1, \"Armature_Armature\"", ""},
    {"NearestClipName", "$B/walker.fbx --clip Wlak", 1, "", "no clip \"Wlak\" (did you mean \"Armature|Walk\"?)"},
    {"AxesSaidWithTheirReasons", "$B/walker_plus_y.glb", 0,
     "up +y (glTF is y up), front -z (the clip's root travels that way)", ""},
    {"ExtentsAfterTurning", "$B/walker.glb", 0, "tall (z); scaled by", ""},
    {"TravelFromTheSkinnedRoot", "$B/walker.fbx", 0, "travel taken out: that of \"hips\"", ""},
    {"RealWalkTooSlowForAnySize", "$B/walker.glb", 0, "it would need 31.8): only a run fits", ""},
    {"HeightAdvisedWithinTheLimits", "$B/dog.glb --height 10", 0, "--height 14.", ""},
    {"WalkGoingBackwards", "$B/walker_plus_y.glb --front +z", 0, "", "the walk goes backwards; --front -z"},
    {"LyingFigure", "$B/walker.glb --up z", 0, "", "longer than tall: right for a four-legged one; if it should "
                                                   "stand upright, --up"},
    {"SkinInOtherUnitsThanItsBones", "$B/walker_cm.dae", 0, "",
     "times the size of its skeleton as the bones' offsets bind it"},
    {"WeightsBeyondFour", "$B/walker.fbx", 0, "", "12 vertices have more than 4 weights; the smallest are left out, the largest of them 0.0254 of"},
    {"VertexAnimated", "$M/MD2/faerie.md2", 1, "", "no skeleton (its animation moves the vertices themselves"},
    {"VertexAnimatedStill", "$M/MD2/faerie.md2 --still", 0, "no clip", ""},
    {"ClipsFromAnotherFile", "$B/walker.glb --anim $B/walker.fbx", 0, "clip 0 of 1, \"Armature|Walk\": 1 s", ""},
    {"ClipsOfAnotherSkeleton", "$B/walker.glb --anim $M/X/Testwuson.X", 1, "", "move no node of this skeleton"},
    {"TextureGiven", "$B/walker.glb --texture $D/skin.tga", 0, "1 textures", ""},
    {"TextureMissing", "$B/walker.glb --texture $D/none.png", 1, "", "cannot use the picture"},
};

class Says : public testing::TestWithParam<TSayCase> {};

TEST_P(Says, WhatItFoundAndWhatItCannotDo) {
    const TSayCase& c = GetParam();
    TTempDir dir;
    Write(dir.path + "/skin.tga", Tga({{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}, {9, 9, 9, 255}}));
    std::string args = Expand(c.args, dir.path);
    for (size_t at; (at = args.find("$B")) != std::string::npos;) args.replace(at, 2, KELDORIN_BLENDER_EXPORTS);
    const std::string input = args.substr(0, args.find(' '));
    const TRun run = RunImport("character " + input + " " + dir.path + "/out" + args.substr(input.size()));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    if (c.status != 0) {
        EXPECT_FALSE(fs::exists(dir.path + "/out"));
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, Says, testing::ValuesIn(kSay),
                         [](const testing::TestParamInfo<TSayCase>& i) { return std::string(i.param.name); });

// The walker turned z up and written where no format states its axes (assimp's own binary,
// which our importer takes as y up by habit): up and front come from the walk itself.
TEST(ImportCharacterAxes, AreFoundFromTheWalkWhereTheFileStatesNone) {
    TTempDir dir;
    for (const char* name : {"walker.glb", "dog.glb"}) {
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(std::string(KELDORIN_BLENDER_EXPORTS) + "/" + name, 0);
        ASSERT_NE(read, nullptr);
        aiScene* scene = importer.GetOrphanedScene();
        aiMatrix4x4 turn;
        aiMatrix4x4::RotationX(static_cast<float>(M_PI / 2), turn);  // y up becomes z up, +z front becomes -y
        scene->mRootNode->mTransformation = turn * scene->mRootNode->mTransformation;
        const std::string file = dir.path + "/" + name + ".assbin";
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, "assbin", file), AI_SUCCESS) << exporter.GetErrorString();
        delete scene;
        const TRun run = RunImport("character " + file + " " + dir.path + "/out");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("up +z (found from the walk"), std::string::npos) << name << ": " << run.out;
        EXPECT_NE(run.out.find("front -y (the clip's root travels that way)"), std::string::npos) << name << ": " << run.out;
        TModel m{};
        LoadMesh(dir.path + "/out/", "characteranimation.nft", m);
        float lo[2], hi[2];
        PlanBox(m, lo, hi);
        // Standing (the biped narrow, the dog long) and not lying.
        EXPECT_LT(hi[1] - lo[1], std::string(name) == "dog.glb" ? 1.3f * m.height : 0.5f * m.height) << name;
    }
}

// An .md5anim of another name than its mesh (the library loads only NAME.md5anim by itself):
// the root of the cube's skeleton travels 20 units along x in 4 frames at 24 a second.
TEST(ImportCharacterClips, ComeFromAnAnimationFileGiven) {
    TTempDir dir;
    fs::copy_file(ModelPath("MD5/SimpleCube.md5mesh"), dir.path + "/cube.md5mesh");
    std::string anim = "MD5Version 10\ncommandline \"\"\n\nnumFrames 5\nnumJoints 3\nframeRate 24\n"
                       "numAnimatedComponents 1\n\nhierarchy {\n\"origin\" -1 1 0\n\"root\" 0 0 0\n\"joint1\" 1 0 0\n}\n\n"
                       "bounds {\n";
    for (int f = 0; f < 5; ++f) anim += "( -1 -1 -1 ) ( 1 1 40 )\n";
    anim += "}\n\nbaseframe {\n( 0 0 0 ) ( 0 0 0 )\n( 0 0 0 ) ( -0.5001951456 0.4998047054 -0.4998047054 )\n"
            "( 0.0249728262 0.0000019062 31.9803333282 ) ( -0.7071067691 0.0000000527 0.0000000105 )\n}\n\n";
    for (int f = 0; f < 5; ++f) anim += "frame " + std::to_string(f) + " {\n" + std::to_string(5 * f) + "\n}\n\n";
    Write(dir.path + "/walk.md5anim", anim);
    const TRun run = RunImport("character " + dir.path + "/cube.md5mesh " + dir.path + "/out --anim " + dir.path +
                               "/walk.md5anim");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("keys from 0 s to 0.1667 s, 24 ticks a second"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("up +z (the usual for md5mesh files; the walk, along x, agrees)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("front +x (the clip's root travels that way)"), std::string::npos) << run.out;
    // 20 units of the file at the scale the cube's height gives.
    EXPECT_NE(run.out.find("stride: 4.375 units a cycle"), std::string::npos) << run.out;
}

void StripMeshes(aiNode* n) {
    n->mNumMeshes = 0;
    for (unsigned i = 0; i < n->mNumChildren; ++i) StripMeshes(n->mChildren[i]);
}

// A glTF of animation alone, written by the library from one of the Blender exports, its
// positions keyed `units` times as far (a file in other units).
std::string AnimationOnly(const std::string& from, const std::string& to, float units) {
    Assimp::Importer importer;
    if (!importer.ReadFile(from, 0)) return "cannot read " + from;
    aiScene* scene = importer.GetOrphanedScene();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) delete scene->mMeshes[m];
    delete[] scene->mMeshes;
    scene->mMeshes = nullptr;
    scene->mNumMeshes = 0;
    StripMeshes(scene->mRootNode);
    scene->mFlags |= AI_SCENE_FLAGS_INCOMPLETE;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a)
        for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; ++c) {
            aiNodeAnim& ch = *scene->mAnimations[a]->mChannels[c];
            for (unsigned k = 0; k < ch.mNumPositionKeys; ++k) ch.mPositionKeys[k].mValue *= units;
        }
    Assimp::Exporter exporter;
    const bool ok = exporter.Export(scene, "glb2", to) == AI_SUCCESS;
    delete scene;
    return ok ? "" : exporter.GetErrorString();
}

TEST(ImportCharacterClips, ComeFromAFileOfAnimationOnlyAndSayWhenItsUnitsDiffer) {
    TTempDir dir;
    const std::string b = KELDORIN_BLENDER_EXPORTS;
    ASSERT_EQ(AnimationOnly(b + "/walker.glb", dir.path + "/same.glb", 1), "");
    ASSERT_EQ(AnimationOnly(b + "/walker.glb", dir.path + "/centimetres.glb", 100), "");
    const TRun same = RunImport("character " + b + "/walker.glb " + dir.path + "/out --anim " + dir.path + "/same.glb");
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("stride: 10.9 units a cycle"), std::string::npos) << same.out;
    EXPECT_EQ(same.err.find("times as far"), std::string::npos) << same.err;
    const TRun other = RunImport("character " + b + "/walker.glb " + dir.path + "/out --anim " + dir.path +
                                 "/centimetres.glb");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.err.find("place the bones 100 times as far as this skeleton does"), std::string::npos) << other.err;
}

// The walker's skin made 100 times larger in its own mesh space: neither the bones' offsets
// nor the nodes bring skin and skeleton together, and the import says so.
TEST(ImportCharacterSizes, ASkinNoPlacementFitsToItsBonesIsRefused) {
    TTempDir dir;
    Assimp::Importer importer;
    ASSERT_NE(importer.ReadFile(std::string(KELDORIN_BLENDER_EXPORTS) + "/walker.glb", 0), nullptr);
    aiScene* scene = importer.GetOrphanedScene();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) scene->mMeshes[m]->mVertices[v] *= 100.f;
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(scene, "glb2", dir.path + "/giant.glb"), AI_SUCCESS) << exporter.GetErrorString();
    delete scene;
    const TRun run = RunImport("character " + dir.path + "/giant.glb " + dir.path + "/out");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("times the size of its skeleton, and placed by its nodes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the file's bind pose does not fit its bones"), std::string::npos) << run.err;
}

TEST_F(ImportFixture, AGivenPictureSkinsTheMeshByItsOwnCoordinates) {
    TTempDir dir;
    Write(dir.path + "/skin.tga", Tga({{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}, {9, 9, 9, 255}}));
    const TRun run = RunImport(std::string("character ") + KELDORIN_BLENDER_EXPORTS + "/walker.glb " + dir.path +
                               "/out --texture " + dir.path + "/skin.tga");
    ASSERT_EQ(run.status, 0) << run.err;
    TModel m{};
    LoadMesh(dir.path + "/out/", "characteranimation.nft", m);
    ASSERT_FALSE(m.faces.empty());
    float lo = 1e9f, hi = -1e9f;
    for (const TPoligon& f : m.faces) {
        EXPECT_EQ(f.texName, "skin.bmp");
        for (int k = 0; k < f.count; ++k) lo = std::min(lo, f.texCoords[k][0]), hi = std::max(hi, f.texCoords[k][0]);
    }
    // The tubes' coordinates run once around each: u from 0 to 1.
    EXPECT_NEAR(lo, 0, 1e-6);
    EXPECT_NEAR(hi, 1, 1e-6);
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

TEST_P(SplitShapes, CoverTheShapeOnceWoundTowardTheFront) {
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
        area += Length(n) / 2;
    }
    if (s.area > 0) {
        EXPECT_NEAR(area, s.area, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplitShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<TShape>& i) { return std::string(i.param.name); });

}  // namespace
