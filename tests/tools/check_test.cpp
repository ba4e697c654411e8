// keldorin-check run as a user runs it, on a table of small broken files: each must be
// refused with exit status 1 and name its problem at the right line; the generated café
// and runner must pass clean, and a sound variant of each fixture must too.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "tests/support/bmp_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
    int status;
    std::string output;
};

TRun RunCheck(const std::string& args) {
    TRun run{-1, ""};
    FILE* pipe = popen((std::string(KELDORIN_CHECK) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

struct P3 {
    float x, y, z;
};

// A model file built line by line, so that each case knows the lines of what it planted.
struct TNft {
    std::vector<std::string> lines;
    size_t Add(const std::string& line) {
        lines.push_back(line);
        return lines.size();
    }
    // One face with its own vertex block; returns the line of its "face" keyword.
    size_t Face(const std::vector<P3>& corners, P3 normal, const std::string& tex = "NOTEXTURE", int node = -1) {
        Add("verts");
        Add(std::to_string(corners.size()));
        for (const P3& c : corners) {
            Add(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
            if (node < 0) Add("0");
            else Add("1"), Add(std::to_string(node) + " 1");
        }
        size_t at = Add("face");
        Add(tex);
        Add(std::to_string(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) Add(std::to_string(i));
        for (size_t i = 0; i < corners.size(); ++i)
            Add(std::to_string(normal.x) + " " + std::to_string(normal.y) + " " + std::to_string(normal.z));
        if (tex != "NOTEXTURE")
            for (size_t i = 0; i < corners.size(); ++i) Add(std::to_string(i & 1) + " " + std::to_string(i >> 1));
        return at;
    }
    // A level rectangle facing up (counter-clockwise from above) or down.
    size_t Flat(float x0, float x1, float y0, float y1, float z, bool up = true, const std::string& tex = "NOTEXTURE") {
        if (up) return Face({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 0, 1}, tex);
        return Face({{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}, {0, 0, -1}, tex);
    }
    // The four sides of a box standing from z0 to z1, facing out; returns the first side's line.
    size_t Sides(float x0, float x1, float y0, float y1, float z0, float z1) {
        size_t first = Face({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0});
        Face({{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}, {-1, 0, 0});
        Face({{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}, {0, 1, 0});
        Face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0});
        return first;
    }
    // The same four sides facing into the box.
    size_t InwardSides(float x0, float x1, float y0, float y1, float z0, float z1) {
        size_t first = Face({{x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {x1, y0, z0}}, {-1, 0, 0});
        Face({{x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}}, {1, 0, 0});
        Face({{x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}}, {0, -1, 0});
        Face({{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}, {0, 1, 0});
        return first;
    }
    void Write(const fs::path& path) const {
        std::ofstream out(path);
        for (const std::string& l : lines) out << l << "\n";
    }
};

// The sound room every case starts from: a floor at z = 0 from y -100 to 100, which puts the
// capture levels 22.2 apart (-93, ..., -4.1, 18.1, 40.3, ...): on the floor the layer at 18.1
// sees from 17.1 down.
void Floor(TNft& f) {
    f.Flat(-20, 20, -100, 0, 0);
    f.Flat(-20, 20, 0, 100, 0);
}

// A small sound character: one root node carrying a single upright quad 14 tall, with
// `frames` key frames; the bind pose at `bind` (the identity at the origin).
size_t Character(TNft& f, int frames, P3 bind = {0, 0, 0}, float height = 14, size_t* nodeLine = nullptr) {
    f.Face({{-2, 0, 0}, {2, 0, 0}, {2, 0, height}, {-2, 0, height}}, {0, -1, 0}, "NOTEXTURE", 0);
    f.Add("action");
    f.Add("run");
    f.Add("8");
    size_t countLine = f.Add(std::to_string(frames));
    f.Add("1");
    f.Add("nodes");
    size_t node = f.Add("0 root -1");
    if (nodeLine) *nodeLine = node;
    f.Add("frame");
    for (int k = 0; k < frames; ++k) {
        P3 p = k == 0 ? bind : P3{0, 0, 0};
        f.Add("0 " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " 0 0 0");
        f.Add("-- end of frame");
        f.Add("");
    }
    return countLine;
}

// A small walker that walks the program's way: 14 tall, z up, facing -y, its feet at z = 0.
// Hips (root, at 7), two legs swinging about x from the hips, two feet nodes and a head node
// give the skeleton the figure's extent; the vertices are weighted to skin nodes whose bind
// world is the identity. In walk frame k the legs swing by +-0.5 rad at the phase of k and the
// leg moving forward is lifted by 1.5, so the lowest foot is the planted one and moves back.
struct TWalkerFault {
    bool backwards = false;  // the legs swing the other way: it walks toward +y
    bool sideways = false;   // they swing about y: it walks toward +x
    int turn = 0;            // the whole figure turned about x by turn x 90 degrees
    float travel = 0;        // the root moves along -y by this much per walk frame
    float rise = 0;          // the root stands this much higher in the walk frames
    float skinScale = 1;     // the vertices (not the skeleton) scaled by this
};

struct TWalkerLines {
    size_t frame;  // the "frame" keyword of action 0
    size_t node;   // the first node
};

TWalkerLines Walker(TNft& f, const TWalkerFault& fault = {}) {
    const double turn = fault.turn * 3.14159265358979 / 2;
    const auto place = [&](P3 p) {  // the figure turned about x, as its vertices are
        const double c = std::cos(turn), s = std::sin(turn);
        return P3{p.x * fault.skinScale, static_cast<float>((p.y * c - p.z * s) * fault.skinScale),
                  static_cast<float>((p.y * s + p.z * c) * fault.skinScale)};
    };
    const P3 facing = place({0, -1, 0});
    f.Face({place({-1, 0, 7}), place({1, 0, 7}), place({1, 0, 14}), place({-1, 0, 14})}, facing, "NOTEXTURE", 6);
    f.Face({place({-1.5f, 0, 0}), place({-0.5f, 0, 0}), place({-0.5f, 0, 7}), place({-1.5f, 0, 7})}, facing, "NOTEXTURE", 7);
    f.Face({place({0.5f, 0, 0}), place({1.5f, 0, 0}), place({1.5f, 0, 7}), place({0.5f, 0, 7})}, facing, "NOTEXTURE", 8);
    f.Add("action");
    f.Add("walk");
    f.Add("8");
    f.Add("10");
    f.Add("9");
    f.Add("nodes");
    TWalkerLines lines{0, f.Add("0 hips -1")};
    for (const char* n : {"1 legL 0", "2 legR 0", "3 footL 1", "4 footR 2", "5 head 0", "6 skinHips 0", "7 skinLegL 1",
                          "8 skinLegR 2"})
        f.Add(n);
    lines.frame = f.Add("frame");
    const auto node = [&](int i, double x, double y, double z, double rx, double ry) {
        f.Add(std::to_string(i) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " +
              std::to_string(rx) + " " + std::to_string(ry) + " 0");
    };
    for (int k = 0; k < 10; ++k) {
        const double phase = 2 * 3.14159265358979 * (k - 1) / 9;
        const double swing = k == 0 ? 0 : (fault.backwards ? -0.5 : 0.5) * std::sin(phase);
        // The lift keeps to the phase: swung the other way, the lifted foot is the one moving back.
        const double forwardL = k == 0 ? 0 : std::cos(phase);
        const double liftL = forwardL < 0 ? 1.5 : 0, liftR = k > 0 && forwardL > 0 ? 1.5 : 0;
        const double y = k == 0 ? 0 : -fault.travel * (k - 1), z = 7 + (k == 0 ? 0 : fault.rise);
        // The root carries the figure's turn, so the rest of the skeleton turns with it.
        const double c = std::cos(turn), s = std::sin(turn);
        f.Add("0 0 " + std::to_string(y * c - z * s) + " " + std::to_string(y * s + z * c) + " " + std::to_string(turn) + " 0 0");
        node(1, -1, 0, liftL, fault.sideways ? 0 : swing, fault.sideways ? swing : 0);
        node(2, 1, 0, liftR, fault.sideways ? 0 : -swing, fault.sideways ? -swing : 0);
        node(3, 0, 0, -7, 0, 0);
        node(4, 0, 0, -7, 0, 0);
        node(5, 0, 0, 7, 0, 0);
        // Each skin node undoes its parent's bind world (the turn is the root's only rotation).
        f.Add("6 0 0 -7 " + std::to_string(-turn) + " 0 0");
        node(7, 1, 0, -7, 0, 0);
        node(8, -1, 0, -7, 0, 0);
        f.Add("# end of key frame " + std::to_string(k));  // the two closing lines of a key frame
        f.Add("#");
    }
    return lines;
}

// A picture of zero pixels, whole as far as its header says, with the header size and depth asked.
void WriteBmp(const fs::path& path, int width, int height, uint32_t infoSize, uint16_t bits) {
    TBmpHeader h{width, height};
    h.infoSize = h.infoBytes = infoSize;
    h.offBits = 14 + infoSize;
    h.bits = bits;
    const std::string b = BmpBytes(h, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0));
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

struct TExpect {
    size_t line;       // 0: a problem of the whole file
    std::string text;  // a piece of its message
};

struct TCase {
    const char* name;
    const char* option;
    // Builds the broken file in dir/model.nft (and its textures) and says what must be named.
    std::function<std::vector<TExpect>(TNft&, const fs::path&)> build;
};

class CheckerTest : public testing::Test {
protected:
    void SetUp() override {
        dir = FreshDir();
    }
    fs::path dir;
};

const TCase kCases[] = {
    {"FaceOutsideTheSquare", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(20, 160, -10, 10, 0), "outside the captured square"}};
     }},
    {"NoFloorUnderTheStart", "--room", [](TNft& f, const fs::path&) {
         f.Flat(-20, -5, -100, 100, 0);
         f.Flat(5, 20, -100, 100, 0);
         return std::vector<TExpect>{{0, "no floor under the start point"}};
     }},
    {"StartFloorFarFromZero", "--room", [](TNft& f, const fs::path&) {
         f.Flat(-20, 20, -100, 0, 0);
         return std::vector<TExpect>{{f.Flat(-20, 20, 0, 100, -30), "far from z = 0"}};
     }},
    {"CeilingBetweenLevels", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(-20, 20, 40, 100, 16, false), "between capture levels"}};
     }},
    {"PillarOnContinuousFloor", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Sides(10, 14, 10, 14, 0, 30), "not seen by the capture"}};
     }},
    {"ClockwiseFloor", "--room", [](TNft& f, const fs::path&) {
         f.Flat(-20, 20, -100, 0, 0);
         return std::vector<TExpect>{
             {f.Face({{-20, 0, 0}, {-20, 100, 0}, {20, 100, 0}, {20, 0, 0}}, {0, 0, 1}), "clockwise floor"}};
     }},
    {"MissingTexture", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "wood.bmp") + 1, "BMP3:"}};
     }},
    {"PngRenamedToBmp", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         std::vector<uint8_t> rgb(6 * 5 * 3, 128);
         stbi_write_png((d / "wood.bmp").c_str(), 6, 5, 3, rgb.data(), 6 * 3);
         // Six pixels wide: the fix also makes the width a multiple of 4.
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "wood.bmp") + 1, "is a PNG picture"},
                                     {f.lines.size() - 12 - 1, "-resize 8x5! BMP3:"}};
     }},
    // The checker itself must not stop on these (it ended with an uncaught exception).
    {"EmptyTextureLine", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "") + 1, "the texture line is empty"}};
     }},
    {"TextureNamesAFolder", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         fs::create_directories(d / "wood");
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "wood") + 1, "names a folder"}};
     }},
    {"BmpWithLongHeader", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         WriteBmp(d / "wood.bmp", 8, 8, 124, 24);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "wood.bmp") + 1, "information header of 124"}};
     }},
    {"BmpOf32Bits", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         WriteBmp(d / "wood.bmp", 8, 8, 40, 32);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "wood.bmp") + 1, "32 bits per pixel"}};
     }},
    {"EveryNumberThatDoesNotConvert", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         f.Flat(-5, 5, -5, 5, 20);
         f.lines[2] = "-20 -1OO 0";         // the first vertex of the first floor
         f.lines[f.lines.size() - 1] = "0 0 up";  // the last normal of the last face
         return std::vector<TExpect>{{3, "'-1OO' is not a valid floating point value"},
                                     {f.lines.size(), "'up' is not a valid floating point value"}};
     }},
    {"CornerCountAndIndex", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         size_t a = f.Flat(-5, 5, -5, 5, 20);
         f.lines[a + 1] = "5";              // corner count of the face
         size_t b = f.Flat(-5, 5, -5, 5, 30);
         f.lines[b + 3] = "7";              // its second corner
         return std::vector<TExpect>{{a + 2, "5 corners"}, {b + 4, "corner vertex 7 ("}};
     }},
    {"CutShortInsideAFace", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         size_t at = f.Flat(-5, 5, -5, 5, 20);
         f.lines.resize(at + 4);
         return std::vector<TExpect>{{at, "the file ends inside this face section"}};
     }},
    {"TextureNamedLikeAKeyword", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 20, true, "frame") + 1, "'frame' alone on a data line"}};
     }},
    {"WalksBackwards", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.backwards = true;
         const size_t at = Walker(f, fault).frame;
         return std::vector<TExpect>{{at, "walks backwards"}, {at, "--front AXIS"}};
     }},
    {"WalksSideways", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.sideways = true;
         return std::vector<TExpect>{{Walker(f, fault).frame, "walks sideways: its feet swing raised toward +x and move back on the ground, so it faces +x"}};
     }},
    {"LyingOnItsSide", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.turn = 1;
         const size_t at = Walker(f, fault).frame;
         return std::vector<TExpect>{{at, "lies on its side"}, {at, "--up AXIS"}};
     }},
    {"StandingOnItsHead", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.turn = 2;
         return std::vector<TExpect>{{Walker(f, fault).frame, "stands on its head"}};
     }},
    {"TravelLeftIn", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.travel = 1.5f;  // 12 units over the cycle, 86% of the height
         return std::vector<TExpect>{{Walker(f, fault).frame, "travel left in the walk"}};
     }},
    {"SkinAHundredTimesItsSkeleton", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.skinScale = 100;
         const size_t at = Walker(f, fault).node;
         return std::vector<TExpect>{{at, "times the size of its skeleton"}, {at, "--height 14"}};
     }},
    {"FeetAboveTheGroundInTheWalk", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.rise = 4;
         return std::vector<TExpect>{{Walker(f, fault).frame, "units above the ground"}};
     }},
    {"FeetBelowTheGroundInTheWalk", "--character", [](TNft& f, const fs::path&) {
         TWalkerFault fault;
         fault.rise = -3;
         return std::vector<TExpect>{{Walker(f, fault).frame, "units below the ground"}};
     }},
    {"StartOnARoof", "--room", [](TNft& f, const fs::path&) {
         f.Flat(-20, 20, -100, 100, -20);
         const size_t roof = f.Flat(-10, 10, -10, 10, 0);
         return std::vector<TExpect>{{roof, "the start is on a roof, a table or a shelf"}, {roof, "--start X Y Z"}};
     }},
    {"CeilingOverTheStart", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         return std::vector<TExpect>{{f.Flat(-5, 5, -5, 5, 10, false), "a ceiling over the start"}};
     }},
    {"ScaleOfATinyCharacter", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         std::ofstream(d / "import.txt") << "kind room\nsource plan.dxf\nunits m\nscale 1000\nstart 0 0 0\n";
         return std::vector<TExpect>{{0, "makes our character 0.014 m tall"}, {0, "--units m"}};
     }},
    {"ScaleOfAGiant", "--room", [](TNft& f, const fs::path& d) {
         Floor(f);
         std::ofstream(d / "import.txt") << "kind room\nunits cm\nscale 0.0078\nmetres_per_character 17.9\n";
         return std::vector<TExpect>{{0, "makes our character 17.9 m tall"}};
     }},
    {"WallsLookingOutwards", "--room", [](TNft& f, const fs::path&) {
         Floor(f);
         const size_t east = f.Sides(-15, 15, -15, 15, 0, 30);  // facing out of the box the start is in
         return std::vector<TExpect>{{east, "the walls look outwards"}, {east, "--two-sided"}};
     }},
    {"FewKeyFrames", "--character", [](TNft& f, const fs::path&) {
         return std::vector<TExpect>{{Character(f, 3), "action 0 has 3 key frames"}};
     }},
    {"SkinNotReproducible", "--character", [](TNft& f, const fs::path&) {
         size_t node = 0;
         Character(f, 10, {0, 0, 1}, 14, &node);
         return std::vector<TExpect>{{node, "bind-pose world matrix is not the identity"}};
     }},
    {"CharacterFarFromScale", "--character", [](TNft& f, const fs::path&) {
         Character(f, 10, {0, 0, 0}, 140);
         return std::vector<TExpect>{{0, "units tall"}};
     }},
    {"WeightOutsideTheSkeleton", "--character", [](TNft& f, const fs::path&) {
         Character(f, 10);
         f.lines[4] = "3 1";  // the second corner's weight
         return std::vector<TExpect>{{5, "weight names node 3"}};
     }},
};

