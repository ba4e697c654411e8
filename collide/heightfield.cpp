#include "collide/heightfield.h"

#include <algorithm>
#include <cmath>

#include "collide/capture.h"
#include "collide/stepshift.h"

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
            TPushCell& cell = kernel.cells[i][j];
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
    BuildPushKernel(kernel);
}

void BuildPushKernel(TPushKernel& kernel) {
    kernel.runCount = 0;
    kernel.activeCells = 0;
    for (int kr = 0; kr < kKernelSize; ++kr) {
        for (int kc = 0; kc < kKernelSize; ++kc) {
            if (!kernel.cells[kr][kc].active) continue;
            ++kernel.activeCells;
            TActiveRun* last = kernel.runCount > 0 ? &kernel.runs[kernel.runCount - 1] : nullptr;
            if (last != nullptr && last->kernelRow == kr && last->colLast == kc - 1) {
                last->colLast = kc;
            } else {
                kernel.runs[kernel.runCount++] = TActiveRun{kr, kc, kc};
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

// The steps of the passes a call has searched, each the amount added to x and to y, and
// the grid cell and layer each pass was made at: a later pass at the same cell and layer
// takes the same steps (docs/why-identical.md). A point that rocks between two or three
// cells at a wall is the common case; a call that visits more cells than there is room for
// searches the rest.
struct TPassRecord {
    int32_t row, col, layer;
    int32_t first, count;  // its steps in the pool
};

constexpr int kMaxRecords = 16;
constexpr int kPoolSteps = 4 * kKernelSize * kKernelSize;

static TPassRecord records[kMaxRecords];
static int32_t recordCount = 0;
static double stepX[kPoolSteps], stepY[kPoolSteps];
static int32_t poolUsed = 0;
static double scratchX[kKernelSize * kKernelSize], scratchY[kKernelSize * kKernelSize];

static const TPassRecord* FindRecord(int32_t row, int32_t col, int32_t layer) {
    for (int32_t i = recordCount - 1; i >= 0; --i) {
        const TPassRecord& r = records[i];
        if (r.row == row && r.col == col && r.layer == layer) return &r;
    }
    return nullptr;
}

// One pass's push-out around grid cell (row, col): every active kernel cell over a wall
// sample moves the point away from it, and each step is written to sx, sy. Most runs (all
// on open floor) hold no wall and are dismissed with no branch per cell; only a run that
// holds one is walked cell by cell. Returns the number of steps.
static int32_t PushOut(const TPushKernel& kernel, const float* depth, int32_t row,
                       int32_t col, float ownDepth, float& x, float& y, double* sx, double* sy) {
    // Kernel column kc lies over grid column kc + shift; cells off the grid are skipped.
    const int32_t shift = col - kKernelCentre;
    int32_t steps = 0;
    for (int i = 0; i < kernel.runCount; ++i) {
        const TActiveRun& run = kernel.runs[i];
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
                const TPushCell& cell = kernel.cells[run.kernelRow][c - shift];
                // x - d is x + (-d), the same operation with the same result.
                sx[steps] = -(static_cast<double>(cell.dx) / 40);
                sy[steps] = static_cast<double>(cell.dy) / 40;
                x = static_cast<float>(x + sx[steps]);
                y = static_cast<float>(y + sy[steps]);
                ++steps;
            }
        }
    }
    return steps;
}

// A pass that searches: its steps go to the pool when there is room for as many as the
// kernel could give, and it is recorded if it pushed.
static bool SearchPass(const TPushKernel& kernel, const THeightLayer& layer, int32_t layerIndex, int32_t row,
                       int32_t col, float ownDepth, float& x, float& y) {
    const bool keep = recordCount < kMaxRecords && poolUsed + kernel.activeCells <= kPoolSteps;
    double* sx = keep ? stepX + poolUsed : scratchX;
    double* sy = keep ? stepY + poolUsed : scratchY;
    const int32_t steps = PushOut(kernel, layer.depth, row, col, ownDepth, x, y, sx, sy);
    if (keep && steps > 0) {
        records[recordCount++] = TPassRecord{row, col, layerIndex, poolUsed, steps};
        poolUsed += steps;
    }
    return steps > 0;
}

// A recorded pass again: the same steps in the same order, each rounded to a float as the
// pass did.
static void Replay(const TPassRecord& record, float& x, float& y) {
    const double* sx = stepX + record.first;
    const double* sy = stepY + record.first;
    for (int32_t i = 0; i < record.count; ++i) {
        x = static_cast<float>(x + sx[i]);
        y = static_cast<float>(y + sy[i]);
    }
}

// Grid index of a world coordinate along one axis, rounded to nearest, halves to even.
// False when it falls off the grid (also for NaN). Adding and taking away 1.5 x 2^52 rounds
// a double of magnitude below 2^51 to an integer in the default rounding mode, as
// nearbyint does, without a library call that saves and restores the floating-point state
// at every pass.
static bool GridIndex(double along, int32_t& index) {
    const double v = (along / 300 + 1) * 767 / 2;
    if (!(v >= -1.0 && v <= kGridSize)) return false;
    const double magic = 6755399441055744.0;
    const double r = (v + magic) - magic;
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

// Passes that repeat a recorded pass one after another, at the same cell and layer (so with
// the same ground, probe and layer each time), where the pass shifts x and y by a fixed
// amount: k of them are k shifts, as long as the point stays in the cell and in the
// shifts' range. Returns how many passes, from 1 (this one) up to `room`, that is.
static int32_t RepeatedPasses(float x, float y, const TStepShift& sx, const TStepShift& sy, int32_t row,
                              int32_t col, int32_t room) {
    // Whether the pass j after this one still starts in the cell and the ranges; true for
    // j = 0, and the point moves in a straight line, so true up to some j and false after.
    auto holds = [&](int32_t j) {
        const double xj = x + j * sx.perPass, yj = y + j * sy.perPass;
        if (!(xj >= sx.low && xj <= sx.high && yj >= sy.low && yj <= sy.high)) return false;
        int32_t r, c;
        return GridIndex(-2.0 * static_cast<float>(xj), r) && GridIndex(2.0 * static_cast<float>(yj), c) &&
               r == row && c == col;
    };
    int32_t good = 0, bad = room;  // holds(good), and !holds(bad) or bad is past the end
    while (bad - good > 1) {
        const int32_t mid = good + (bad - good) / 2;
        (holds(mid) ? good : bad) = mid;
    }
    return good + 1;
}

void CollideHeightField(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y, float probeHeight) {
    z = static_cast<float>(z + (static_cast<double>(groundZ) - z) * (CollisionFrameTime * 0.01));
    CollidePasses = 0;
    recordCount = 0;  // nothing searched in this call yet
    poolUsed = 0;
    float lastProbe = NAN;
    int32_t lastLayer = 0;
    int32_t lastRow = -1, lastCol = -1;
    bool pushed = true;
    while (pushed && CollidePasses < kMaxPasses) {
        int32_t row, col;
        // Off the grid there is no sample: keep the ground height and stop.
        if (!GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) break;
        ++CollidePasses;
        // The ground of a pass at the same cell and layer as the one before is the same,
        // and so is the layer it picks.
        float probe = groundZ + probeHeight;
        const bool sameProbe = probe == lastProbe;
        if (!sameProbe) {
            lastProbe = probe;
            lastLayer = PickLayer(probe);
        }
        const int32_t layerIndex = lastLayer;
        const THeightLayer& layer = HeightLayers[layerIndex];
        const float ownDepth = layer.depth[row * kGridSize + col];
        groundZ = static_cast<float>(layer.level - static_cast<double>(ownDepth) * 999);
        const bool sameCell = row == lastRow && col == lastCol;
        lastRow = row;
        lastCol = col;
        const TPassRecord* record = FindRecord(row, col, layerIndex);
        if (record == nullptr) {
            pushed = SearchPass(kernel, layer, layerIndex, row, col, ownDepth, x, y);
            continue;
        }
        TStepShift sx, sy;
        if (sameCell && sameProbe && FindStepShift(x, stepX + record->first, record->count, sx) &&
            FindStepShift(y, stepY + record->first, record->count, sy)) {
            const int32_t k = RepeatedPasses(x, y, sx, sy, row, col, kMaxPasses - CollidePasses + 1);
            x = static_cast<float>(x + k * sx.perPass);
            y = static_cast<float>(y + k * sy.perPass);
            CollidePasses += k - 1;
            continue;
        }
        Replay(*record, x, y);
    }
}
