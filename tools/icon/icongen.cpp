// kd_icongen RUNDIR OUTDIR: the program's icon, made from the runner in RUNDIR/models/ as the
// program draws it: mid-stride, seen from the front and a little to its side, on a round
// backdrop, rendered offscreen once large and scaled down by area to each size a desktop asks
// for. Writes OUTDIR/hicolor/NxN/apps/keldorin.png for the freedesktop sizes and
// OUTDIR/keldorin.ico for Windows (16 to 48 as 32-bit bitmaps, 256 as PNG).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "anim/player.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/skelreader.h"
#include "tools/icon/iconfile.h"
#include "tools/offscreen/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;

const int kRender = 768;  // the one large picture every size is scaled from
const int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const int kIcoSizes[] = {16, 24, 32, 48, 256};
const int kWalkAction = 0;
const int kPoseSteps = 5;             // mid-stride, legs apart, after the bind pose
const float kPoseStepMs = 30.0f;
const float kWalkSpeed = 8.0f;        // key frames per second, as the game forces them
const int kWalkFrames = 10;
const float kFov = 26.0f;
// The backdrop: a disc of the café's warm wall colour with a darker rim.
const float kDiscInner[3] = {0.93f, 0.80f, 0.55f};
const float kDiscOuter[3] = {0.62f, 0.40f, 0.20f};

int Fail(const std::string& what) {
    std::fprintf(stderr, "kd_icongen: %s\n", what.c_str());
    return 1;
}

// The runner posed: key frames forced as the game forces them, then a few steps of the walk.
void PoseRunner(TModel& runner) {
    TAction& walk = runner.anim.actions[kWalkAction];
    walk.speed = kWalkSpeed;
    walk.frameCount = std::min(kWalkFrames, static_cast<int>(walk.frames.size()));
    AnimFrameTime = kPoseStepMs;
    for (int i = 0; i < kPoseSteps * 5; ++i) AnimateModel(runner, kWalkAction);
}

// The figure drawn from the front left and a little above, framed by its bounds; returns the
// RGBA picture with alpha 255 where the figure covers a pixel (from the depth buffer, which
// every context has) and 0 elsewhere.
std::vector<uint8_t> RenderFigure(const TModel& runner) {
    float lo[3], hi[3], c[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = ModelBound(runner, a, 0);
        hi[a] = ModelBound(runner, a, 1);
        c[a] = (lo[a] + hi[a]) / 2;
    }
    const float r = 0.5f * std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
    const float dist = r / std::sin(kFov * 3.14159265f / 360.0f);
    // The runner faces -y; the eye stands in front of it, turned 30 degrees, 12 above.
    const float az = -60.0f * 3.14159265f / 180.0f, el = 12.0f * 3.14159265f / 180.0f;
    const float ex = c[0] + dist * std::cos(el) * std::cos(az), ey = c[1] + dist * std::cos(el) * std::sin(az),
                ez = c[2] + dist * std::sin(el);

    glViewport(0, 0, kRender, kRender);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFov, 1.0, dist - 2 * r, dist + 2 * r);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(ex, ey, ez, c[0], c[1], c[2], 0, 0, 1);
    glEnable(GL_LIGHT0);
    DrawModel(runner);
    glFinish();

    std::vector<uint8_t> rgb(static_cast<size_t>(kRender) * kRender * 3);
    std::vector<float> depth(static_cast<size_t>(kRender) * kRender);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kRender, kRender, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadPixels(0, 0, kRender, kRender, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::vector<uint8_t> rgba(static_cast<size_t>(kRender) * kRender * 4);
    for (int y = 0; y < kRender; ++y)
        for (int x = 0; x < kRender; ++x) {
            const size_t from = static_cast<size_t>(kRender - 1 - y) * kRender + x;  // GL rows run upwards
            const size_t to = static_cast<size_t>(y) * kRender + x;
            for (int k = 0; k < 3; ++k) rgba[to * 4 + k] = rgb[from * 3 + k];
            rgba[to * 4 + 3] = depth[from] < 1.0f ? 255 : 0;
        }
    return rgba;
}

