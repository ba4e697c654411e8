#include "tests/support/oracles/heightfield_oracle.h"

#include <algorithm>
#include <cmath>

#include "collide/capture.h"

namespace {

constexpr int kMaxPasses = 100;
constexpr int kKernelCentre = 15;  // kernel cell (15, 15) lies over the point's own cell

// |diff| > 5/999 for a float diff is |diff| > the largest float below 5/999.
float WallDepth() {
    const long double limit = 5.0L / 999.0L;
    float f = static_cast<float>(limit);
    if (static_cast<long double>(f) >= limit) f = std::nextafter(f, 0.0f);
    return f;
}
const float kWallDepth = WallDepth();

// The grid index of a world coordinate along one axis, rounded halves to even; false off
// the grid (and for NaN). Rounded by adding and taking away 1.5 x 2^52, as the program
// does, rather than by a library call, so that the benchmark times the two searches alike.
bool GridIndex(double along, int32_t& index) {
    const double v = (along / 300 + 1) * 767 / 2;
    if (!(v >= -1.0 && v <= kGridSize)) return false;
    const double r = (v + 6755399441055744.0) - 6755399441055744.0;
    if (!(r >= 0 && r <= kGridSize - 1)) return false;
    index = static_cast<int32_t>(r);
    return true;
}

// One pass: every active cell (as the kernel's runs list them) over a sample more than 5
// height units from the point's own pushes the point, in the kernel's order. A run without such a sample is passed over
// without a branch per cell, as the program's search does, so that the two are timed alike.
bool PushOut(const TPushKernel& kernel, const float* depth, int32_t row, int32_t col, float own, float& x, float& y) {
    bool pushed = false;
    for (int i = 0; i < kernel.runCount; ++i) {
        const TActiveRun& run = kernel.runs[i];
        const int32_t r = row + run.kernelRow - kKernelCentre;
        if (r < 0 || r >= kGridSize) continue;
        const int32_t shift = col - kKernelCentre;
        const int32_t first = std::max(run.colFirst + shift, 0);
        const int32_t last = std::min(run.colLast + shift, kGridSize - 1);
        const float* line = depth + r * kGridSize;
        bool wall = false;
        for (int32_t c = first; c <= last; ++c) wall |= std::fabs(line[c] - own) > kWallDepth;
        if (!wall) continue;
        for (int32_t c = first; c <= last; ++c) {
            if (!(std::fabs(line[c] - own) > kWallDepth)) continue;
            const TPushCell& cell = kernel.cells[run.kernelRow][c - shift];
            x = static_cast<float>(x - static_cast<double>(cell.dx) / 40);
            y = static_cast<float>(y + static_cast<double>(cell.dy) / 40);
            pushed = true;
        }
    }
    return pushed;
}

}  // namespace

void CollideHeightFieldPassByPass(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y,
                                  float probeHeight) {
    z = static_cast<float>(z + (static_cast<double>(groundZ) - z) * (CollisionFrameTime * 0.01));
    CollidePasses = 0;
    // PickLayer of the same probe is the same layer: asked again only when the probe moves,
    // as the program asks it, for the same reason as above.
    float lastProbe = NAN;
    int32_t layerIndex = 0;
    bool pushed = true;
    while (pushed && CollidePasses < kMaxPasses) {
        int32_t row, col;
        if (!GridIndex(-2.0 * x, row) || !GridIndex(2.0 * y, col)) break;
        ++CollidePasses;
        const float probe = groundZ + probeHeight;
        if (!(probe == lastProbe)) layerIndex = PickLayer(probe);
        lastProbe = probe;
        const THeightLayer& layer = HeightLayers[layerIndex];
        const float own = layer.depth[row * kGridSize + col];
        groundZ = static_cast<float>(layer.level - static_cast<double>(own) * 999);
        pushed = PushOut(kernel, layer.depth, row, col, own, x, y);
    }
}
