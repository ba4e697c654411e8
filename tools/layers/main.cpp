// keldorin-layers ROOMDIR OUTDIR [--probe P]: the room as collision sees it. Reads
// ROOMDIR/model.nft with the program's reader, runs the program's start-up capture in an
// offscreen context and writes into OUTDIR, as PNG: layer-K.png (the ten height-field
// layers, height as shade, nothing below in magenta), walk-K.png (per layer: red where a
// walker is pushed, green where it stands, shaded by its ground), overview.png (all twenty
// at half size, labelled) and summary.txt (the ten levels and what each sees). The start
// point (0, 0) is a yellow cross. P is the probe height of ground following, half the
// character's height (7 for a 14-unit character). The pictures are made in a folder beside
// OUTDIR and moved into it at the end: a refusal or a failed write leaves OUTDIR as it was,
// and every write is checked (exit status 1 when one fails).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_easy_font.h>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/meshreader.h"
#include "platform/numconv.h"
#include "tools/layers/layermaps.h"
#include "tools/offscreen/offscreen_gl.h"
#include "tools/offscreen/picturefile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThumb = kPictureSize / 2;
constexpr int kSheetColumns = 5;

bool WritePng(const fs::path& path, int w, int h, const std::vector<uint8_t>& rgb) {
    return WritePngFile(path.string(), w, h, rgb);
}

const char kUsage[] =
    "usage: keldorin-layers ROOMDIR OUTDIR [--probe P]\n"
    "  The room ROOMDIR/model.nft as the program's collision sees it: the start-up capture run\n"
    "  offscreen, written into OUTDIR as layer-K.png (the ten height-field layers, height as shade,\n"
    "  magenta where nothing lies below), walk-K.png (red where a walker is pushed, green where it\n"
    "  stands), overview.png (all twenty, labelled) and summary.txt. The start (0, 0) is a yellow cross.\n"
    "  --probe P  half the character's height, above 0 (default 7, for our 14-unit character)\n"
    "  Exit status 0 when everything was written, 1 when a write failed, 2 for a wrong command line\n"
    "  or a folder without model.nft; OUTDIR is left as it was unless everything was written.\n";

// Text drawn into a picture from stb_easy_font's quads, twice the font's size.
void Label(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const std::string& text) {
    static char quads[60000];
    std::vector<char> s(text.begin(), text.end());
    s.push_back('\0');
    const int n = stb_easy_font_print(0, 0, s.data(), nullptr, quads, sizeof quads);
    const float* v = reinterpret_cast<const float*>(quads);
    for (int q = 0; q < n; ++q, v += 16) {  // four vertices of x, y, z and a packed colour
        const int x0 = x + 2 * static_cast<int>(v[0]), y0 = y + 2 * static_cast<int>(v[1]);
        const int x1 = x + 2 * static_cast<int>(v[8]), y1 = y + 2 * static_cast<int>(v[9]);
        for (int py = std::max(y0 - 1, 0); py < std::min(y1 + 1, height); ++py)
            for (int px = std::max(x0 - 1, 0); px < std::min(x1 + 1, width); ++px) {
                const bool core = px >= x0 && px < x1 && py >= y0 && py < y1;
                uint8_t* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
                p[0] = p[1] = p[2] = core ? 255 : 0;
            }
    }
}

void Paste(std::vector<uint8_t>& sheet, int sheetWidth, const std::vector<uint8_t>& rgb, int ox, int oy) {
    for (int y = 0; y < kThumb; ++y)
        for (int x = 0; x < kThumb; ++x)
            for (int c = 0; c < 3; ++c)
                sheet[(static_cast<size_t>(oy + y) * sheetWidth + ox + x) * 3 + c] =
                    rgb[(static_cast<size_t>(2 * y) * kPictureSize + 2 * x) * 3 + c];
}

