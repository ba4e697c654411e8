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

// The active cells of the kernel as runs along its rows, in the order a pass visits them
// (kernel row outer, column inner), and the copy of the kernel they were made from. A call
// whose kernel differs from that copy makes both again: the same as copying the kernel on
// every call, without walking its 1024 cells each time.
struct TActiveRun {
    int32_t kernelRow;
    int32_t colFirst, colLast;  // inclusive kernel columns
};

static TPushKernel kernelCopy;
static bool kernelCopied = false;
static TActiveRun activeRuns[kKernelSize * kKernelSize / 2];  // at most every other cell
static int runCount = 0;

static const TPushKernel& UseKernel(const TPushKernel& kernel) {
    if (kernelCopied && std::memcmp(&kernelCopy, &kernel, sizeof(TPushKernel)) == 0) return kernelCopy;
    std::memcpy(&kernelCopy, &kernel, sizeof(TPushKernel));
    kernelCopied = true;
    runCount = 0;
    for (int kr = 0; kr < kKernelSize; ++kr) {
        for (int kc = 0; kc < kKernelSize; ++kc) {
            if (!kernelCopy[kr][kc].active) continue;
            TActiveRun* last = runCount > 0 ? &activeRuns[runCount - 1] : nullptr;
            if (last != nullptr && last->kernelRow == kr && last->colLast == kc - 1) {
                last->colLast = kc;
            } else {
                activeRuns[runCount++] = TActiveRun{kr, kc, kc};
            }
        }
    }
    return kernelCopy;
}

// One pass's push-out around grid cell (row, col): every active kernel cell over a wall
// sample moves the point away from it. Most runs (all on open floor) hold no wall and are
// dismissed with no branch per cell; only a run that holds one is walked cell by cell.
static bool PushOut(const TPushKernel& kernel, const float* depth, int32_t row, int32_t col, float ownDepth,
                    float& x, float& y) {
    // Kernel column kc lies over grid column kc + shift; cells off the grid are skipped.
    const int32_t shift = col - kKernelCentre;
    bool pushed = false;
    for (int i = 0; i < runCount; ++i) {
        const TActiveRun& run = activeRuns[i];
        const int32_t r = row + run.kernelRow - kKernelCentre;
        if (r < 0 || r >= kGridSize) continue;
        const int32_t first = std::max(run.colFirst + shift, 0);
        const int32_t last = std::min(run.colLast + shift, kGridSize - 1);
        const float* line = depth + r * kGridSize;
        bool wall = false;
        for (int32_t c = first; c <= last; ++c) wall |= std::fabs(line[c] - ownDepth) > kWallDepthFloat;
        if (!wall) continue;
        for (int32_t c = first; c <= last; ++c) {
            float diff = line[c] - ownDepth;
            if (std::fabs(diff) > kWallDepthFloat) {
                const TPushCell& cell = kernel[run.kernelRow][c - shift];
                x = static_cast<float>(x - static_cast<double>(cell.dx) / 40);
                y = static_cast<float>(y + static_cast<double>(cell.dy) / 40);
                pushed = true;
            }
        }
    }
    return pushed;
}

// Grid index of a world coordinate along one axis, rounded to nearest, halves to even
// (the default rounding mode). False when it falls off the grid (also for NaN).
static bool GridIndex(double along, int32_t& index) {
    double r = std::nearbyint((along / 300 + 1) * 767 / 2);
    if (!(r >= 0 && r <= kGridSize - 1)) return false;
    index = static_cast<int32_t>(r);
    return true;
}

bool LayerSample(int32_t layer, float x, float y, float& depth) {
    int32_t row, col;
    if (layer < 0 || layer >= kLayerCount || !GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) return false;
    depth = HeightLayers[layer].depth[row * kGridSize + col];
    return true;
}

void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight) {
    z = static_cast<float>(z + (static_cast<double>(groundZ) - z) * (CollisionFrameTime * 0.01));
    const TPushKernel& copy = UseKernel(kernel);
    CollidePasses = 0;
    bool pushed = true;
    while (pushed && CollidePasses < kMaxPasses) {
        int32_t row, col;
        // Off the grid there is no sample: keep the ground height and stop.
        if (!GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) break;
        ++CollidePasses;
        float probe = groundZ + probeHeight;
        const THeightLayer& layer = HeightLayers[PickLayer(probe)];
        const float ownDepth = layer.depth[row * kGridSize + col];
        groundZ = static_cast<float>(layer.level - static_cast<double>(ownDepth) * 999);
        pushed = PushOut(copy, layer.depth, row, col, ownDepth, x, y);
    }
}
