/*
 * Predicts from vertices and faces alone how the capture will treat a room. CaptureLevels sets the
 * ten levels, Floors groups the upward triangles by height, and ServeFloors joins the two by
 * asking LayerFor for each floor's level and then testing which triangles lie over it. GuideRange
 * and GuideRange2 solve the reverse problem, finding the vertex range that puts a level where it
 * is wanted. FaceBounds and RoomNotes look at used vertices, so level guides do not disturb them.
 * Nothing here changes the model.
 */
#include "tools/import/roomwalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/import/roomimport.h"

namespace {

constexpr double kHalfSquare = 150;          // the captured square is ±150 in x and y
constexpr float kCharacterHeight = 14;       // a surface higher over a floor is one it fits under
constexpr float kStartFloorNear = 5;         // a start floor this close to z = 0 is fine
constexpr float kUpright = 0.1f;             // |normal z| below this: a wall, edge-on to the capture
constexpr size_t kFloorPoints = 48;          // a floor is looked over at the middles of so many pieces

struct TTri {
    TVert a, b, c;
};

// Fans each polygon from its first corner: a quad 0 1 2 3 gives 0 1 2 and 0 2 3, with the winding
// kept. Polygons of fewer than three corners give nothing.
template <typename F>
void EachTriangle(const TModel& m, F f) {
    for (const TPoligon& p : m.faces)
        for (int j = 1; j + 1 < p.count; ++j)
            f(TTri{m.verts[p.vertIdx[0]], m.verts[p.vertIdx[j]], m.verts[p.vertIdx[j + 1]]});
}

// The triangle's normal, not normalised, from its winding.
void Normal(const TTri& t, double n[3]) {
    // The cross product's length is twice the triangle's area and its z part twice the signed plan
    // area, which is why Floors halves n[2] and ServeFloors divides by it.
    const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
    const double vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
    n[0] = uy * vz - uz * vy;
    n[1] = uz * vx - ux * vz;
    n[2] = ux * vy - uy * vx;
}

double Len(const double n[3]) { return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]); }

}  // namespace

// A y range of -7 to 83 gives levels 0, 10, 20 and so on to 90. A flat or empty model puts all ten
// levels at one height.
void CaptureLevels(const TModel& model, float levels[kLevelCount]) {
    float lo = model.verts.empty() ? 0 : model.verts[0].y, hi = lo;
    for (const TVert& v : model.verts) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
    const float low = lo + 7, high = hi + 7;
    for (int k = 0; k < kLevelCount; ++k)
        levels[k] = static_cast<float>(low + static_cast<double>(k) / (kLevelCount - 1) * (high - low));
}

// The level must be strictly above: with levels 0, 10, 20 and a height of 10 the answer is 2. When
// no level is above, the top layer is returned.
int LayerFor(const float levels[kLevelCount], float height) {
    int best = kLevelCount - 1;
    float bestDist = 1e30f;
    for (int k = 0; k < kLevelCount; ++k)
        if (levels[k] > height && levels[k] - height < bestDist) best = k, bestDist = levels[k] - height;
    return best;
}

