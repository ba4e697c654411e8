#include "collide/heightfield.h"

#include <algorithm>
#include <cmath>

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

static void NoteBuiltKernel(const TPushKernel& kernel);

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
    NoteBuiltKernel(kernel);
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

// The active cells of a kernel as runs along its rows, in the order a pass visits them
// (kernel row outer, column inner): at most every other cell starts a run.
struct TActiveRun {
    int32_t kernelRow;
    int32_t colFirst, colLast;  // inclusive kernel columns
};

struct TKernelRuns {
    TActiveRun runs[kKernelSize * kKernelSize / 2];
    int32_t count;
};

static void FindRuns(const TPushKernel& kernel, TKernelRuns& out) {
    out.count = 0;
    for (int kr = 0; kr < kKernelSize; ++kr) {
        for (int kc = 0; kc < kKernelSize; ++kc) {
            if (!kernel[kr][kc].active) continue;
            TActiveRun* last = out.count > 0 ? &out.runs[out.count - 1] : nullptr;
            if (last != nullptr && last->kernelRow == kr && last->colLast == kc - 1) {
                last->colLast = kc;
            } else {
                out.runs[out.count++] = TActiveRun{kr, kc, kc};
            }
        }
    }
}

// The runs of the kernel BuildPushKernel built last, made when it was built; any other
// kernel has its runs found again at each call.
static const TPushKernel* builtKernel = nullptr;
static TKernelRuns builtRuns;
static TKernelRuns callRuns;

static void NoteBuiltKernel(const TPushKernel& kernel) {
    FindRuns(kernel, builtRuns);
    builtKernel = &kernel;
}

static const TKernelRuns& RunsOf(const TPushKernel& kernel) {
    if (&kernel == builtKernel) return builtRuns;
    FindRuns(kernel, callRuns);
    return callRuns;
}

// The pushes of the last pass that pushed, each the step taken off x and added to y, and
// the grid cell and layer it was made at. Another pass at the same cell and layer finds
// the same point sample, the same wall cells and the same steps in the same order.
struct TPassPushes {
    int32_t row, col, layer;
    int32_t count;
    double dx[kKernelSize * kKernelSize];
    double dy[kKernelSize * kKernelSize];
};

static TPassPushes lastPass;

// One pass's push-out around grid cell (row, col): every active kernel cell over a wall
// sample moves the point away from it, and each step is written down for a replay. Most
// runs (all on open floor) hold no wall and are dismissed with no branch per cell; only a
// run that holds one is walked cell by cell.
static bool PushOut(const TPushKernel& kernel, const TKernelRuns& runs, const float* depth, int32_t row,
                    int32_t col, float ownDepth, float& x, float& y, TPassPushes& pushes) {
    // Kernel column kc lies over grid column kc + shift; cells off the grid are skipped.
    const int32_t shift = col - kKernelCentre;
    pushes.count = 0;
    for (int i = 0; i < runs.count; ++i) {
        const TActiveRun& run = runs.runs[i];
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
                const double dx = static_cast<double>(cell.dx) / 40;
                const double dy = static_cast<double>(cell.dy) / 40;
                x = static_cast<float>(x - dx);
                y = static_cast<float>(y + dy);
                pushes.dx[pushes.count] = dx;
                pushes.dy[pushes.count] = dy;
                ++pushes.count;
            }
        }
    }
    return pushes.count > 0;
}

// The recorded pass again: the same steps in the same order, each rounded to a float as
// the pass did.
static void Replay(const TPassPushes& pushes, float& x, float& y) {
    for (int32_t i = 0; i < pushes.count; ++i) {
        x = static_cast<float>(x - pushes.dx[i]);
        y = static_cast<float>(y + pushes.dy[i]);
    }
}

// Grid index of a world coordinate along one axis, rounded to nearest, halves to even
// (the default rounding mode). False when it falls off the grid (also for NaN).
static bool GridIndex(double along, int32_t& index) {
    double r = std::nearbyint((along / 300 + 1) * 767 / 2);
    if (!(r >= 0 && r <= kGridSize - 1)) return false;
    index = static_cast<int32_t>(r);
    return true;
}

static void Resolve(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight,
                    bool replay) {
    z = static_cast<float>(z + (static_cast<double>(groundZ) - z) * (CollisionFrameTime * 0.01));
    const TKernelRuns& runs = RunsOf(kernel);
    CollidePasses = 0;
    lastPass.count = 0;  // nothing recorded in this call yet
    bool pushed = true;
    while (pushed && CollidePasses < kMaxPasses) {
        int32_t row, col;
        // Off the grid there is no sample: keep the ground height and stop.
        if (!GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) break;
        ++CollidePasses;
        float probe = groundZ + probeHeight;
        const int32_t layerIndex = PickLayer(probe);
        const THeightLayer& layer = HeightLayers[layerIndex];
        const float ownDepth = layer.depth[row * kGridSize + col];
        groundZ = static_cast<float>(layer.level - static_cast<double>(ownDepth) * 999);
        if (replay && lastPass.count > 0 && row == lastPass.row && col == lastPass.col &&
            layerIndex == lastPass.layer) {
            Replay(lastPass, x, y);
            continue;
        }
        pushed = PushOut(kernel, runs, layer.depth, row, col, ownDepth, x, y, lastPass);
        lastPass.row = row;
        lastPass.col = col;
        lastPass.layer = layerIndex;
    }
}

void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight) {
    Resolve(kernel, x, groundZ, z, y, probeHeight, true);
}

void CollideHeightFieldPassByPass(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y,
                                  float probeHeight) {
    Resolve(kernel, x, groundZ, z, y, probeHeight, false);
}