std::string Fmt(const char* format, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    float probe = 7;
    if (args.size() == 4 && args[2] == "--probe" && TryStrToFloat(args[3], probe) && probe > 0) args.resize(2);
    if (args.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The program's reader ends the process with a message box on a file it cannot read;
    // say it here first. keldorin-check names whatever else is wrong with the file.
    if (!fs::is_regular_file(fs::path(args[0]) / "model.nft")) {
        std::fprintf(stderr, "keldorin-layers: %s holds no model.nft\n", args[0].c_str());
        return 2;
    }
    if (!OffscreenGLInit(640, 480)) return 1;

    TModel room{};
    LoadMesh(args[0] + "/", "model.nft", room);
    CaptureRoom(room);
    BuildPushKernel(PushKernel, 16);
    const float low = room.minZ, high = room.minZ + room.height;
    // Only now that the room is read and captured: a room the reader refuses ends the
    // process before anything is made.
    const std::string stage = StageFolder(args[1]);
    if (stage.empty()) return 1;
    const fs::path out = stage;

    const int sheetW = kSheetColumns * kThumb, sheetH = 4 * kThumb;
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetW) * sheetH * 3, 0), rgb;
    std::string summary = "room " + args[0] + "/model.nft: y from " + Fmt("%g to %g", ModelBound(room, 1, 0), ModelBound(room, 1, 1)) +
                          ", so the capture levels run from " + Fmt("%g to %g", CaptureLow, CaptureHigh) +
                          " (least and greatest y, each plus 7); z from " + Fmt("%g to %g", low, high) +
                          "; probe height " + Fmt("%g", probe) + "\n";
    bool ok = true;
    for (int k = 0; k < kLayerCount; ++k) {
        const float level = HeightLayers[k].level;
        const int col = k % kSheetColumns, row = k / kSheetColumns * 2;
        LayerPicture(k, low, high, rgb);
        ok = WritePng(out / ("layer-" + std::to_string(k) + ".png"), kPictureSize, kPictureSize, rgb) && ok;
        Paste(sheet, sheetW, rgb, col * kThumb, row * kThumb);
        Label(sheet, sheetW, sheetH, col * kThumb + 6, row * kThumb + 6, "layer " + std::to_string(k) + Fmt(" eye %.4g", level));
        float seenLow = 1e30f, seenHigh = -1e30f;
        for (float d : HeightLayers[k].depth)
            if (d < 1.0f) seenLow = std::min(seenLow, level - 1 - 999 * d), seenHigh = std::max(seenHigh, level - 1 - 999 * d);
        const TWalkCounts n = WalkPicture(k, probe, low, high, rgb);
        ok = WritePng(out / ("walk-" + std::to_string(k) + ".png"), kPictureSize, kPictureSize, rgb) && ok;
        Paste(sheet, sheetW, rgb, col * kThumb, (row + 1) * kThumb);
        Label(sheet, sheetW, sheetH, col * kThumb + 6, (row + 1) * kThumb + 6, "walk " + std::to_string(k));
        const double all = static_cast<double>(kGridSize) * kGridSize;
        const float below = k > 0 ? HeightLayers[k - 1].level : -1e30f;
        summary += "layer " + std::to_string(k) + ": eye " + Fmt("%.6g, sees surfaces from %.6g down to %.6g", level, level - 1, level - 1000);
        summary += k > 0 ? Fmt("; used on ground from %.6g to below %.6g", below - probe, level - probe)
                         : Fmt("; used on ground below %.6g", level - probe);
        summary += n.stand + n.pushed > 0 ? Fmt("; surfaces seen from %.2f to %.2f", seenLow, seenHigh) : std::string("; sees nothing");
        summary += Fmt("; stand %.1f%%, pushed %.1f%%, nothing below %.1f%%\n", 100 * n.stand / all, 100 * n.pushed / all,
                       100 * n.nothing / all);
    }
    {
        float x = 0, y = 0, g = 0, z = 0;
        CollisionFrameTime = 0;
        CollideHeightField(PushKernel, x, g, z, y, probe);
        summary += "start point (0, 0): a walker starting at ground 0 uses layer " +
                   std::to_string(PickLayer(probe)) + " and finds ground " + Fmt("%.4g", g) +
                   (CollidePasses > 1 ? Fmt(", pushed to (%.4g, %.4g)", x, y) : std::string(", not pushed")) + "\n";
    }
    ok = WritePng(out / "overview.png", sheetW, sheetH, sheet) && ok;
    ok = WriteTextFile((out / "summary.txt").string(), summary) && ok;
    if (ok) ok = CommitFolder(stage, args[1]);
    else DropFolder(stage);
    if (!ok) {
        std::fprintf(stderr, "keldorin-layers: not every file could be written; %s is left as it was\n", args[1].c_str());
        return 1;
    }
    std::fputs(summary.c_str(), stdout);
    // The context lives until the process ends: terminating EGL would unload Mesa's driver
    // first, and the allocations it keeps for the process would then look like our leaks.
    return ok ? 0 : 1;
}
