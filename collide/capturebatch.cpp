#include "collide/capturebatch.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/opengl.h"
#include "model/render.h"

namespace {

// A tile shows 100 x 100 units around its centre; the near plane lies 1 unit below the eye.
// Faces are kept when their bounds come within kMargin of the view: a face kept needlessly
// costs a little time, a face dropped wrongly would change a sample.
constexpr float kTileHalf = 50.0f;
constexpr float kTileSpacing = 100.0f;
constexpr float kNearGap = 1.0f;
constexpr float kMargin = 0.5f;

struct TFaceBounds {
    float low[3], high[3];  // capture space
};

// Capture space turns world (x, y, z) into (-x, z, y), as DrawModelForCapture sends it.
void CapturePoint(const TModel& room, int32_t vert, float out[3]) {
    const TVert& v = room.verts[vert];
    out[0] = -v.x;
    out[1] = v.z;
    out[2] = v.y;
}

TFaceBounds BoundsOf(const TModel& room, const TPoligon& face) {
    TFaceBounds b;
    CapturePoint(room, face.vertIdx[0], b.low);
    std::copy(b.low, b.low + 3, b.high);
    for (int32_t j = 1; j < face.count; ++j) {
        float p[3];
        CapturePoint(room, face.vertIdx[j], p);
        for (int a = 0; a < 3; ++a) {
            b.low[a] = std::min(b.low[a], p[a]);
            b.high[a] = std::max(b.high[a], p[a]);
        }
    }
    // A corner that is not a number could land anywhere: such a face is drawn everywhere.
    for (int a = 0; a < 3; ++a) {
        if (!(b.low[a] <= b.high[a])) {
            b.low[a] = -INFINITY;
            b.high[a] = INFINITY;
        }
    }
    return b;
}

// The view of tile index i along one axis, as BeginCaptureStep centres it.
bool MeetsTile(float low, float high, int i) {
    const float centre = (i - 1) * kTileSpacing;
    return high >= centre - kTileHalf - kMargin && low <= centre + kTileHalf + kMargin;
}

void FillTile(const TModel& room, const std::vector<TFaceBounds>& bounds, int row, int col,
              std::vector<int32_t>& localIndex, TCaptureTileBatch& tile) {
    tile = TCaptureTileBatch{};
    std::vector<int32_t> faces;
    for (size_t f = 0; f < room.faces.size(); ++f) {
        if (room.faces[f].count < 3) continue;  // a polygon of fewer corners draws nothing
        const TFaceBounds& b = bounds[f];
        if (MeetsTile(b.low[0], b.high[0], row) && MeetsTile(b.low[2], b.high[2], col))
            faces.push_back(static_cast<int32_t>(f));
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [&](int32_t a, int32_t b) { return bounds[a].low[1] < bounds[b].low[1]; });
    std::fill(localIndex.begin(), localIndex.end(), -1);
    for (int32_t f : faces) {
        const TPoligon& face = room.faces[f];
        uint32_t corner[4];
        for (int32_t j = 0; j < face.count; ++j) {
            int32_t& local = localIndex[face.vertIdx[j]];
            if (local < 0) {
                local = static_cast<int32_t>(tile.positions.size() / 3);
                float p[3];
                CapturePoint(room, face.vertIdx[j], p);
                tile.positions.insert(tile.positions.end(), p, p + 3);
            }
            corner[j] = static_cast<uint32_t>(local);
        }
        // Mesa's split of a GL_POLYGON, corner 0 last: not the fan (0, j, j + 1), whose
        // depths differ in the last bit on a bent quad.
        for (int32_t j = 1; j + 1 < face.count; ++j) {
            const uint32_t tri[3] = {corner[j], corner[j + 1], corner[0]};
            tile.indices.insert(tile.indices.end(), tri, tri + 3);
        }
        tile.faceLow.push_back(bounds[f].low[1]);
        tile.indicesEnd.push_back(static_cast<uint32_t>(tile.indices.size()));
    }
}

}  // namespace

void BuildCaptureBatches(const TModel& room, TCaptureBatches& batches) {
    std::vector<TFaceBounds> bounds(room.faces.size());
    for (size_t f = 0; f < room.faces.size(); ++f)
        if (room.faces[f].count > 0) bounds[f] = BoundsOf(room, room.faces[f]);
    std::vector<int32_t> localIndex(room.verts.size());
    for (int r = 0; r < kCaptureTiles; ++r)
        for (int c = 0; c < kCaptureTiles; ++c) FillTile(room, bounds, r, c, localIndex, batches.tiles[r][c]);
}

bool DrawCaptureBatch(const TCaptureBatches& batches, int32_t tileRow, int32_t tileCol, float level) {
    const TCaptureTileBatch& tile = batches.tiles[tileRow][tileCol];
    // Faces wholly above the near plane are clipped away: only those reaching below it count.
    const float reach = level - kNearGap + kMargin;
    const size_t seen = static_cast<size_t>(
        std::upper_bound(tile.faceLow.begin(), tile.faceLow.end(), reach) - tile.faceLow.begin());
    if (seen == 0) return false;
    glVertexPointer(3, GL_FLOAT, 0, tile.positions.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tile.indicesEnd[seen - 1]), GL_UNSIGNED_INT,
                   tile.indices.data());
    return true;
}
