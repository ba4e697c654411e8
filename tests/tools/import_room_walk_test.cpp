// Rooms a person can walk in: small buildings the test writes with the library's exporters
// (glTF, COLLADA, OBJ), imported by the real keldorin-import and then met as the program
// meets them: read by our mesh reader, captured by the program's own CaptureRoom in the
// offscreen context and walked by its CollideHeightField. Each room shows one situation of
// a user's file (two-sided walls, no floor face, a far helper object, centimetres, a low
// ceiling) with what the import must print, the faces it writes (both windings), where the
// start ends up, the scale, the capture levels, and that the walker finds a floor under the
// start and is stopped at the walls; the walls are also drawn from inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/opengl.h"
#include "model/render.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/import_support.h"
#include "tests/tools/roomfiles.h"
#include "tools/assetgen/bmpwriter.h"
#include "tools/import/roomwalk.h"

namespace {

constexpr float kPerMetre = 14 / 1.8f;

// The materials every test room uses.
enum { kFloor, kWall, kRoof, kOneSidedWall, kCone };

TTestRoom Materials() {
    TTestRoom r;
    r.materials = {{"Floor", {0.8f, 0.6f, 0.4f}, false},
                   {"Wall", {0.9f, 0.9f, 0.85f}, true},
                   {"Roof", {0.6f, 0.2f, 0.1f}, true},
                   {"PlainWall", {0.5f, 0.5f, 0.6f}, false},
                   {"Cone", {1, 1, 0.5f}, false}};
    return r;
}

// An 8 x 6 m house, 3 m tall, of `unit` file units a metre.
TTestRoom House(float unit, int wallMaterial, bool floor) {
    TTestRoom r = Materials();
    if (floor) r.parts.push_back({"Floor", kFloor, {Flat(-4 * unit, 4 * unit, -3 * unit, 3 * unit, 0, true)}});
    r.parts.push_back({"Walls", wallMaterial, Walls(4 * unit, 3 * unit, 0, 3 * unit)});
    r.parts.push_back({"Roof", kRoof, {Flat(-4 * unit, 4 * unit, -3 * unit, 3 * unit, 3 * unit, true)}});
    return r;
}

TTestRoom ClosedHouse() { return House(1, kWall, true); }
TTestRoom PlainHouse() { return House(1, kOneSidedWall, true); }
TTestRoom CentimetreHouse() { return House(100, kWall, true); }

// The house without its floor, on a yard that leaves its footprint open.
TTestRoom HouseOnYard() {
    TTestRoom r = House(1, kWall, false);
    r.parts.push_back({"Yard", kFloor, Yard(4, 3, 10, 0)});
    return r;
}

// Walls and a roof, nothing else.
TTestRoom Shell() { return House(1, kWall, false); }

// The house with a light's cones, 200 m long, 150 m off on either side.
TTestRoom HouseWithCones() {
    TTestRoom r = House(1, kWall, true);
    for (const float x : {150.0f, -150.0f}) {
        TQuad side{{{x, 0, -20}, {x, 0, 20}, {x, 200, 1}, {x, 200, -1}}};
        if (x < 0) std::swap(side.p[1], side.p[3]);
        r.parts.push_back({x > 0 ? "LightCone" : "LightCone.001", kCone, {side}});
    }
    return r;
}

// A 30 x 30 m hall with a ceiling 15 of our units (1.93 m) over its floor, facing down.
TTestRoom LowHall() {
    TTestRoom r = Materials();
    const float c = 15 / kPerMetre;
    r.parts.push_back({"Floor", kFloor, {Flat(-15, 15, -15, 15, 0, true)}});
    r.parts.push_back({"Walls", kWall, Walls(15, 15, 0, 3)});
    r.parts.push_back({"Ceiling", kFloor, {Flat(-15, 15, -15, 15, c, false)}});
    return r;
}

struct TWalkCase {
    const char* name;
    std::function<TTestRoom()> room;
    const char* format;  // the exporter's id
    const char* ext;
    const char* args;
    std::vector<const char*> says;     // in what the import prints
    std::vector<const char*> silent;   // never printed
    size_t faces, doubled;
    aiVector3D start;                  // the file's point at (0, 0, 0)
    double scale;                      // 0: not checked
    float ground;                      // what the walker finds at the start
    float wallX;                       // a walker here (y = 0) is pushed back toward x = 0; 0: none checked
    bool seenFromInside;               // the walls around the start face it
    const char* committed = nullptr;   // a file of the Blender room instead of a built one
    const char* units = nullptr;       // the unit import.txt records, when not plain from the case
};

void PrintTo(const TWalkCase& c, std::ostream* os) { *os << c.name; }

// glTF's exporter writes triangles (two a quad); COLLADA's and OBJ's keep the quads but
// mark no material two-sided.
const TWalkCase kWalks[] = {
    {"ClosedHouse", ClosedHouse, "gltf2", "gltf", "--units m --fit",
     {"two-sided: 10 faces doubled, written both ways (10 marked two-sided in the file)",
      "(file in m): the character is 1.8 m tall here", "lies 0 above the room's lowest upward face",
      "level 5 at 9.59: floor at 0.00"},
     {"warning:", "note:"}, 22, 10, {0, 0, 0}, 14 / 1.8, 1, 4 * kPerMetre - 2, true},
    {"PlainWallsOneSided", PlainHouse, "gltf2", "gltf", "--units m --fit",
     {"two-sided: 2 faces doubled, written both ways (2 marked two-sided in the file)"}, {"warning:", "note:"}, 14, 2,
     {0, 0, 0}, 14 / 1.8, 1, 4 * kPerMetre - 2, false},
    {"PlainWallsTwoSidedOption", PlainHouse, "gltf2", "gltf", "--units m --fit --two-sided",
     {"two-sided: 12 faces doubled, written both ways (2 marked two-sided in the file, the rest by --two-sided)"},
     {"warning:", "note:"}, 24, 12, {0, 0, 0}, 14 / 1.8, 1, 4 * kPerMetre - 2, true},
    {"ColladaOneSidedHint", ClosedHouse, "collada", "dae", "--units m --fit",
     {"one-sided: no face is marked two-sided; --two-sided writes every face both ways"}, {"warning:", "note:"}, 6, 0,
     {0, 0, 0}, 14 / 1.8, 1, 4 * kPerMetre - 2, false},
    {"NoFloorStartsOnTheRoof", HouseOnYard, "collada", "dae", "--units m --fit --two-sided",
     {"two-sided: 9 faces doubled", "on the floor --fit found under the plan's middle",
      "the file's point (0, 3, 0) is at (0, 0, 0)", "lies 23.33 above the room's lowest upward face",
      "warning: the start stands on a face that has faces below it, down to z = -23.33 (a roof, a table or an upper "
      "storey?); --start X Y Z puts the start where you mean it (--start -3.33333 0 -5.33333 is on the room's lowest "
      "floor)"},
     {"note:"}, 18, 9, {0, 3, 0}, 14 / 1.8, 0, 0, false},
    {"WallsAndRoofOnly", Shell, "gltf2", "gltf", "--units m --fit",
     {"warning: the start stands on a face that has faces below it, down to z = -23.33 (a roof, a table or an upper "
      "storey?); --start X Y Z puts the start where you mean it\n"},
     {"note:", "is on the room's lowest floor"}, 20, 10, {0, 3, 0}, 14 / 1.8, 0, 0, false},
    {"NoFloorSuggestedStart", HouseOnYard, "collada", "dae", "--units m --start -3.33333 0 -5.33333 --two-sided",
     {"it lies 0 above"}, {"warning:", "note:"}, 18, 9, {-3.33333f, 0, -5.33333f}, 14 / 1.8, 1, 0, false},
    {"NoFloorStartGiven", HouseOnYard, "collada", "dae", "--units m --start 7 0 0 --two-sided",
     {"the file's point (7, 0, 0) is at (0, 0, 0); it lies 0 above"}, {"warning:", "note:"}, 18, 9, {7, 0, 0},
     14 / 1.8, 1, -3 * kPerMetre + 2, false},
    {"FarHelpersSetTheFit", HouseWithCones, "gltf2", "gltf", "--fit",
     {"\"LightCone\": 0 x 40 x 200, 2 faces",
      "warning: \"LightCone\", \"LightCone.001\" are 25 times the size of any other part and set the room's extent; "
      "--drop \"LightCone\" --drop \"LightCone.001\" leaves them out",
      "the character is 14.2 m tall here", "warning: a 14.2 m person is a giant"},
     {"note:"}, 26, 10, {0, 0, 0}, 148 / 150.0, 0, 0, false},
    {"FarHelperOneLeft", HouseWithCones, "gltf2", "gltf", "--units m --fit --drop LightCone.001",
     {"warning: \"LightCone\" is 25 times the size of any other part and sets the room's extent; --drop \"LightCone\" "
      "leaves it out",
      "note: no floor under the start point (0, 0)", "no face looks up under it (--start -1.33334 0 1 is on the "
      "room's lowest floor)"},
     {}, 24, 10, {73, 0, 0}, 14 / 1.8, 0, 0, false},
    {"FarHelpersDropped", HouseWithCones, "gltf2", "gltf", "--units m --fit --drop LightCone --drop LightCone.001",
     {"\"LightCone\": 0 x 40 x 200, 2 faces (dropped)", "the character is 1.8 m tall here"}, {"warning:", "note:"}, 22,
     10, {0, 0, 0}, 14 / 1.8, 1, 4 * kPerMetre - 2, true},
    {"CentimetresGiven", CentimetreHouse, "obj", "obj", "--units cm --fit",
     {"(file in cm): the character is 1.8 m tall here"}, {"warning:", "note:"}, 6, 0, {0, 0, 0}, 0.14 / 1.8, 1,
     4 * kPerMetre - 2, false},
    {"CentimetresUnknown", CentimetreHouse, "obj", "obj", "",
     {"the file's unit is not known: --units m|cm|in|ft", "note: the room spans x -400.0 to 400.0",
      "try --fit, --units or --scale"},
     {"warning:"}, 6, 0, {0, 0, 0}, 1, 0, 0, false},
    {"LowCeilingSeenAsGround", LowHall, "gltf2", "gltf", "--units m --fit",
     {"level 5 at 19.96: floor at 0.00",
      "warning: the level at 19.96 that serves the floor at 0.00 also sees the surface at 15.00 over it (a ceiling or a "
      "gallery), which the walker takes for ground; --level 12 puts a level between"},
     {"note:"}, 20, 8, {0, 0, 0}, 14 / 1.8, 16, 0, false},
    {"LowCeilingTwoLevels", LowHall, "gltf2", "gltf", "--units m --fit --level 12 --level 60",
     {"with the two level guides", "at 12.00: floor at 0.00", "at 60.00:"}, {"warning:", "note:"}, 20, 8, {0, 0, 0},
     14 / 1.8, 1, 15 * kPerMetre - 2, false},
    {"LowCeilingLevelGuides", LowHall, "gltf2", "gltf", "--units m --fit --level 12",
     {"with the two level guides", "at 12.00: floor at 0.00"}, {"warning:", "note:"}, 20, 8, {0, 0, 0}, 14 / 1.8, 1,
     15 * kPerMetre - 2, false},
    // The room of blender/room/room.py as Blender's exporters write it: glTF marks every
    // material two-sided, FBX is in centimetres (and says so), COLLADA and OBJ keep metres.
    {"BlenderGlb", nullptr, "", "glb", "--units m --fit",
     {"two-sided: 112 faces doubled", "(file in m): the character is 1.8 m tall here", "level 5 at 9.33: floor at 0.00"},
     {"warning:", "note:"}, 224, 112, {0, 0, 0}, 14 / 1.8, 1, 3 * kPerMetre, true, "room.glb", "m"},
    {"BlenderFbx", nullptr, "", "fbx", "--units cm --fit",
     {"\"WallNorth\": 640 x 20 x 260, 6 faces", "(file in cm): the character is 1.8 m tall here"},
     {"warning:", "note:"}, 56, 0, {0, 0, 0}, 0.14 / 1.8, 1, 3 * kPerMetre, true, "room.fbx", "cm"},
    {"BlenderFbxUnitFromTheFile", nullptr, "", "fbx", "--fit",
     {"(file in cm): the character is 0.303 m tall here", "warning: a 0.303 m person is a doll's size; --units"},
     {"note:"}, 56, 0, {0, 0, 0}, 148 / 320.0, 1, 0, true, "room.fbx", "cm"},
    {"BlenderDae", nullptr, "", "dae", "--fit",
     {"(file in m): the character is 0.303 m tall here", "warning: a 0.303 m person is a doll's size"}, {"note:"}, 112, 0, {0, 0, 0}, 148 / 3.2, 0, 0, false,
     "room.dae", "m"},
    {"BlenderObj", nullptr, "", "obj", "--units m --fit", {"(file in m): the character is 1.8 m tall here"},
     {"warning:", "note:"}, 56, 0, {0, 0, 0}, 14 / 1.8, 1, 3 * kPerMetre, true, "room.obj", "m"},
};

class WalkableRoom : public testing::TestWithParam<TWalkCase> {
protected:
    static void SetUpTestSuite() {
        // The capture reads 256 x 256 tiles: the drawable must hold them.
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        BuildPushKernel(PushKernel, 16);
    }
};

// The ten levels the import printed.
std::vector<float> PrintedLevels(const std::string& out) {
    std::vector<float> levels;
    for (int k = 0; k < 10; ++k) {
        const std::string key = "  level " + std::to_string(k) + " at ";
        const size_t at = out.find(key);
        if (at == std::string::npos) return {};
        levels.push_back(std::stof(out.substr(at + key.size())));
    }
    return levels;
}

bool Reversed(const TPoligon& a, const TPoligon& b) {
    if (a.count != b.count) return false;
    for (int j = 0; j < a.count; ++j)
        if (a.vertIdx[j] != b.vertIdx[a.count - 1 - j]) return false;
    return true;
}

// A walker of the 14-unit character at (x, y) on ground g, resolved as the frame does.
void Walk(float& x, float& y, float& g) {
    float z = g;
    CollisionFrameTime = 100;
    CollideHeightField(PushKernel, x, g, z, y, 7);
}

// How far the program's own drawing, culled as the game culls, sees from the start at eye
// height toward the direction (dx, dy, dz): the depth at the middle of the picture.
float DepthSeen(const TModel& m, float dx, float dy, float dz) {
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 10, dx, dy, 10 + dz, dz != 0 ? 1 : 0, 0, dz != 0 ? 0 : 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawModel(m);
    float d = 0;
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    glDisable(GL_CULL_FACE);
    return d;
}

TEST_P(WalkableRoom, ImportsSoThatTheWalkerStandsOnTheFloorInsideItsWalls) {
    const TWalkCase& c = GetParam();
    TTempDir src, dir;
    std::string file = src.path + "/room." + c.ext, error;
    if (c.committed)
        file = std::string(KELDORIN_BLENDER_ROOM) + "/" + c.committed;
    else
        ASSERT_TRUE(WriteRoom(c.room(), c.format, file, error)) << error;
    TModel m{};
    const TRun run = ImportModel("room", file, dir.path, c.args, m);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* s : c.says) EXPECT_NE(run.out.find(s), std::string::npos) << "missing \"" << s << "\" in\n" << run.out;
    for (const char* s : c.silent) EXPECT_EQ(run.out.find(s), std::string::npos) << "\"" << s << "\" in\n" << run.out;

