#include "tools/check/roomcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/meshreader.h"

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

void StartFloor(TCheckedFile& f, const std::vector<TFaceGeom>& faces) {
    const int32_t k = LayerFor(0);
    const double eye = HeightLayers[k].level;
    THit hit = Highest(faces, 0, 0, eye - 1, eye - 1000);
    if (!hit.found) {
        Report(f, 0, "no floor under the start point (0, 0): " + Layer(k) +
                         " sees nothing there, and the character falls; put a floor at z = 0 under (0, 0)");
        return;
    }
    if (std::fabs(hit.z) > kStep)
        Report(f, f.faceLine[hit.face->face],
               "the floor under the start point (0, 0) is at z = " + Num(hit.z) +
                   ", far from z = 0 where the character starts; move the room so that floor is at z = 0");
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
            const double ox = mx + 0.8 * nx, oy = my + 0.8 * ny, ix = mx - 0.2 * nx, iy = my - 0.2 * ny;
            THit base = Highest(faces, ox, oy, wall.minZ + 0.5, wall.minZ - 0.5);
            if (!base.found || wall.maxZ - base.z <= kStep || !Walkable(*base.face)) continue;
            const int32_t k = LayerFor(base.z + 1);
            const double eye = HeightLayers[k].level;
            THit out = Highest(faces, ox, oy, eye - 1, eye - 1000);
            THit in = Highest(faces, ix, iy, eye - 1, eye - 1000);
            // Hidden only where the layer sees the very floor it stands on, in front and behind.
            if (!out.found || !in.found || std::fabs(out.z - base.z) > kStep || std::fabs(in.z - base.z) > kStep)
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
    StartFloor(f, faces);
    Overhangs(f, faces);
    HiddenWalls(f, faces);
    Clockwise(f, faces);
}