// Collects the upward triangles, sorts them by mean height, sweeps upward starting a new floor at
// each gap, then picks sample points and orders the floors by area.
std::vector<TFloor> Floors(const TModel& model) {
    struct TUp {
        float z;
        double area;
        float lo[2], hi[2];
        TVert middle;
    };
    std::vector<TUp> ups;
    EachTriangle(model, [&](const TTri& t) {
        double n[3];
        Normal(t, n);
        const double len = Len(n);
        // The zero-length test comes first because a degenerate triangle would divide by zero.
        // Above 0.5 means tilted less than 60 degrees from level.
        if (len == 0 || n[2] / len <= 0.5) return;
        ups.push_back({(t.a.z + t.b.z + t.c.z) / 3,
                       n[2] / 2,
                       {std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y})},
                       {std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y})},
                       {(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3, (t.a.z + t.b.z + t.c.z) / 3, {}}});
    });
    std::sort(ups.begin(), ups.end(), [](const TUp& a, const TUp& b) { return a.z < b.z; });
    std::vector<TFloor> floors;
    std::vector<std::vector<const TUp*>> pieces;
    float last = 0, largest = 0;
    for (const TUp& u : ups) {
        // The gap is measured from the previous piece, not from the floor's first, so a slope can
        // chain: heights 0, 0.4 and 0.8 are one floor, and 1.4 starts another.
        if (floors.empty() || u.z - last > kFloorGap) {
            TFloor f;
            f.z = u.z;
            // The box starts from the first piece, because the zeros a TFloor begins with would
            // stretch it to the origin.
            f.lo[0] = u.lo[0], f.lo[1] = u.lo[1], f.hi[0] = u.hi[0], f.hi[1] = u.hi[1];
            floors.push_back(f);
            pieces.emplace_back();
            largest = 0;
        }
        TFloor& f = floors.back();
        // The floor's height is that of its largest piece.
        if (u.area > largest) f.z = u.z, largest = static_cast<float>(u.area);
        f.area += u.area;
        for (int a = 0; a < 2; ++a) f.lo[a] = std::min(f.lo[a], u.lo[a]), f.hi[a] = std::max(f.hi[a], u.hi[a]);
        // These pointers stay valid because ups is neither grown nor sorted again after this
        // point.
        pieces.back().push_back(&u);
        last = u.z;
    }
    for (size_t i = 0; i < floors.size(); ++i) {
        std::vector<const TUp*>& p = pieces[i];
        const size_t n = std::min(p.size(), kFloorPoints);
        // Only the n largest pieces need ordering; the limit bounds the number of points
        // ServeFloors tests against each triangle.
        std::partial_sort(p.begin(), p.begin() + n, p.end(), [](const TUp* a, const TUp* b) { return a->area > b->area; });
        for (size_t k = 0; k < n; ++k) floors[i].points.push_back(p[k]->middle);
    }
    // The stable sort keeps floors of equal area lowest first. LowestFloorPoint relies on the
    // largest being at the front.
    std::stable_sort(floors.begin(), floors.end(), [](const TFloor& a, const TFloor& b) { return a.area > b.area; });
    return floors;
}

std::vector<TServedFloor> ServeFloors(const TModel& model, const float levels[kLevelCount],
                                      const std::vector<TFloor>& floors) {
    std::vector<TServedFloor> served;
    for (const TFloor& f : floors) {
        TServedFloor s;
        s.floor = f;
        // With levels 5, 25 and 45, a floor at 0 asks for a level above 8 and gets 25, so its
        // layer sees from 24 down. A ceiling at 18 is then a cover, while one at 30 only makes the
        // floor roofed.
        s.layer = LayerFor(levels, f.z + 1 + kWalkProbe);
        const float seenFrom = levels[s.layer] - 1;
        EachTriangle(model, [&](const TTri& t) {
            double n[3];
            Normal(t, n);
            const double len = Len(n);
            // Besides skipping walls, this keeps n[2] away from zero for the division below.
            if (len == 0 || std::fabs(n[2]) / len < kUpright) return;
            // These three tests are cheap rejections before the loop over points; boxes that
            // merely touch do not overlap.
            if (std::max({t.a.z, t.b.z, t.c.z}) < f.z + kCharacterHeight) return;
            if (std::max({t.a.x, t.b.x, t.c.x}) <= f.lo[0] || std::min({t.a.x, t.b.x, t.c.x}) >= f.hi[0]) return;
            if (std::max({t.a.y, t.b.y, t.c.y}) <= f.lo[1] || std::min({t.a.y, t.b.y, t.c.y}) >= f.hi[1]) return;
            const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, vx = t.c.x - t.a.x, vy = t.c.y - t.a.y;
            for (const TVert& p : f.points) {
                // Barycentric coordinates of the point in the triangle's plan (either winding).
                const double px = p.x - t.a.x, py = p.y - t.a.y;
                // bs and bt are the weights of corners b and c. For a (0, 0), b (4, 0), c (0, 4)
                // and the point (1, 1), n[2] is 16 and both are 0.25.
                const double bs = (px * vy - py * vx) / n[2], bt = (ux * py - uy * px) / n[2];
                if (bs < 0 || bt < 0 || bs + bt > 1) continue;
                const float h = static_cast<float>(t.a.z + bs * (t.b.z - t.a.z) + bt * (t.c.z - t.a.z));
                if (h < p.z + kCharacterHeight) continue;
                s.roofed = true;
                if (h >= seenFrom) continue;
                if (!s.covered || h < s.cover) s.cover = h;
                s.covered = true;
            }
        });
        served.push_back(s);
    }
    return served;
}