    // Faces: each doubled one is there both ways round.
    EXPECT_EQ(m.faces.size(), c.faces);
    size_t pairs = 0;
    for (size_t i = 0; i < m.faces.size(); ++i)
        for (size_t j = i + 1; j < m.faces.size(); ++j) pairs += Reversed(m.faces[i], m.faces[j]);
    EXPECT_EQ(pairs, c.doubled);

    // The start and the scale as printed.
    double sx, sy, sz, scale;
    const size_t at = run.out.find("start: the file's point (");
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "start: the file's point (%lf, %lf, %lf)", &sx, &sy, &sz), 3);
    EXPECT_NEAR(sx, c.start.x, 1e-4);
    EXPECT_NEAR(sy, c.start.y, 1e-4);
    EXPECT_NEAR(sz, c.start.z, 1e-4);
    ASSERT_EQ(std::sscanf(run.out.c_str() + run.out.find("scale: "), "scale: %lf", &scale), 1);
    EXPECT_NEAR(scale, c.scale, 1e-5 * c.scale);

    // import.txt records the same for the checker and the preview.
    std::map<std::string, std::vector<std::string>> rec;
    {
        std::ifstream f(dir.path + "/import.txt");
        std::string line;
        while (std::getline(f, line)) {
            std::istringstream words(line);
            std::string key, w;
            words >> key;
            while (words >> w) rec[key].push_back(w);
        }
    }
    ASSERT_EQ(rec["kind"], std::vector<std::string>{"room"});
    ASSERT_EQ(rec["scale"].size(), 1u);
    EXPECT_NEAR(std::stod(rec["scale"][0]), c.scale, 1e-6 * c.scale);
    ASSERT_EQ(rec["start"].size(), 3u);
    EXPECT_NEAR(std::stod(rec["start"][0]), c.start.x, 1e-4);
    EXPECT_NEAR(std::stod(rec["start"][1]), c.start.y, 1e-4);
    EXPECT_NEAR(std::stod(rec["start"][2]), c.start.z, 1e-4);
    const double perUnit = c.units ? (std::string(c.units) == "cm" ? 0.01 : 1)
                           : std::string(c.args).find("--units cm") != std::string::npos ? 0.01
                           : std::string(c.ext) == "gltf" || std::string(c.args).find("--units m") != std::string::npos
                               ? 1
                               : 0;
    ASSERT_EQ(rec["units"].size(), 1u);
    EXPECT_EQ(rec["units"][0], perUnit == 1 ? "m" : perUnit == 0.01 ? "cm" : "none");
    if (perUnit > 0) {
        ASSERT_EQ(rec["metres_per_character"].size(), 1u);
        EXPECT_NEAR(std::stod(rec["metres_per_character"][0]), 14 / c.scale * perUnit, 1e-6);
    } else {
        EXPECT_EQ(rec.count("metres_per_character"), 0u);
    }

    // The levels printed are those the program's capture uses.
    const std::vector<float> printed = PrintedLevels(run.out);
    ASSERT_EQ(printed.size(), 10u) << run.out;
    if (c.ground == 0) return;  // not a room to walk in as it stands
    CaptureRoom(m);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(HeightLayers[k].level, printed[k], 0.006) << "level " << k;

    // A floor under the start.
    float x = 0, y = 0, g = 0;
    Walk(x, y, g);
    EXPECT_NEAR(g, c.ground, 0.05f);
    EXPECT_EQ(CollidePasses, 1) << "pushed at the start";
    EXPECT_FLOAT_EQ(x, 0);
    // Stopped at the wall: a walker just inside it is pushed back toward the start.
    if (c.wallX != 0) {
        float wx = c.wallX, wy = 0, wg = g;
        Walk(wx, wy, wg);
        EXPECT_GT(CollidePasses, 1);
        EXPECT_LT(std::fabs(wx), std::fabs(c.wallX)) << "not pushed away from the wall";
        EXPECT_NEAR(wg, c.ground, 0.05f);
    }

    // Seen from inside: the walls ahead in +x and -x and the roof above are drawn.
    if (c.seenFromInside) {
        EXPECT_LT(DepthSeen(m, 100, 0, 0), 1.0f);
        EXPECT_LT(DepthSeen(m, -100, 0, 0), 1.0f);
        EXPECT_LT(DepthSeen(m, 0, 0, 100), 1.0f);
    } else if (c.doubled <= 1) {
        EXPECT_EQ(DepthSeen(m, 100, 0, 0), 1.0f) << "one-sided walls facing out must not be seen from inside";
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltRooms, WalkableRoom, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<TWalkCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
}