TEST_F(CheckerTest, EachBrokenFileIsNamedAtItsLine) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::path caseDir = dir / c.name;
        fs::create_directories(caseDir);
        TNft file;
        std::vector<TExpect> expected = c.build(file, caseDir);
        file.Write(caseDir / "model.nft");
        const std::string path = (caseDir / "model.nft").string();
        TRun run = RunCheck(path + " " + c.option);
        EXPECT_EQ(run.status, 1) << run.output;
        for (const TExpect& e : expected) {
            const std::string where = e.line > 0 ? path + ":" + std::to_string(e.line) + ": " : path + ": ";
            bool found = false;
            size_t from = 0;
            while (!found && (from = run.output.find(where, from)) != std::string::npos) {
                size_t end = run.output.find('\n', from);
                found = run.output.substr(from, end - from).find(e.text) != std::string::npos;
                from = end;
            }
            EXPECT_TRUE(found) << "wanted \"" << e.text << "\" at " << where << "\n" << run.output;
        }
    }
}

// The sound fixtures pass, so every row above fails for what it planted and nothing else:
// the floor, the same floor with a pillar that carries a cap its layer sees, and the
// character with 10 key frames and an identity bind pose.
TEST_F(CheckerTest, SoundFixturesPass) {
    TNft room;
    Floor(room);
    room.Sides(10, 14, 10, 14, 0, 30);
    room.Flat(10, 14, 10, 14, 12);
    room.Write(dir / "room.nft");
    TRun run = RunCheck((dir / "room.nft").string() + " --room");
    EXPECT_EQ(run.status, 0) << run.output;

    // A box room facing in, around the start, with its floor inside it and a scale that makes
    // our character a 1.8 m person.
    TNft walled;
    walled.Flat(-15, 15, -15, 15, 0);
    walled.InwardSides(-15, 15, -15, 15, 0, 30);
    fs::create_directories(dir / "walled");
    walled.Write(dir / "walled" / "model.nft");
    std::ofstream(dir / "walled" / "import.txt") << "kind room\nunits m\nscale 7.78\nmetres_per_character 1.8\n";
    run = RunCheck((dir / "walled" / "model.nft").string() + " --room");
    EXPECT_EQ(run.status, 0) << run.output;

    // The outward box again, written both ways as --two-sided writes it: the inner side is seen.
    TNft doubled;
    doubled.Flat(-15, 15, -15, 15, 0);
    doubled.Sides(-15, 15, -15, 15, 0, 30);
    doubled.InwardSides(-15, 15, -15, 15, 0, 30);
    doubled.Write(dir / "doubled.nft");
    run = RunCheck((dir / "doubled.nft").string() + " --room");
    EXPECT_EQ(run.status, 0) << run.output;

    // A thick outer wall standing on the floor's edge, the floor under its inner half: the
    // walker is stopped where the floor ends, within the wall.
    TNft edge;
    Floor(edge);
    edge.Sides(19, 21, -100, 100, 0, 30);
    edge.Write(dir / "edge.nft");
    run = RunCheck((dir / "edge.nft").string() + " --room");
    EXPECT_EQ(run.status, 0) << run.output;

    // A floor modelled from below, its face looking down: the capture sees it, the walker stands
    // on it; it is not a ceiling over the start.
    TNft under;
    under.Flat(-20, 20, -100, 100, 0, false);
    under.Write(dir / "under.nft");
    run = RunCheck((dir / "under.nft").string() + " --room");
    EXPECT_EQ(run.status, 0) << run.output;

    TNft walker;
    Walker(walker);
    walker.Write(dir / "walker.nft");
    run = RunCheck((dir / "walker.nft").string());
    EXPECT_EQ(run.status, 0) << run.output;

    TNft runner;
    Character(runner, 10);
    runner.Write(dir / "runner.nft");
    run = RunCheck((dir / "runner.nft").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("character"), std::string::npos) << "a file with an action is taken as a character";
}

TEST_F(CheckerTest, GeneratedCafeAndRunnerPassClean) {
    for (const char* file : {"/kafe/model.nft", "/models/characteranimation.nft"}) {
        TRun run = RunCheck(std::string(KELDORIN_RUN_DIR) + file);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(": 0 problems"), std::string::npos) << run.output;
    }
}

TEST_F(CheckerTest, HelpSaysWhatIsChecked) {
    TRun run = RunCheck("--help");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* part : {"usage: keldorin-check FILE.nft", "walking", "travel left in", "import.txt", "outwards"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
}

TEST_F(CheckerTest, AFileThatCannotBeReadIsNoVerdict) {
    TRun run = RunCheck((dir / "absent.nft").string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cannot open"), std::string::npos) << run.output;
}

}  // namespace