// The figure's covered rows and columns, as a square around them: "left top side".
bool CoveredSquare(const std::vector<uint8_t>& rgba, int& left, int& top, int& side) {
    int x0 = kRender, y0 = kRender, x1 = -1, y1 = -1;
    for (int y = 0; y < kRender; ++y)
        for (int x = 0; x < kRender; ++x)
            if (rgba[(static_cast<size_t>(y) * kRender + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return false;
    side = std::max(x1 - x0 + 1, y1 - y0 + 1);
    left = (x0 + x1 + 1) / 2 - side / 2;
    top = (y0 + y1 + 1) / 2 - side / 2;
    return true;
}

// One icon of size n: the backdrop disc, and over it the figure's square scaled to 90 % of
// the height, each output pixel the area mean of the picture's pixels it covers (colours
// weighted by their coverage, so the edge takes no black from the empty background).
std::vector<uint8_t> Icon(const std::vector<uint8_t>& rgba, int left, int top, int side, int n) {
    std::vector<uint8_t> out(static_cast<size_t>(n) * n * 4);
    const float figure = 0.9f * n, margin = (n - figure) / 2;
    const float scale = side / figure;  // picture pixels per icon pixel
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The disc, antialiased by a pixel-wide ramp at its edge.
            const float cx = x + 0.5f - n / 2.0f, cy = y + 0.5f - n / 2.0f;
            const float radius = 0.47f * n, d = std::sqrt(cx * cx + cy * cy);
            const float discA = std::clamp(radius - d + 0.5f, 0.0f, 1.0f), t = std::min(d / radius, 1.0f);
            float col[3];
            for (int k = 0; k < 3; ++k) col[k] = kDiscInner[k] + (kDiscOuter[k] - kDiscInner[k]) * t * t;
            // The figure's pixels under this one.
            double sum[3] = {0, 0, 0}, cover = 0, area = 0;
            const float fx0 = left + (x - margin) * scale, fy0 = top + (y - margin) * scale;
            const int sx0 = static_cast<int>(std::floor(fx0)), sy0 = static_cast<int>(std::floor(fy0));
            const int sx1 = static_cast<int>(std::ceil(fx0 + scale)), sy1 = static_cast<int>(std::ceil(fy0 + scale));
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const double wx = std::min<double>(sx + 1, fx0 + scale) - std::max<double>(sx, fx0);
                    const double wy = std::min<double>(sy + 1, fy0 + scale) - std::max<double>(sy, fy0);
                    if (wx <= 0 || wy <= 0) continue;
                    area += wx * wy;
                    if (sx < 0 || sy < 0 || sx >= kRender || sy >= kRender) continue;
                    const uint8_t* p = &rgba[(static_cast<size_t>(sy) * kRender + sx) * 4];
                    if (p[3] == 0) continue;
                    cover += wx * wy;
                    for (int k = 0; k < 3; ++k) sum[k] += wx * wy * p[k] / 255.0;
                }
            const float figA = area > 0 ? static_cast<float>(cover / area) : 0.0f;
            const float a = figA + discA * (1 - figA);
            uint8_t* o = &out[(static_cast<size_t>(y) * n + x) * 4];
            for (int k = 0; k < 3; ++k) {
                const float fig = cover > 0 ? static_cast<float>(sum[k] / cover) : 0.0f;
                const float v = a > 0 ? (fig * figA + col[k] * discA * (1 - figA)) / a : 0.0f;
                o[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
            o[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return out;
}

void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kd_icongen RUNDIR OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[2];
    if (!OffscreenGLInit(kRender, kRender)) return 1;
    TModel runner = {};
    const std::string dir = std::string(argv[1]) + "/models/";
    LoadMesh(dir, "characteranimation.nft", runner);
    LoadSkeleton(dir, "characteranimation.nft", runner);
    if (runner.anim.actions.empty()) return Fail("the runner has no walk cycle");
    PoseRunner(runner);
    const std::vector<uint8_t> picture = RenderFigure(runner);
    int left, top, side;
    if (!CoveredSquare(picture, left, top, side)) return Fail("the runner covers no pixel");

    std::vector<TIconImage> ico;
    for (int n : kPngSizes) {
        const std::vector<uint8_t> icon = Icon(picture, left, top, side, n);
        const fs::path folder = out / "hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string file = (folder / "keldorin.png").string();
        if (!stbi_write_png(file.c_str(), n, n, 4, icon.data(), n * 4)) return Fail("cannot write " + file);
        if (std::find(std::begin(kIcoSizes), std::end(kIcoSizes), n) == std::end(kIcoSizes)) continue;
        TIconImage image = {n, {}};
        if (n >= 256) {
            stbi_write_png_to_func(AppendBytes, &image.bytes, n, n, 4, icon.data(), n * 4);
        } else {
            image.bytes = IconBitmap(icon, n);
        }
        ico.push_back(image);
    }
    const std::string icoFile = (out / "keldorin.ico").string();
    if (!WriteIconFile(icoFile, ico)) return Fail("cannot write " + icoFile);
    OffscreenGLShutdown();
    return 0;
}