// Reading a model back makes its textures: these need a context of their own when ctest
// runs them alone.
class RoomRead : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(640, 480)); }
};

// A floor whose picture lies in a folder of its own: found only with --textures; without it
// the faces stay untextured (not coloured: the material names a picture) with a warning.
TEST_F(RoomRead, TexturesAreLookedForInTheFoldersGiven) {
    TTempDir src, dir;
    WriteText(src.path + "/floor.obj",
              "mtllib floor.mtl\nv -1 0 -1\nv -1 0 1\nv 1 0 1\nv 1 0 -1\nvt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\nvn 0 1 0\n"
              "usemtl planks\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    WriteText(src.path + "/floor.mtl", "newmtl planks\nKd 0.2 0.4 0.6\nmap_Kd Planks.BMP\n");
    std::filesystem::create_directory(src.path + "/pics");
    TImage planks;
    planks.width = planks.height = 4;
    planks.rgb.assign(4 * 4 * 3, 200);
    ASSERT_TRUE(WriteBmp24(src.path + "/pics/planks.bmp", planks));

    for (const bool given : {false, true}) {
        TModel m{};
        const TRun run = ImportModel("room", src.path + "/floor.obj", dir.path,
                                     given ? "--fit --textures " + src.path + "/pics" : std::string("--fit"), m);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(m.faces.size(), 1u);
        if (given) {
            EXPECT_TRUE(m.faces[0].textured);
            EXPECT_EQ(m.faces[0].texName.find("colour-"), std::string::npos) << m.faces[0].texName;
            EXPECT_EQ(run.err.find("not converted"), std::string::npos) << run.err;
        } else {
            EXPECT_FALSE(m.faces[0].textured) << m.faces[0].texName;
            EXPECT_NE(run.err.find("\"Planks.BMP\" not converted"), std::string::npos) << run.err;
        }
    }
    const TRun bad = RunImport("room " + src.path + "/floor.obj " + dir.path + " --textures " + src.path + "/none");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--textures needs a folder that exists"), std::string::npos) << bad.err;
}

// The library's own complaints arrive: an AC3D room cut off inside its second object still
// imports its first (status 0), and says that the file ended early.
TEST_F(RoomRead, WarningsOfTheLibraryArePrinted) {
    TTempDir src, dir;
    WriteText(src.path + "/cut.ac",
              "AC3Db\nMATERIAL \"floor\" rgb 0.8 0.6 0.4  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
              "OBJECT world\nkids 2\nOBJECT poly\nname \"floor\"\nnumvert 4\n-4 0 -3\n-4 0 3\n4 0 3\n4 0 -3\n"
              "numsurf 1\nSURF 0x20\nmat 0\nrefs 4\n0 0 0\n1 0 0\n2 0 0\n3 0 0\nkids 0\nOBJECT poly\nname \"walls\"\n");
    TModel m{};
    const TRun run = ImportModel("room", src.path + "/cut.ac", dir.path, "--units m --fit", m);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(m.faces.size(), 1u);
    EXPECT_NE(run.err.find("the model library says: AC3D: Unexpected EOF"), std::string::npos) << run.err;
}

}  // namespace

