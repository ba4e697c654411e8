/*
 * Works out where the walk in an imported room begins and writes the double-precision vertices
 * into the model as floats. FloorStart and FitScale work before scaling, in the file's units;
 * PlaceVertices applies scale and shift; CheckStart and LowestFloorPoint read the placed result,
 * with the start at the origin. Heights under a point come from FloorUnder, asked about one
 * triangle at a time where the triangle itself matters, and lists of floors come from Floors.
 * AddLevelGuides appends vertices at the end, so the indices in faces stay valid.
 */
#include "tools/import/roomstart.h"

#include <algorithm>
#include <cmath>

#include "tools/import/roomwalk.h"

namespace {

constexpr double kFitHalf = 148;  // what --fit aims for, inside the captured ±150

// The one triangle a, b, c as a model of its own, for FloorUnder.
TModel Triangle(const TVert& a, const TVert& b, const TVert& c) {
    TModel one;
    one.verts = {a, b, c};
    TPoligon t{};
    t.count = 3;
    t.vertIdx[0] = 0, t.vertIdx[1] = 1, t.vertIdx[2] = 2;
    one.faces = {t};
    return one;
}

// The upward face under (x, y) with the lowest height there, as its triangle's plan box.
bool FloorFaceBox(const TModel& model, float x, float y, float& z, float lo[2], float hi[2]) {
    // Polygons are fanned from their first corner and each triangle is put to FloorUnder alone,
    // because asking about the whole model would give a height but not the face it belongs to. z,
    // lo and hi are written only when a floor is found.
    bool found = false;
    for (const TPoligon& p : model.faces)
        for (int j = 1; j + 1 < p.count; ++j) {
            const TModel one = Triangle(model.verts[p.vertIdx[0]], model.verts[p.vertIdx[j]], model.verts[p.vertIdx[j + 1]]);
            float h;
            if (!FloorUnder(one, x, y, h) || (found && h >= z)) continue;
            found = true;
            z = h;
            for (int a = 0; a < 2; ++a) {
                const float c[3] = {a ? one.verts[0].y : one.verts[0].x, a ? one.verts[1].y : one.verts[1].x,
                                    a ? one.verts[2].y : one.verts[2].x};
                lo[a] = std::min({c[0], c[1], c[2]});
                hi[a] = std::max({c[0], c[1], c[2]});
            }
        }
    return found;
}

}  // namespace

TDVec FloorStart(const TModel& turned) {
    double lo[3], hi[3];
    FaceBounds(turned, lo, hi);
    // The lowest face corner is the fallback height, replaced when FloorUnder finds a face. The
    // model needs at least one face, since FaceBounds gives an inverted box without any.
    TDVec start{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, lo[2]};
    float floor;
    if (FloorUnder(turned, static_cast<float>(start.x), static_cast<float>(start.y), floor)) start.z = floor;
    return start;
}

bool FitScale(const TModel& model, const std::vector<TDVec>& turned, const TDVec& start, double& scale,
              std::string& error) {
    // The start need not be the middle, so the farther side decides: x from -1 to 4 with the start
    // at 0 gives a reach of 4 and a scale of 148 / 4 = 37.
    double reach = 0;
    for (const TPoligon& p : model.faces)
        for (int j = 0; j < p.count; ++j) {
            const TDVec& v = turned[p.vertIdx[j]];
            reach = std::max({reach, std::fabs(v.x - start.x), std::fabs(v.y - start.y)});
        }
    // Zero reach means there is no face, or every corner lies straight above or below the start;
    // it must not become a divisor.
    if (!(reach > 0)) {
        error = "the scene has no horizontal extent to fit";
        return false;
    }
    scale = kFitHalf / reach;
    return true;
}

bool PlaceVertices(const std::vector<TDVec>& turned, double scale, const TDVec& shift, TModel& model,
                   std::string& error) {
    // turned and model.verts run in step, so model.verts must be at least as long. A refusal
    // leaves the vertices before i already placed.
    for (size_t i = 0; i < turned.size(); ++i) {
        const TDVec& p = turned[i];
        TVert& v = model.verts[i];
        // The shift is in our units because it is added after scaling.
        v = {static_cast<float>(scale * p.x + shift.x), static_cast<float>(scale * p.y + shift.y),
             static_cast<float>(scale * p.z + shift.z), {}};
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "vertex " + std::to_string(i) + " lies beyond what a 32-bit float holds at this scale";
            return false;
        }
    }
    return true;
}

