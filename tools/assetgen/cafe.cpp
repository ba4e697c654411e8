// The café. Heights are set for the height-field collision:
//
// * Capture levels run from least y + 7 to greatest y + 7 of the scene. The room's outer
//   faces are the walls at y = -108 and 108, so the levels are -101 + 24 k (k = 0..9):
//   ..., -5, 19, 43, 67, ... A layer sees surfaces at least 1 below its level.
// * Ground following reports a surface s as ground s + 1 and picks the lowest level above
//   ground + 7 = s + 8. On the floor (s = 0) that is 19: the layer sees everything up to
//   18. Over any place one can stand on the ground floor nothing may lie between 0 and 18
//   except furniture meant to block: the gallery underside is at 20, lamps hang at 30,
//   beams and ceiling start at 43.5 and 46.
// * On the gallery (s = 22) the layer is 43, seeing up to 42; beams (43.5) and ceiling (46)
//   stay above it. On the stair treads the layer is 19 or 43; either sees at least 7 above
//   the tread, so the next riser (2.75) is always in view.
// * A sample more than 5 off the own one pushes, within a radius of 8 cells (3.1 units).
//   Stair risers are 2.75 and treads 5 deep, so the circle never spans two risers (5.5).
//   Stage steps are 2.7 (side of the upper step 5.4 above the floor: a wall, on purpose),
//   the stage edge is 8.1: the ledge no one climbs. Furniture tops (stool seats 5.8,
//   tables 8, counter 9, back bar 6, booths 5.6, plants 10) are all above 5 so nobody
//   climbs them, and all below 18 so the floor layer sees them.
// * A vertical face covers no samples, and empty space pushes like a wall: the floor stops
//   at the walls and leaves out the stairs' footprint (their upper treads are above 18),
//   and nothing lies outside the room. Pillars stand on the floor and reach above 18, so
//   each hides a cap at 12 inside it, which the floor layer sees as their top.
#include "tools/assetgen/cafe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/meshbuild.h"

