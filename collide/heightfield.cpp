#include "collide/heightfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "collide/capture.h"

TPushKernel PushKernel;
float CollisionFrameTime = 0.0f;
int32_t CollidePasses = 0;

static const int kMaxPasses = 100;
static const int kKernelCentre = 15;  // kernel cell (15, 15) lies over the point's own cell

// One height unit of depth is 1/999; a neighbour more than 5 units above or below the
// point's own sample is a wall. The limit is exact (extended precision); for a float
// difference, "|diff| > 5/999" is the same test as "|diff| > the largest float below it".
static const long double kWallDepth = 5.0L / 999.0L;

static float FloatBelow(long double limit) {
    float f = static_cast<float>(limit);
    if (static_cast<long double>(f) >= limit) f = std::nextafter(f, 0.0f);
    return f;
}
static const float kWallDepthFloat = FloatBelow(kWallDepth);

void BuildPushKernel(TPushKernel& kernel, int32_t diameter) {
    const long double radius = diameter / 2.0L;
    const long double gridStep = 1.0L / 767.0L;  // applied before the 300, in extended precision
    for (int i = 0; i < kKernelSize; ++i) {
        for (int j = 0; j < kKernelSize; ++j) {
            TPushCell& cell = kernel[i][j];
            // Offsets of the cell from the kernel's centre, which lies between cells 15 and 16.
            float a = static_cast<float>(i - 15.5);
            float b = static_cast<float>(j - 15.5);
            float d = std::sqrt(a * a + b * b);
            cell.active = 0;
            if (d < radius) {
                cell.dist = d;
                cell.active = 1;
                float ua = -a / d;
                float ub = -b / d;
                cell.dx = static_cast<float>((radius - d) * ua * gridStep * 300);
                cell.dy = static_cast<float>((radius - d) * ub * gridStep * 300);
            }
        }
    }
}

int32_t PickLayer(float height) {
    const float none = 1000000.0f;
    int32_t best = 0;
    float bestDist = none;
    for (int k = 0; k < kLayerCount; ++k) {
        float level = HeightLayers[k].level;
        double gap = std::fabs(static_cast<double>(level) - height);
        if (level > height && gap < bestDist) {
            best = k;
            bestDist = static_cast<float>(gap);
        }
    }
    return bestDist == none ? kLayerCount - 1 : best;
}

// The active cells of the kernel in loop order (kernel row outer, column inner), with the
// grid offset each lies at and its push per pass, and the same cells as runs along kernel
// rows for the quick test whether a pass pushes at all. Rebuilt only when the caller's
// kernel differs from the one they were made from: the same as copying the kernel on
// every call, without walking the 1024 cells each time.
struct TActiveCell {
    int32_t rowOffset, colOffset;  // grid offset from the point's own cell
    int32_t offset;                // the same offset in samples
    double pushX, pushY;           // dx / 40 and dy / 40
};

struct TActiveRun {
    int32_t rowOffset;
    int32_t colFirst, colLast;  // inclusive, as offsets from the point's own cell
};

static TPushKernel cachedKernel;
static bool cacheValid = false;
static TActiveCell activeCells[kKernelSize * kKernelSize];
static int activeCount = 0;
static TActiveRun activeRuns[kKernelSize * kKernelSize / 2];
static int runCount = 0;

static void PrepareKernel(const TPushKernel& kernel) {
    if (cacheValid && std::memcmp(&cachedKernel, &kernel, sizeof(TPushKernel)) == 0) return;
    std::memcpy(&cachedKernel, &kernel, sizeof(TPushKernel));
    activeCount = 0;
    for (int kr = 0; kr < kKernelSize; ++kr) {
        for (int kc = 0; kc < kKernelSize; ++kc) {
            const TPushCell& cell = kernel[kr][kc];
            if (!cell.active) continue;
            TActiveCell& a = activeCells[activeCount++];
            a.rowOffset = kr - kKernelCentre;
            a.colOffset = kc - kKernelCentre;
            a.offset = a.rowOffset * kGridSize + a.colOffset;
            a.pushX = static_cast<double>(cell.dx) / 40;
            a.pushY = static_cast<double>(cell.dy) / 40;
            const bool extends = runCount > 0 && activeRuns[runCount - 1].rowOffset == a.rowOffset &&
                                 activeRuns[runCount - 1].colLast == a.colOffset - 1;
            if (extends) {
                activeRuns[runCount - 1].colLast = a.colOffset;
            } else {
                activeRuns[runCount++] = TActiveRun{a.rowOffset, a.colOffset, a.colOffset};
            }
        }
    }
    cacheValid = true;
}

// Whether any active cell on the grid holds a wall sample. Most passes (all on open
// floor) end here, with no branch per cell; only a pass that pushes walks the cells one
// by one in order.
static bool AnyWall(const float* depth, int32_t row, int32_t col, float ownDepth) {
    bool wall = false;
    for (int i = 0; i < runCount; ++i) {
        const TActiveRun& run = activeRuns[i];
        const int32_t r = row + run.rowOffset;
        if (r < 0 || r >= kGridSize) continue;
        const int32_t first = std::max(col + run.colFirst, 0);
        const int32_t last = std::min(col + run.colLast, kGridSize - 1);
        const float* line = depth + r * kGridSize;
        for (int32_t c = first; c <= last; ++c) wall |= std::fabs(line[c] - ownDepth) > kWallDepthFloat;
    }
    return wall;
}

// Grid index of a world coordinate along one axis, rounded to nearest, halves to even
// (the default rounding mode). False when it falls off the grid (also for NaN).
static bool GridIndex(double along, int32_t& index) {
    double r = std::nearbyint((along / 300 + 1) * 767 / 2);
    if (!(r >= 0 && r <= kGridSize - 1)) return false;
    index = static_cast<int32_t>(r);
    return true;
}

void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight) {
    z = static_cast<float>(z + (static_cast<double>(groundZ) - z) * (CollisionFrameTime * 0.01));
    PrepareKernel(kernel);
    CollidePasses = 0;
    bool pushed = true;
    while (pushed && CollidePasses < kMaxPasses) {
        pushed = false;
        int32_t row, col;
        // Off the grid there is no sample: keep the ground height and stop.
        if (!GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) break;
        ++CollidePasses;
        float probe = groundZ + probeHeight;
        const THeightLayer& layer = HeightLayers[PickLayer(probe)];
        const float* own = layer.depth + row * kGridSize + col;
        const float ownDepth = *own;
        groundZ = static_cast<float>(layer.level - static_cast<double>(ownDepth) * 999);
        if (!AnyWall(layer.depth, row, col, ownDepth)) break;
        const bool inside = row >= kKernelCentre && row + (kKernelSize - 1 - kKernelCentre) < kGridSize &&
                            col >= kKernelCentre && col + (kKernelSize - 1 - kKernelCentre) < kGridSize;
        for (int i = 0; i < activeCount; ++i) {
            const TActiveCell& cell = activeCells[i];
            if (!inside) {
                int32_t r = row + cell.rowOffset;
                int32_t c = col + cell.colOffset;
                if (r < 0 || r >= kGridSize || c < 0 || c >= kGridSize) continue;
            }
            float diff = own[cell.offset] - ownDepth;
            if (std::fabs(diff) > kWallDepthFloat) {
                x = static_cast<float>(x - cell.pushX);
                y = static_cast<float>(y + cell.pushY);
                pushed = true;
            }
        }
    }
}