namespace {

// The level guides widen the y range no more than needed so that a level lies where asked:
// inside the range, below it (the lowest level moves down) and above it (the highest up).
TEST(LevelGuides, PutOneOfTheTenLevelsAtTheHeightAsked) {
    struct TCase {
        double lo, hi, level;
    };
    const TCase cases[] = {{-116.7, 116.7, 12}, {-23.3, 23.3, 9}, {-10, 10, -50}, {-10, 10, 300}, {0, 0, 5},
                           {-116.7, 116.7, -109.7}};
    for (const TCase& c : cases) {
        double lo = c.lo, hi = c.hi;
        ASSERT_TRUE(GuideRange(c.level, lo, hi));
        EXPECT_LE(lo, c.lo);
        EXPECT_GE(hi, c.hi);
        double nearest = 1e30;
        for (int k = 0; k < 10; ++k) nearest = std::min(nearest, std::fabs(lo + 7 + k * (hi - lo) / 9 - c.level));
        EXPECT_LT(nearest, 1e-9) << c.level;
        // Outside the range: no wider than reaching out to the level; inside it: a level
        // between two of the old ones is always found within twice the old range.
        const double t = c.level - 7;
        const double most = t < c.lo || t > c.hi ? std::max(c.hi, t) - std::min(c.lo, t) : 2 * (c.hi - c.lo);
        EXPECT_LE(hi - lo, most + 1e-9) << c.level;
    }
    double lo = 0, hi = 1;
    EXPECT_FALSE(GuideRange(std::nan(""), lo, hi));

    // Two levels, a storey each: both lie on levels, the room inside the range; too close
    // together for the room's range is refused.
    struct TPair {
        double lo, hi, a, b;
        bool can = true;
    };
    const TPair pairs[] = {{-116.7, 116.7, 12, 64}, {-116.7, 116.7, 12, 38, false}, {-23.3, 23.3, 9, 33}, {-10, 10, 40, -20}, {-10, 10, 12, 12},
                           {-116.7, 116.7, 12, 14, false}, {0, 0, 5, 6}};
    for (const TPair& c : pairs) {
        double plo = c.lo, phi = c.hi;
        ASSERT_EQ(GuideRange2(c.a, c.b, plo, phi), c.can) << c.a << " " << c.b;
        if (!c.can) continue;
        EXPECT_LE(plo, c.lo);
        EXPECT_GE(phi, c.hi);
        for (const double want : {c.a, c.b}) {
            double nearest = 1e30;
            for (int k = 0; k < 10; ++k) nearest = std::min(nearest, std::fabs(plo + 7 + k * (phi - plo) / 9 - want));
            EXPECT_LT(nearest, 1e-9) << want;
        }
    }
}

}  // namespace