void CheckStart(const TModel& model, TRoomReport& report) {
    float floorZ = 0, boxLo[2], boxHi[2];
    report.floorUnderStart = FloorFaceBox(model, 0, 0, floorZ, boxLo, boxHi);
    const std::vector<TFloor> floors = Floors(model);
    float lowest = 1e30f;
    for (const TFloor& f : floors) lowest = std::min(lowest, f.z);
    // The start is at z = 0, so a lowest floor at -30 gives 30. Slivers count here, unlike in
    // LowestFloorPoint.
    report.aboveLowestFloor = floors.empty() ? 0 : -lowest;
    // Without a floor under the start the box was never filled, so the search below it cannot run.
    if (!report.floorUnderStart) return;
    double lo[3], hi[3];
    FaceBounds(model, lo, hi);
    // The box is the start face's own; corners on its edges (a wall under a roof's rim) count.
    const float eps = 1e-5f * static_cast<float>(std::max({hi[0] - lo[0], hi[1] - lo[1], 1.0}));
    for (const TPoligon& p : model.faces)
        for (int j = 0; j < p.count; ++j) {
            const TVert& v = model.verts[p.vertIdx[j]];
            if (v.z < floorZ - kWalkStep && v.x >= boxLo[0] - eps && v.x <= boxHi[0] + eps && v.y >= boxLo[1] - eps &&
                v.y <= boxHi[1] + eps && (!report.below || v.z < report.belowZ))
                report.below = true, report.belowZ = v.z;
        }
}

bool LowestFloorPoint(const TModel& model, TDVec& at) {
    const std::vector<TFloor> floors = Floors(model);
    if (floors.empty()) return false;
    // floors[0] has the largest area, so with 2000 there a floor of less than 100 is passed over.
    float lowFloor = 1e30f;
    for (const TFloor& f : floors)
        if (f.area >= kFloorShare * floors[0].area) lowFloor = std::min(lowFloor, f.z);
    double best = 0;
    for (const TPoligon& p : model.faces)
        for (int j = 1; j + 1 < p.count; ++j) {
            const TVert& a = model.verts[p.vertIdx[0]];
            const TVert& b = model.verts[p.vertIdx[j]];
            const TVert& c = model.verts[p.vertIdx[j + 1]];
            // Signed plan area: positive when the corners run counterclockwise seen from above. As
            // best starts at 0, upright and downward triangles drop out in the next test.
            const double area = ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x)) / 2;
            if (area <= best || std::fabs((double(a.z) + b.z + c.z) / 3 - lowFloor) > kFloorGap) continue;
            const float cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
            float h;
            if (!FloorUnder(Triangle(a, b, c), cx, cy, h)) continue;  // not looking up
            best = area;
            at = {cx, cy, h};
        }
    return best > 0;
}

bool AddLevelGuides(TModel& model, const std::vector<double>& levels) {
    // Needs at least one vertex. Unused vertices count too, because CaptureLevels spreads the
    // levels over them as well.
    const TVert& v0 = model.verts[0];
    double lo[3] = {v0.x, v0.y, v0.z}, hi[3] = {v0.x, v0.y, v0.z};
    for (const TVert& v : model.verts) {
        const double c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    }
    double ylo = lo[1], yhi = hi[1];
    if (levels.empty() || levels.size() > 2) return false;
    if (!(levels.size() == 1 ? GuideRange(levels[0], ylo, yhi) : GuideRange2(levels[0], levels[1], ylo, yhi)))
        return false;
    // Clamping 0 into the range keeps the guides inside the room's box: x from 5 to 40 gives 5, x
    // from -3 to 8 gives 0.
    const float gx = static_cast<float>(std::clamp(0.0, lo[0], hi[0]));
    const float gz = static_cast<float>(std::clamp(0.0, lo[2], hi[2]));
    model.verts.push_back({gx, static_cast<float>(ylo), gz, {}});
    model.verts.push_back({gx, static_cast<float>(yhi), gz, {}});
    return true;
}
