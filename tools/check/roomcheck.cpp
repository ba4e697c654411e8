#include "tools/check/roomcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/meshreader.h"
#include "tools/check/importinfo.h"

namespace {

constexpr float kSquare = 150;   // the captured square is x, y in -150..150
constexpr float kStep = 5;       // a difference above this is a wall to the push-out
constexpr int kMaxOutside = 10;  // faces named one by one before the rest is counted

struct TV3 {
    double x, y, z;
};

// A face as geometry: its corners, the normal of its winding (counter-clockwise seen from
// the side it points to), and the sum of its normals in the file.
struct TFaceGeom {
    size_t face;
    std::vector<TV3> p;
    TV3 wind;      // Newell normal, not unit
    TV3 fileNormal;
    double minX, maxX, minY, maxY, minZ, maxZ;
};

double Length(const TV3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

std::vector<TFaceGeom> Geometry(const TCheckedFile& f) {
    std::vector<TFaceGeom> out;
    for (size_t i = 0; i < f.model.faces.size(); ++i) {
        const TPoligon& face = f.model.faces[i];
        TFaceGeom g{i, {}, {0, 0, 0}, {0, 0, 0}, 1e30, -1e30, 1e30, -1e30, 1e30, -1e30};
        bool ok = face.count >= 3;
        for (int j = 0; j < face.count && ok; ++j) {
            int32_t k = face.vertIdx[j];
            if (k < 0 || static_cast<size_t>(k) >= f.model.verts.size()) { ok = false; break; }
            const TVert& v = f.model.verts[static_cast<size_t>(k)];
            g.p.push_back({v.x, v.y, v.z});
            g.fileNormal.x += face.normals[j][0];
            g.fileNormal.y += face.normals[j][1];
            g.fileNormal.z += face.normals[j][2];
            g.minX = std::min(g.minX, double(v.x)); g.maxX = std::max(g.maxX, double(v.x));
            g.minY = std::min(g.minY, double(v.y)); g.maxY = std::max(g.maxY, double(v.y));
            g.minZ = std::min(g.minZ, double(v.z)); g.maxZ = std::max(g.maxZ, double(v.z));
        }
        if (!ok) continue;
        for (size_t j = 0; j < g.p.size(); ++j) {
            const TV3& a = g.p[j];
            const TV3& b = g.p[(j + 1) % g.p.size()];
            g.wind.x += (a.y - b.y) * (a.z + b.z);
            g.wind.y += (a.z - b.z) * (a.x + b.x);
            g.wind.z += (a.x - b.x) * (a.y + b.y);
        }
        if (Length(g.wind) > 1e-9) out.push_back(g);
    }
    return out;
}

bool Horizontal(const TFaceGeom& g) { return std::fabs(g.wind.z) > 0.7 * Length(g.wind); }
bool Vertical(const TFaceGeom& g) { return std::fabs(g.wind.z) < 0.05 * Length(g.wind); }
// Down-facing by its normals in the file, or by its winding when the normals say nothing.
bool FacesDown(const TFaceGeom& g) { return Length(g.fileNormal) > 1e-6 ? g.fileNormal.z < 0 : g.wind.z < 0; }

// A floor one can walk on: wider than the push-out circle (3.1 units across its radius)
// both ways, so a lamp's top or a rail is not one.
bool Walkable(const TFaceGeom& g) { return g.maxX - g.minX >= 4 && g.maxY - g.minY >= 4; }

// Whether (x, y) lies inside the face seen from above, and the face's height there.
bool Covers(const TFaceGeom& g, double x, double y, double& z) {
    if (x < g.minX || x > g.maxX || y < g.minY || y > g.maxY || std::fabs(g.wind.z) < 1e-3 * Length(g.wind))
        return false;
    bool inside = false;
    for (size_t i = 0, j = g.p.size() - 1; i < g.p.size(); j = i++) {
        const TV3& a = g.p[i];
        const TV3& b = g.p[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    if (!inside) return false;
    const TV3& o = g.p[0];
    z = o.z - (g.wind.x * (x - o.x) + g.wind.y * (y - o.y)) / g.wind.z;
    return true;
}

// Whether a point on the face's plane lies inside it, in the projection that drops the
// face's largest normal component.
bool Inside(const TFaceGeom& g, const TV3& q) {
    const double ax = std::fabs(g.wind.x), ay = std::fabs(g.wind.y), az = std::fabs(g.wind.z);
    const int drop = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const auto u = [drop](const TV3& v) { return drop == 0 ? v.y : v.x; };
    const auto w = [drop](const TV3& v) { return drop == 2 ? v.y : v.z; };
    bool inside = false;
    for (size_t i = 0, j = g.p.size() - 1; i < g.p.size(); j = i++) {
        const TV3& a = g.p[i];
        const TV3& b = g.p[j];
        if ((w(a) > w(q)) != (w(b) > w(q)) && u(q) < (u(b) - u(a)) * (w(q) - w(a)) / (w(b) - w(a)) + u(a)) inside = !inside;
    }
    return inside;
}

struct THit {
    bool found;
    double z;
    const TFaceGeom* face;
};

// The highest surface at (x, y) strictly below `top` and above `bottom`: what a layer sees.
THit Highest(const std::vector<TFaceGeom>& faces, double x, double y, double top, double bottom) {
    THit hit{false, bottom, nullptr};
    for (const TFaceGeom& g : faces) {
        double z;
        if (Covers(g, x, y, z) && z < top && z > hit.z) hit = {true, z, &g};
    }
    return hit;
}

// The lowest surface at (x, y) strictly above `bottom`.
THit Lowest(const std::vector<TFaceGeom>& faces, double x, double y, double bottom) {
    THit hit{false, 1e30, nullptr};
    for (const TFaceGeom& g : faces) {
        double z;
        if (Covers(g, x, y, z) && z > bottom && z < hit.z) hit = {true, z, &g};
    }
    return hit;
}

// The eye level of the layer a walker whose ground is `ground` uses, by the program's PickLayer.
int32_t LayerFor(double ground) { return PickLayer(static_cast<float>(ground + kCheckProbe)); }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", std::fabs(v) < 5e-5 ? 0.0 : v);
    return buf;
}
std::string At(double x, double y) { return "(" + Num(x) + ", " + Num(y) + ")"; }
std::string Layer(int32_t k) {
    return "layer " + std::to_string(k) + " (eye " + Num(HeightLayers[k].level) + ", sees from " +
           Num(HeightLayers[k].level - 1) + " down)";
}

void SetLevels(const TCheckedFile& f) {
    const double low = ModelBound(f.model, 1, 0) + 7.0f, high = ModelBound(f.model, 1, 1) + 7.0f;
    for (int k = 0; k < kLayerCount; ++k)
        HeightLayers[k].level = static_cast<float>(low + static_cast<double>(k) / (kLayerCount - 1) * (high - low));
}

void Outside(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    int named = 0, more = 0;
    for (const TFaceGeom& g : faces) {
        if (g.minX >= -kSquare && g.maxX <= kSquare && g.minY >= -kSquare && g.maxY <= kSquare) continue;
        if (named++ >= kMaxOutside) { ++more; continue; }
        Report(f, f.faceLine[g.face],
               "face reaches x " + Num(g.minX) + ".." + Num(g.maxX) + ", y " + Num(g.minY) + ".." + Num(g.maxY) +
                   ", outside the captured square (x and y from -150 to 150): collision sees nothing there and "
                   "the character can walk out of the room; scale the room down or move it");
    }
    if (more > 0) Report(f, 0, std::to_string(more) + " more faces reach outside the captured square");
}

// What the walker meets at the start: it starts at ground 0 and uses the layer ground
// following picks for that; whatever that layer sees at (0, 0) is where it stands.
void Start(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    const int32_t k = LayerFor(0);
    const double eye = HeightLayers[k].level;
    THit hit = Highest(faces, 0, 0, eye - 1, eye - 1000);
    if (!hit.found) {
        Report(f, 0, "no floor under the start point (0, 0): " + Layer(k) +
                         " sees nothing there, and the character falls; put a floor at z = 0 under (0, 0)"
                         " (keldorin-import room INPUT OUTDIR --start X Y Z names the file's point that becomes it)");
        return;
    }
    // A face looking down at the walker's own height is its floor modelled from below (the
    // capture sees both sides); only one higher than a step is a ceiling it would stand on.
    if (FacesDown(*hit.face) && hit.z > kStep) {
        Report(f, f.faceLine[hit.face->face],
               "a ceiling over the start, at z = " + Num(hit.z) + ", lies within the view of " + Layer(k) +
                   ", the layer the walker starts in: the character starts on top of it; move the start under "
                   "open headroom (keldorin-import room --start X Y Z) or put a capture level just below it "
                   "(--level Z, with Z below " + Num(hit.z) + ")");
        return;
    }
    if (std::fabs(hit.z) > kStep) {
        Report(f, f.faceLine[hit.face->face],
               "the floor under the start point (0, 0) is at z = " + Num(hit.z) +
                   ", far from z = 0 where the character starts; move the room so that floor is at z = 0 "
                   "(keldorin-import room --start X Y Z)");
        return;
    }
    // Within the character's footprint, a floor further down than a step: the start stands
    // on a roof, a table or a shelf.
    const double r = 2;
    for (const TFaceGeom& g : faces) {
        if (&g == hit.face || !Horizontal(g) || FacesDown(g) || !Walkable(g)) continue;
        for (int a = 0; a < 9; ++a) {
            const double x = (a % 3 - 1) * r, y = (a / 3 - 1) * r;
            double z;
            if (!Covers(g, x, y, z) || z >= hit.z - kStep) continue;
            Report(f, f.faceLine[hit.face->face],
                   "the start stands on this face at z = " + Num(hit.z) + ", and a floor lies " + Num(hit.z - z) +
                       " below it (line " + std::to_string(f.faceLine[g.face]) +
                       ", z = " + Num(z) + "): the start is on a roof, a table or a shelf; name the floor's point "
                       "with keldorin-import room INPUT OUTDIR --start X Y Z");
            return;
        }
    }
}

// The scale the importer recorded: our 14-unit character stands for so many metres of the
// source, which must be a person's height for the room to be walked as it was made.
void Scale(TCheckedFile& f) {
    const TImportInfo info = ReadImportInfo(f.dir);
    if (!info.recorded) return;
    double metres = 0, scale = 0;
    bool known = ImportNumber(info, "metres_per_character", metres);
    auto units = info.values.find("units");
    if (!known && units != info.values.end() && !units->second.empty() && ImportNumber(info, "scale", scale) && scale > 0) {
        const std::string& u = units->second[0];
        const double perUnit = u == "m" ? 1 : u == "cm" ? 0.01 : u == "in" ? 0.0254 : u == "ft" ? 0.3048 : 0;
        if (perUnit > 0) metres = kCheckCharacterHeight / scale * perUnit, known = true;
    }
    if (!known || (metres >= 0.5 && metres <= 5)) return;
    const std::string unit = units != info.values.end() && !units->second.empty() ? units->second[0] : "?";
    Report(f, 0,
           "the scale makes our character " + Num(metres) + " m tall in the source (" + info.path + " line " +
               std::to_string(info.lines.count("metres_per_character") ? info.lines.at("metres_per_character")
                                                                       : info.lines.count("scale") ? info.lines.at("scale") : 0) +
               ", units " + unit + "): the room is " + (metres > 5 ? "squeezed, a figure towers over it" : "blown up, a figure is a doll in it") +
               "; import it again with --units " + (unit == "?" || unit == "none" ? std::string("m|cm|in|ft") : unit) +
               " (a 1.8 m person) and without --fit, or a --scale S that gives 14 units to a person");
}

// Seen from the start, at the camera's height, the nearest wall in each direction must turn
// its front to the start: back-face culling hides the others, and a shell whose faces all
// look outwards shows no walls from inside.
void Shell(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    const double eyeZ = 10;  // the chase camera's height over the ground
    int hits = 0, away = 0;
    const TFaceGeom* example = nullptr;
    for (int a = 0; a < 72; ++a) {
        const double dx = std::cos(a * 3.14159265358979 / 36), dy = std::sin(a * 3.14159265358979 / 36);
        // Every wall the ray meets, by distance; what is seen is the nearest, and of faces lying
        // on one another (a wall written both ways) the one that turns its front to the start.
        std::vector<std::pair<double, const TFaceGeom*>> met;
        for (const TFaceGeom& g : faces) {
            if (Horizontal(g)) continue;
            const double denom = g.wind.x * dx + g.wind.y * dy;
            if (std::fabs(denom) < 1e-9 * Length(g.wind)) continue;
            const TV3& o = g.p[0];
            const double t = (g.wind.x * (o.x) + g.wind.y * (o.y) + g.wind.z * (o.z - eyeZ)) / denom;
            if (t <= 0.01 || !Inside(g, TV3{t * dx, t * dy, eyeZ})) continue;
            met.push_back({t, &g});
        }
        if (met.empty()) continue;
        const double nearest = std::min_element(met.begin(), met.end())->first;
        bool front = false;
        const TFaceGeom* back = nullptr;
        for (const auto& [t, g] : met) {
            if (t > nearest + 0.01) continue;
            // The ray runs along (dx, dy): a face whose winding normal points along it shows its back.
            if (g->wind.x * dx + g->wind.y * dy < 0) front = true;
            else back = g;
        }
        ++hits;
        if (front) continue;
        ++away;
        if (!example) example = back;
    }
    if (hits < 18 || away * 4 < hits * 3) return;
    Report(f, example ? f.faceLine[example->face] : 0,
           "the walls look outwards: seen from the start, " + std::to_string(away) + " of the " + std::to_string(hits) +
               " nearest walls around turn their backs to it, and back-face culling hides them, so the room "
               "shows no walls from inside; import it again with keldorin-import room INPUT OUTDIR --two-sided");
}

// Over each floor, a place a character fits under must show the floor to the layer the
// walker uses there; anything higher that the layer sees is taken for the ground.
void Overhangs(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    std::set<std::pair<size_t, size_t>> told;
    for (const TFaceGeom& floor : faces) {
        if (!Horizontal(floor) || FacesDown(floor)) continue;
        const int n = 4;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const double x = floor.minX + (a + 0.5) / n * (floor.maxX - floor.minX);
                const double y = floor.minY + (b + 0.5) / n * (floor.maxY - floor.minY);
                double h;
                if (!Covers(floor, x, y, h)) continue;
                const int32_t k = LayerFor(h + 1);
                const double eye = HeightLayers[k].level;
                THit seen = Highest(faces, x, y, eye - 1, eye - 1000);
                if (!seen.found || seen.z <= h + 0.01) continue;
                THit over = Lowest(faces, x, y, h + 0.01);
                if (!over.found || over.z - h < kCheckCharacterHeight) continue;  // furniture, not headroom
                if (!told.insert({over.face->face, floor.face}).second) continue;
                Report(f, f.faceLine[over.face->face],
                       "this face, at z = " + Num(over.z) + " over the floor at z = " + Num(h) + " (line " +
                           std::to_string(f.faceLine[floor.face]) + ") near " + At(x, y) +
                           ", lies between capture levels: the walker on that floor uses " + Layer(k) +
                           ", which sees z = " + Num(seen.z) +
                           " instead of the floor, so the character snaps onto it or is stopped under it; keep "
                           "it above " + Num(eye - 1) + " or change the room's extent in y, which sets the levels");
            }
    }
}

// A wall taller than a step, standing on a floor, is seen only if its layer sees something
// else inside it than the floor outside it.
void HiddenWalls(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    for (const TFaceGeom& wall : faces) {
        if (!Vertical(wall)) continue;
        const double len = std::hypot(wall.wind.x, wall.wind.y);
        const double nx = wall.wind.x / len, ny = wall.wind.y / len;
        // Along the face seen from above, between the two corners farthest apart: a point 0.8
        // in front of it and one just behind it (inside even a thin post).
        TV3 a = wall.p[0], b = wall.p[0];
        double far = -1;
        for (const TV3& p : wall.p)
            for (const TV3& q : wall.p)
                if (std::hypot(p.x - q.x, p.y - q.y) > far) { far = std::hypot(p.x - q.x, p.y - q.y); a = p; b = q; }
        for (double t : {0.25, 0.5, 0.75}) {
            const double mx = a.x + t * (b.x - a.x), my = a.y + t * (b.y - a.y);
            // Behind it as far as the push-out reaches (3.1 units): a floor that stops within
            // that, as under the inner half of a thick outer wall, stops the walker anyway.
            const double ox = mx + 0.8 * nx, oy = my + 0.8 * ny, ix = mx - 0.2 * nx, iy = my - 0.2 * ny;
            const double fx = mx - 3.2 * nx, fy = my - 3.2 * ny;
            THit base = Highest(faces, ox, oy, wall.minZ + 0.5, wall.minZ - 0.5);
            if (!base.found || wall.maxZ - base.z <= kStep || !Walkable(*base.face)) continue;
            const int32_t k = LayerFor(base.z + 1);
            const double eye = HeightLayers[k].level;
            THit out = Highest(faces, ox, oy, eye - 1, eye - 1000);
            THit in = Highest(faces, ix, iy, eye - 1, eye - 1000);
            THit deep = Highest(faces, fx, fy, eye - 1, eye - 1000);
            // Hidden only where the layer sees the very floor it stands on, in front and behind.
            if (!out.found || !in.found || !deep.found || std::fabs(out.z - base.z) > kStep ||
                std::fabs(in.z - base.z) > kStep || std::fabs(deep.z - base.z) > kStep)
                continue;
            Report(f, f.faceLine[wall.face],
                   "a wall " + Num(wall.maxZ - base.z) + " high on the floor at z = " + Num(base.z) + " near " +
                       At(mx, my) + " is not seen by the capture: " + Layer(k) + " sees z = " + Num(in.z) +
                       " behind it as in front of it, so the character walks through; let the floor stop at its "
                       "foot, or give it a cap inside below " + Num(eye - 1) + " more than 5 above the floor");
            break;
        }
    }
}

void Clockwise(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    for (const TFaceGeom& g : faces) {
        const double fl = Length(g.fileNormal);
        if (fl < 1e-6) continue;
        const double dot = (g.wind.x * g.fileNormal.x + g.wind.y * g.fileNormal.y + g.wind.z * g.fileNormal.z) /
                           (fl * Length(g.wind));
        if (dot > -0.5) continue;
        const bool floor = Horizontal(g) && g.fileNormal.z > 0;
        Report(f, f.faceLine[g.face],
               std::string(floor ? "a clockwise floor" : "a clockwise face") +
                   ": its corners run clockwise seen from the side its normals face, so back-face culling hides "
                   "it" + (floor ? " and the floor is invisible" : "") + "; list its corners the other way round");
    }
}

}  // namespace

void CheckRoom(TCheckedFile& f) {
    if (f.model.verts.empty()) return;
    std::vector<TFaceGeom> faces = Geometry(f);
    SetLevels(f);
    Outside(f, faces);
    Start(f, faces);
    Scale(f);
    Shell(f, faces);
    Overhangs(f, faces);
    HiddenWalls(f, faces);
    Clockwise(f, faces);
}