namespace {

// What the room options refuse, each with the message that says why and nothing written.
TEST(RoomOptions, RefuseWhatCannotBeDone) {
    struct TCase {
        const char* args;
        int status;
        const char* says;
    };
    const TCase cases[] = {
        {"--drop Flor", 1, "--drop Flor: no part of the file has that name; the parts are \"Floor\", \"Walls\", \"Roof\""},
        {"--drop Floor --drop Walls --drop Roof", 1, "--drop leaves nothing of the file"},
        {"--level 3 --level 40 --level 80", 2, "--level is given at most twice"},
        {"--units m --fit --level 3 --level 4", 1,
         "no spacing of the ten levels puts one at both --level heights and spans the room's extent in y"},
        {"--level high", 2, "--level needs a height"},
        {"--units yd", 2, "--units takes m, cm, in or ft"},
        {"--units m --scale 2", 2, "--scale and --units exclude each other"},
        {"--fit --scale 2", 2, "--scale and --fit exclude each other"},
        {"--start 1 2", 2, "--start needs three numbers"},
        {"--start 1 2 nan", 2, "--start needs three numbers"},
        {"--drop", 2, "--drop needs the name of a part"},
    };
    TTempDir src, dir;
    std::string error;
    ASSERT_TRUE(WriteRoom(ClosedHouse(), "gltf2", src.path + "/house.gltf", error)) << error;
    for (const TCase& c : cases) {
        const TRun run = RunImport("room " + src.path + "/house.gltf " + dir.path + "/out " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path + "/out")) << c.args;
    }
}

}  // namespace