// Level k lies at lo + k * r / 9 + 7, so the 7 is taken off first. For each k the smallest r that
// still encloses the old range is found, and the smallest of all wins. For a range of 0 to 90 and
// level 32, t is 25 and k = 3 needs r = 97.5, giving -7.5 to 90.
bool GuideRange(double level, double& lo, double& hi) {
    const double t = level - 7, r0 = hi - lo;
    if (!std::isfinite(t) || !(r0 >= 0)) return false;
    const int n = kLevelCount - 1;
    double best = -1, bestLo = lo;
    for (int k = 0; k <= n; ++k) {
        double r = r0;
        // Level 0 is the range's lower end and level n its upper end, so they can hold t only when
        // it lies outside or on that end.
        if (k == 0 && t > lo) continue;
        if (k == n && t < hi) continue;
        if (k > 0) r = std::max(r, n * (t - lo) / k);
        if (k < n) r = std::max(r, n * (hi - t) / (n - k));
        if (best < 0 || r < best) best = r, bestLo = t - k * r / n;
    }
    if (best < 0) return false;
    lo = bestLo;
    hi = bestLo + best;
    return true;
}

bool GuideRange2(double level1, double level2, double& lo, double& hi) {
    const double t1 = std::min(level1, level2) - 7, t2 = std::max(level1, level2) - 7, r0 = hi - lo;
    if (!std::isfinite(t1) || !std::isfinite(t2) || !(r0 >= 0)) return false;
    // Equal heights would give a spacing of zero, so they are handled as one level.
    if (t1 == t2) return GuideRange(level1, lo, hi);
    const int n = kLevelCount - 1;
    double best = -1, bestLo = lo;
    // Levels k1 < k2 on the two heights fix the spacing; the room must still lie inside.
    for (int k1 = 0; k1 < n; ++k1)
        for (int k2 = k1 + 1; k2 <= n; ++k2) {
            // Levels 17 and 47 give t1 = 10 and t2 = 40; three steps apart they make r = 90, and
            // k1 = 1 puts first at 0, so a range of 0 to 90 stays as it is.
            const double r = n * (t2 - t1) / (k2 - k1), first = t1 - k1 * r / n;
            if (first > lo || first + r < hi) continue;
            if (best < 0 || r < best) best = r, bestLo = first;
        }
    if (best < 0) return false;
    lo = bestLo;
    hi = bestLo + best;
    return true;
}

void FaceBounds(const TModel& model, double lo[3], double hi[3]) {
    // Without faces the box stays inverted, which RoomNotes does not take for a room outside the
    // square.
    for (int a = 0; a < 3; ++a) lo[a] = 1e300, hi[a] = -1e300;
    for (const TPoligon& p : model.faces)
        for (int j = 0; j < p.count; ++j) {
            const TVert& v = model.verts[p.vertIdx[j]];
            const double c[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
        }
}

std::vector<std::string> RoomNotes(const TModel& model) {
    std::vector<std::string> notes;
    double lo[3], hi[3];
    FaceBounds(model, lo, hi);
    char line[300];
    if (lo[0] < -kHalfSquare || hi[0] > kHalfSquare || lo[1] < -kHalfSquare || hi[1] > kHalfSquare) {
        std::snprintf(line, sizeof line,
                      "the room spans x %.1f to %.1f and y %.1f to %.1f, but only the square -150 to 150 is captured "
                      "for walking (try --fit, --units or --scale)",
                      lo[0], hi[0], lo[1], hi[1]);
        notes.push_back(line);
    }
    float floor;
    // This comes first because floor holds a height only when FloorUnder succeeds.
    if (!FloorUnder(model, 0, 0, floor)) {
        notes.push_back("no floor under the start point (0, 0): the character starts there and falls (try --start)");
    } else if (std::fabs(floor) > kStartFloorNear) {
        std::snprintf(line, sizeof line,
                      "the floor under the start point (0, 0) lies at z = %.2f; the character starts at z = 0 "
                      "(try --fit or --start)",
                      floor);
        notes.push_back(line);
    }
    return notes;
}