namespace {

enum TDir { kPX, kNX, kPY, kNY, kPZ, kNZ };

// Texture repeat length in world units per material; 0 stretches the picture over the face.
float RepeatOf(const std::string& mat) {
    if (mat == "tiles") return 9;
    if (mat == "wood") return 24;
    if (mat == "darkwood") return 12;
    if (mat == "brick") return 20;
    if (mat == "plaster") return 30;
    if (mat == "fabric" || mat == "leather") return 8;
    if (mat == "stone") return 10;
    if (mat == "foliage") return 6;
    if (mat == "terracotta") return 6;
    if (mat == "metal") return 10;
    return 0;
}

// One axis-aligned rectangle facing dir, at coordinate c on its own axis, spanning a0..a1 and
// b0..b1 on the other two (x, y for z faces; y, z for x faces; x, z for y faces).
void AddRect(TModel& m, const std::string& mat, TDir dir, float c, float a0, float a1, float b0, float b1) {
    if (a1 <= a0 || b1 <= b0) return;
    static const char side[] = {'x', 'x', 'y', 'y', 't', 'b'};
    const std::string tex = mat + "_" + side[dir] + ".bmp";
    // Faces whose viewer sees a running to the left list the corners the other way round.
    const bool flip = dir == kNX || dir == kPY || dir == kNZ;
    const float rep = RepeatOf(mat);
    auto point = [&](float a, float b) {
        switch (dir) {
        case kPX: case kNX: return Vec(c, a, b);
        case kPY: case kNY: return Vec(a, c, b);
        default: return Vec(a, b, c);
        }
    };
    auto uv = [&](float a, float b) {
        float u = rep > 0 ? a / rep : (a - a0) / (a1 - a0);
        if (flip) u = rep > 0 ? -u : 1 - u;
        const float v = rep > 0 ? b / rep : (b - b0) / (b1 - b0);
        return TUV{u, v};
    };
    const float as[4] = {flip ? a1 : a0, flip ? a0 : a1, flip ? a0 : a1, flip ? a1 : a0};
    const float bs[4] = {b0, b0, b1, b1};
    TVec3 p[4];
    TUV t[4];
    for (int j = 0; j < 4; ++j) {
        p[j] = point(as[j], bs[j]);
        t[j] = uv(as[j], bs[j]);
    }
    static const TVec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    AddQuad(m, tex, p, t, normals[dir]);
}

// Big surfaces are cut into pieces of at most `step` so no single quad spans the room.
void AddTiledRect(TModel& m, const std::string& mat, TDir dir, float c, float a0, float a1, float b0, float b1,
                  float step) {
    for (float a = a0; a < a1 - 1e-3f; a += step)
        for (float b = b0; b < b1 - 1e-3f; b += step)
            AddRect(m, mat, dir, c, a, std::min(a + step, a1), b, std::min(b + step, b1));
}

// Box sides; which ones to make is a mask of 1 << TDir. Boxes have no bottom unless asked:
// a bottom would hide the floor's meaning from the capture only where we want it to.
constexpr int kSides = (1 << kPX) | (1 << kNX) | (1 << kPY) | (1 << kNY);
constexpr int kTop = 1 << kPZ;
constexpr int kBottom = 1 << kNZ;

void AddBox(TModel& m, const std::string& side, const std::string& top, float x0, float y0, float z0, float x1,
            float y1, float z1, int mask = kSides | kTop) {
    if (mask & (1 << kPX)) AddRect(m, side, kPX, x1, y0, y1, z0, z1);
    if (mask & (1 << kNX)) AddRect(m, side, kNX, x0, y0, y1, z0, z1);
    if (mask & (1 << kPY)) AddRect(m, side, kPY, y1, x0, x1, z0, z1);
    if (mask & (1 << kNY)) AddRect(m, side, kNY, y0, x0, x1, z0, z1);
    if (mask & kTop) AddRect(m, top, kPZ, z1, x0, x1, y0, y1);
    if (mask & kBottom) AddRect(m, top, kNZ, z0, x0, x1, y0, y1);
}

using namespace cafe;

void Shell(TModel& m) {
    const float X = kWallX, Y = kWallY, H = kCeiling;
    // Floor, leaving out the stairs' footprint.
    AddTiledRect(m, "tiles", kPZ, 0, -X, X, -Y, kStairY0, 32);
    AddTiledRect(m, "tiles", kPZ, 0, kStairX1, X, kStairY0, kGalleryFront, 32);
    AddTiledRect(m, "tiles", kPZ, 0, -X, X, kGalleryFront, Y, 32);
    // Walls, seen from inside: brick up to 12, plaster above.
    AddTiledRect(m, "brick", kPX, -X, -Y, Y, 0, 12, 60);
    AddTiledRect(m, "brick", kNX, X, -Y, Y, 0, 12, 60);
    AddTiledRect(m, "brick", kPY, -Y, -X, X, 0, 12, 60);
    AddTiledRect(m, "brick", kNY, Y, -X, X, 0, 12, 60);
    AddTiledRect(m, "plaster", kPX, -X, -Y, Y, 12, H, 60);
    AddTiledRect(m, "plaster", kNX, X, -Y, Y, 12, H, 60);
    AddTiledRect(m, "plaster", kPY, -Y, -X, X, 12, H, 60);
    AddTiledRect(m, "plaster", kNY, Y, -X, X, 12, H, 60);
    // A dark rail where brick meets plaster.
    AddBox(m, "darkwood", "darkwood", -X, -Y, 11.4f, -X + 0.4f, Y, 12.4f, (1 << kPX) | kTop);
    AddBox(m, "darkwood", "darkwood", X - 0.4f, -Y, 11.4f, X, Y, 12.4f, (1 << kNX) | kTop);
    AddBox(m, "darkwood", "darkwood", -X, -Y, 11.4f, X, -Y + 0.4f, 12.4f, (1 << kPY) | kTop);
    // Ceiling and beams.
    AddTiledRect(m, "plaster", kNZ, H, -X, X, -Y, Y, 60);
    for (float y = -90; y <= 90; y += 30) AddBox(m, "darkwood", "darkwood", -X, y - 1.5f, 43.5f, X, y + 1.5f, H, (1 << kPY) | (1 << kNY) | kBottom);
    // Windows on the west wall and over the stage, a hand's width proud of the wall.
    for (float y : {-70.0f, -25.0f, 20.0f}) AddRect(m, "window", kPX, -X + 0.05f, y - 12, y + 12, 14, 34);
    for (float x : {-25.0f, 25.0f}) AddRect(m, "window", kPY, -Y + 0.05f, x - 12, x + 12, 18, 36);
    for (float x : {-50.0f, 0.0f, 50.0f}) AddRect(m, "window", kNY, Y - 0.05f, x - 10, x + 10, 28, 40);
}

void Pillar(TModel& m, float cx, float cy, float top) {
    const float r = 2.2f;
    AddBox(m, "stone", "stone", cx - r, cy - r, 0, cx + r, cy + r, top, kSides);
    // Hidden cap: the top the floor layer sees (see above).
    AddRect(m, "stone", kPZ, 12, cx - r, cx + r, cy - r, cy + r);
    // Base and capital mouldings.
    AddBox(m, "darkwood", "darkwood", cx - r - 0.4f, cy - r - 0.4f, 0, cx + r + 0.4f, cy + r + 0.4f, 1.2f);
    AddBox(m, "darkwood", "darkwood", cx - r - 0.3f, cy - r - 0.3f, top - 1.0f, cx + r + 0.3f, cy + r + 0.3f, top,
           kSides | kBottom);
}

// A high bistro table (top at 8) on a pedestal.
void Table(TModel& m, float cx, float cy, float z) {
    AddBox(m, "wood", "wood", cx - 3.2f, cy - 3.2f, z + 7.4f, cx + 3.2f, cy + 3.2f, z + 8, kSides | kTop | kBottom);
    AddBox(m, "metal", "metal", cx - 0.35f, cy - 0.35f, z, cx + 0.35f, cy + 0.35f, z + 7.4f, kSides);
    AddBox(m, "metal", "metal", cx - 1.6f, cy - 1.6f, z, cx + 1.6f, cy + 1.6f, z + 0.3f);
}

// A bar stool: seat at 5.8 (above a climbable step).
void Stool(TModel& m, float cx, float cy, float z) {
    AddBox(m, "leather", "leather", cx - 1.3f, cy - 1.3f, z + 5.2f, cx + 1.3f, cy + 1.3f, z + 5.8f, kSides | kTop | kBottom);
    AddBox(m, "metal", "metal", cx - 0.25f, cy - 0.25f, z, cx + 0.25f, cy + 0.25f, z + 5.2f, kSides);
    AddBox(m, "metal", "metal", cx - 1.1f, cy - 1.1f, z, cx + 1.1f, cy + 1.1f, z + 0.25f);
    AddBox(m, "metal", "metal", cx - 1.0f, cy - 1.0f, z + 2.2f, cx + 1.0f, cy + 1.0f, z + 2.45f, kSides | kTop | kBottom);
}

void TableWithStools(TModel& m, float cx, float cy, float z = 0) {
    Table(m, cx, cy, z);
    Stool(m, cx - 5.6f, cy, z);
    Stool(m, cx + 5.6f, cy, z);
    Stool(m, cx, cy - 5.6f, z);
}

void Lamp(TModel& m, float cx, float cy) {
    AddBox(m, "lamp", "lamp", cx - 1.8f, cy - 1.8f, 30, cx + 1.8f, cy + 1.8f, 32.5f, kSides | kTop | kBottom);
    AddBox(m, "darkwood", "darkwood", cx - 0.1f, cy - 0.1f, 32.5f, cx + 0.1f, cy + 0.1f, 43.5f, kSides);
}

// A booth against the north wall under the gallery: bench seat 5.6, high back.
void Booth(TModel& m, float x0, float x1) {
    AddBox(m, "fabric", "fabric", x0, 101, 0, x1, 105, 5.6f);
    AddBox(m, "fabric", "fabric", x0, 105, 0, x1, 108, 12, (1 << kNY) | (1 << kPX) | (1 << kNX) | kTop);
    const float cx = (x0 + x1) / 2;
    Table(m, cx, 95, 0);
}

// A clipped bush in a pot, 9 to 11 high: climbed by nobody, seen by the floor layer.
void Plant(TModel& m, float cx, float cy, float z = 0) {
    AddBox(m, "terracotta", "terracotta", cx - 1.6f, cy - 1.6f, z, cx + 1.6f, cy + 1.6f, z + 3.2f);
    AddBox(m, "foliage", "foliage", cx - 2.4f, cy - 2.4f, z + 3.2f, cx + 2.4f, cy + 2.4f, z + 6.4f, kSides | kTop | kBottom);
    AddBox(m, "foliage", "foliage", cx - 1.8f, cy - 1.8f, z + 6.4f, cx + 1.8f, cy + 1.8f, z + 8.6f);
    AddBox(m, "foliage", "foliage", cx - 1.0f, cy - 1.0f, z + 8.6f, cx + 1.0f, cy + 1.0f, z + 10.0f);
}

// Pictures and rugs: flat colour for the walls and the floor.
void Decor(TModel& m) {
    using namespace cafe;
    AddRect(m, "painting", kNX, kWallX - 0.05f, 30, 50, 16, 30);
    AddRect(m, "painting", kPY, -kWallY + 0.05f, -80, -60, 16, 30);
    AddRect(m, "painting", kPY, -kWallY + 0.05f, 60, 80, 16, 30);
    AddRect(m, "painting", kNY, kWallY - 0.05f, -82, -66, 28, 40);
    AddRect(m, "painting", kPX, -kWallX + 0.05f, -100, -88, 15, 27);
    AddRect(m, "rug", kPZ, 0.08f, -40, -16, -52, -28);
    AddRect(m, "rug", kPZ, 0.08f, 16, 40, -54, -30);
    AddRect(m, "rug", kPZ, kGalleryTop + 0.08f, 28, 86, 78, 98);
    const float pots[][2] = {{-84, -102}, {84, -102}, {-50, -102}, {50, -102}, {-70, 32}, {52, -52}};
    for (const auto& p : pots) Plant(m, p[0], p[1]);
    Plant(m, 84, 102, kGalleryTop);
    Plant(m, -30, 102, kGalleryTop);
}

void Counter(TModel& m) {
    // The bar along the east side, open at its south end for the staff.
    AddBox(m, "darkwood", "wood", 58, -45, 0, 64, 25, 9);
    AddBox(m, "darkwood", "wood", 64, 19, 0, 90, 25, 9, (1 << kPY) | (1 << kNY) | kTop);
    AddBox(m, "wood", "wood", 57.4f, -45.6f, 8.4f, 64.6f, 25.6f, 9.2f, kSides | kTop | kBottom);
    AddBox(m, "metal", "metal", 59, -12, 9.2f, 63, -4, 13.5f);  // espresso machine
    AddBox(m, "metal", "metal", 59.5f, 4, 9.2f, 62.5f, 12, 11);  // cake stand
    // Stools along the bar, leaving its middle free.
    for (float y : {-38.0f, -28.0f, 10.0f, 19.0f}) Stool(m, 54, y, 0);
    // Back bar with its bottle shelves, and the menu above it.
    AddBox(m, "darkwood", "darkwood", 84, -45, 0, 90, 19, 6, (1 << kNX) | (1 << kNY) | kTop);
    AddRect(m, "bottles", kNX, 86.5f, -40, 15, 6, 15);
    AddBox(m, "darkwood", "darkwood", 86.5f, -45, 15, 90, 19, 15.6f, (1 << kNX) | (1 << kNY) | kTop | kBottom);
    AddRect(m, "chalk", kNX, kWallX - 0.05f, -36, 12, 18, 32);
    AddRect(m, "chalk", kPX, -kWallX + 0.05f, -54, -41, 14, 26);
}

void Stage(TModel& m) {
    const float X = kStageX, F = kStageFront, T = kStageTop, Y = -kWallY;
    AddRect(m, "wood", kPZ, T, -X, X, Y, F);
    AddRect(m, "darkwood", kPY, F, -X, -kStageStepX, 0, T);
    AddRect(m, "darkwood", kPY, F, kStageStepX, X, 0, T);
    AddRect(m, "darkwood", kPY, F, -kStageStepX, kStageStepX, 2 * kStageRise, T);
    AddRect(m, "darkwood", kNX, -X, Y, F, 0, T);
    AddRect(m, "darkwood", kPX, X, Y, F, 0, T);
    for (int i = 1; i <= 2; ++i) {
        const float y1 = F + (3 - i) * kStageTread, y0 = y1 - kStageTread;
        AddBox(m, "darkwood", "wood", -kStageStepX, y0, 0, kStageStepX, y1, i * kStageRise, (1 << kPX) | (1 << kNX) | (1 << kPY) | kTop);
    }
    // An upright piano and a bench.
    AddBox(m, "piano", "piano", -36, Y + 3, T, -20, Y + 9, T + 8);
    AddBox(m, "piano", "piano", -31, Y + 12, T, -25, Y + 14.5f, T + 3.2f);
    TableWithStools(m, 22, -96, T);
}

void StairsAndGallery(TModel& m) {
    for (int i = 1; i <= 7; ++i) {
        const float y0 = kStairY0 + (i - 1) * kStairTread, y1 = y0 + kStairTread;
        const float z = i * kStairRise;
        AddRect(m, "wood", kPZ, z, kStairX0, kStairX1, y0, y1);
        AddRect(m, "darkwood", kNY, y0, kStairX0, kStairX1, z - kStairRise, z);
        AddRect(m, "stone", kPX, kStairX1, y0, y1, 0, z);
    }
    AddRect(m, "stone", kPY, kGalleryFront, kStairX0, kStairX1, 0, 7 * kStairRise);
    AddRect(m, "darkwood", kNY, kGalleryFront, kStairX0, kStairX1, 7 * kStairRise, kGalleryUnder);
    // Handrail beside the stairs, following the treads.
    for (int i = 1; i <= 7; ++i) {
        const float y0 = kStairY0 + (i - 1) * kStairTread;
        AddBox(m, "darkwood", "darkwood", kStairX1 - 0.5f, y0, i * kStairRise + 6, kStairX1, y0 + kStairTread,
               i * kStairRise + 6.8f, kSides | kTop | kBottom);
    }
    for (int i = 0; i <= 7; ++i) {
        const float y = kStairY0 + i * kStairTread + 0.4f;
        const float z = std::max(1, i) * kStairRise;
        // Capped: the tread runs on under a post, and without a top the capture sees only the tread.
        AddBox(m, "darkwood", "darkwood", kStairX1 - 0.5f, y - 0.25f, z, kStairX1, y + 0.25f, z + 6, kSides | kTop);
    }
    // The gallery slab.
    AddTiledRect(m, "wood", kPZ, kGalleryTop, -kWallX, kWallX, kGalleryFront, kWallY, 45);
    AddTiledRect(m, "darkwood", kNZ, kGalleryUnder, -kWallX, kWallX, kGalleryFront, kWallY, 45);
    AddRect(m, "darkwood", kNY, kGalleryFront, kStairX1, kWallX, kGalleryUnder, kGalleryTop);
    // Its parapet, open where the stairs arrive.
    AddBox(m, "darkwood", "wood", kStairX1, kGalleryFront, kGalleryTop, kWallX, kGalleryFront + 1, kGalleryTop + 6.5f,
           (1 << kPY) | (1 << kNY) | (1 << kNX) | kTop);
    for (float x : {-40.0f, 0.0f, 40.0f, 80.0f}) Pillar(m, x, kGalleryFront + 3, kGalleryUnder);
    // Upstairs: a sofa corner and two tables.
    AddBox(m, "leather", "leather", 20, 101, kGalleryTop, 60, 108, kGalleryTop + 5.6f);
    AddBox(m, "leather", "leather", 20, 105, kGalleryTop + 5.6f, 60, 108, kGalleryTop + 11, (1 << kNY) | (1 << kPX) | (1 << kNX) | kTop);
    TableWithStools(m, 40, 90, kGalleryTop);
    TableWithStools(m, 75, 88, kGalleryTop);
}

}  // namespace

void BuildCafe(TModel& model) {
    Shell(model);
    Counter(model);
    Stage(model);
    StairsAndGallery(model);
    Pillar(model, 30, 18, kCeiling - 2.5f);
    Pillar(model, -45, -15, kCeiling - 2.5f);
    const float tables[][2] = {{-30, -40}, {28, -42}, {-28, 34}, {10, 40}, {-62, -62},
                               {-62, 62},  {0, -35},  {-62, 22}, {45, 50}};
    for (const auto& t : tables) TableWithStools(model, t[0], t[1]);
    for (const auto& t : tables)
        if (t[1] < 60) Lamp(model, t[0], t[1]);
    Booth(model, -66, -44);
    Booth(model, -34, -12);
    Booth(model, 44, 62);
    Decor(model);
}