namespace {

double FaceArea(const TModel& m) {
    double area = 0;
    for (const TPoligon& f : m.faces)
        for (int j = 1; j + 1 < f.count; ++j) {
            const TVert& a = m.verts[f.vertIdx[0]];
            const TVert& b = m.verts[f.vertIdx[j]];
            const TVert& c = m.verts[f.vertIdx[j + 1]];
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
            area += 0.5 * std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2) + std::pow(u[2] * v[0] - u[0] * v[2], 2) +
                                    std::pow(u[0] * v[1] - u[1] * v[0], 2));
        }
    return area;
}

// The Blender room comes out the same from each exporter once its unit is named: the same
// bounds and the same area (glTF's faces are all doubled, being two-sided).
TEST_F(RoomRead, BlenderRoomIsTheSameInEveryFormat) {
    struct TFormat {
        const char* file;
        const char* units;
        int sides;
    };
    const TFormat formats[] = {{"room.glb", "m", 2}, {"room.fbx", "cm", 1}, {"room.dae", "m", 1}, {"room.obj", "m", 1}};
    double area0 = 0, lo0[3] = {0, 0, 0}, hi0[3] = {0, 0, 0};
    for (const TFormat& f : formats) {
        TTempDir dir;
        TModel m{};
        const TRun run = ImportModel("room", std::string(KELDORIN_BLENDER_ROOM) + "/" + f.file, dir.path,
                                     std::string("--fit --units ") + f.units, m);
        ASSERT_EQ(run.status, 0) << f.file << ": " << run.err;
        double lo[3], hi[3];
        FaceBounds(m, lo, hi);
        const double area = FaceArea(m) / f.sides;
        if (f.sides == 2) {  // the reference
            area0 = area;
            std::copy(lo, lo + 3, lo0);
            std::copy(hi, hi + 3, hi0);
            EXPECT_NEAR(hi[0] - lo[0], 6.4 * kPerMetre, 1e-3);
            EXPECT_NEAR(hi[1] - lo[1], 5.4 * kPerMetre, 1e-3);
            EXPECT_NEAR(hi[2] - lo[2], 2.6 * kPerMetre, 1e-3);
            continue;
        }
        EXPECT_NEAR(area, area0, 1e-5 * area0) << f.file;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], lo0[a], 1e-3) << f.file << " axis " << a;
            EXPECT_NEAR(hi[a], hi0[a], 1e-3) << f.file << " axis " << a;
        }
    }
}

}  // namespace

namespace {

// A quad of the model at height z over x0..x1, y0..y1, looking up or down.
void AddFlat(TModel& m, float x0, float x1, float y0, float y1, float z, bool up) {
    const int b = static_cast<int>(m.verts.size());
    m.verts.push_back({x0, y0, z, {}});
    m.verts.push_back({x1, y0, z, {}});
    m.verts.push_back({x1, y1, z, {}});
    m.verts.push_back({x0, y1, z, {}});
    TPoligon p{};
    p.count = 4;
    for (int j = 0; j < 4; ++j) p.vertIdx[j] = b + (up ? j : 3 - j);
    m.faces.push_back(p);
}

// What the floor's layer sees over the floor is what lies right over it: a ceiling is, a
// plateau inside a valley's plan box is not.
TEST(FloorsServed, SeeWhatLiesRightOverTheFloor) {
    float levels[kLevelCount];
    for (int k = 0; k < kLevelCount; ++k) levels[k] = -111 + 27 * k;  // 24 serves a floor at 0
    struct TCase {
        const char* name;
        bool ceiling;  // else a plateau beside the floor
    };
    for (const TCase c : {TCase{"ceiling", true}, TCase{"plateau", false}}) {
        TModel m{};
        // A valley floor at 0 in a ring around the square -20..20, at 15 either a ceiling over
        // the ring's west side (looking down) or a plateau filling the square (looking up).
        AddFlat(m, -60, -20, -60, 60, 0, true);
        AddFlat(m, 20, 60, -60, 60, 0, true);
        AddFlat(m, -20, 20, -60, -20, 0, true);
        AddFlat(m, -20, 20, 20, 60, 0, true);
        if (c.ceiling)
            AddFlat(m, -60, -20, -60, 60, 15, false);
        else
            AddFlat(m, -20, 20, -20, 20, 15, true);
        const std::vector<TFloor> floors = Floors(m);
        ASSERT_EQ(floors.size(), c.ceiling ? 1u : 2u) << c.name;
        EXPECT_EQ(floors[0].z, 0) << c.name;
        const std::vector<TServedFloor> served = ServeFloors(m, levels, floors);
        EXPECT_EQ(served[0].layer, 5) << c.name;
        EXPECT_EQ(served[0].covered, c.ceiling) << c.name;
        EXPECT_EQ(served[0].roofed, c.ceiling) << c.name;
        if (c.ceiling) {
            EXPECT_FLOAT_EQ(served[0].cover, 15);
        }
    }
}

}  // namespace
