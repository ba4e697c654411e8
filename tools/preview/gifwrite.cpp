/*
 * A list of equally sized pictures becomes one GIF held in a string. A sample of the frames gives
 * the palette, the palette gives a lookup table for coarse colours, and each pixel is then turned
 * into a palette index by one table read. giflib hands its output to Write, which appends it to
 * the caller's string. Once the encoder is open, each step runs only if those before it succeeded,
 * but the clean-up at the end runs regardless.
 */
#include "tools/preview/gifwrite.h"

#include <gif_lib.h>

#include <algorithm>

namespace {

constexpr int kSampleFrames = 12;  // frames, spread over the walk, that choose the palette
constexpr int kCube = 32;          // 5 bits a channel for the nearest-colour table

// giflib takes a count other than the one it asked for as a failed write, so the full size is
// returned.
int Write(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    return size;
}

// One palette for the whole walk, by giflib's median cut over frames spread across it, so
// that what stands still keeps its colour from frame to frame.
bool Palette(const std::vector<TCanvas>& frames, GifColorType colours[256]) {
    // 100 frames give a step of 8 and 13 samples (0, 8, up to 96); with fewer than 12 frames the
    // division gives 0, and the floor of 1 stops the loop from standing still.
    const size_t step = std::max<size_t>(1, frames.size() / kSampleFrames);
    std::vector<GifByteType> r, g, b;
    for (size_t i = 0; i < frames.size(); i += step)
        for (size_t p = 0; p < frames[i].rgb.size(); p += 3)
            r.push_back(frames[i].rgb[p]), g.push_back(frames[i].rgb[p + 1]), b.push_back(frames[i].rgb[p + 2]);
    // The quantiser also writes an index for each sample, which is not used here. It sees the
    // samples as a picture one row high.
    std::vector<GifByteType> scratch(r.size());
    int size = 256;
    return GifQuantizeBuffer(static_cast<unsigned>(r.size()), 1, &size, r.data(), g.data(), b.data(), scratch.data(),
                             colours) == GIF_OK;
}

// The nearest palette entry of every 5-bit colour.
std::vector<GifPixelType> Nearest(const GifColorType colours[256]) {
    std::vector<GifPixelType> table(kCube * kCube * kCube);
    for (int r = 0; r < kCube; ++r)
        for (int g = 0; g < kCube; ++g)
            for (int b = 0; b < kCube; ++b) {
                // Each step covers 8 values, and its middle stands for them all: 31 covers 248 to
                // 255 and is matched as 252.
                const int cr = r * 8 + 4, cg = g * 8 + 4, cb = b * 8 + 4;
                int best = 0, bestDistance = 1 << 30;
                for (int i = 0; i < 256; ++i) {
                    const int dr = colours[i].Red - cr, dg = colours[i].Green - cg, db = colours[i].Blue - cb;
                    const int d = dr * dr + dg * dg + db * db;
                    // The strict comparison keeps the lowest index when two entries are equally
                    // near.
                    if (d < bestDistance) bestDistance = d, best = i;
                }
                table[(r * kCube + g) * kCube + b] = static_cast<GifPixelType>(best);
            }
    return table;
}

}  // namespace

bool EncodeGif(const std::vector<TCanvas>& frames, int delay, std::string& bytes) {
    if (frames.empty()) return false;
    const int w = frames[0].width, h = frames[0].height;
    // The row buffer and the screen size come from the first frame, so a frame of another size is
    // refused before anything is written.
    for (const TCanvas& f : frames)
        if (f.width != w || f.height != h) return false;
    GifColorType colours[256] = {};
    if (!Palette(frames, colours)) return false;
    const std::vector<GifPixelType> nearest = Nearest(colours);
    bytes.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, Write, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // This has to come before the screen descriptor, since the version is part of the header
    // written with it.
    EGifSetGifVersion(gif, true);  // the loop and the delays are GIF89 extensions
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // The loop for ever: the NETSCAPE2.0 application block with a count of 0.
    const GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (const TCanvas& f : frames) {
        if (!ok) break;
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&control, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; y < h && ok; ++y) {
            const uint8_t* p = &f.rgb[static_cast<size_t>(y) * w * 3];
            // Dropping the low 3 bits gives the table's index: 77 becomes 9, so the grey (77, 77,
            // 77) reads entry 9 * 1024 + 9 * 32 + 9 = 9513.
            for (int x = 0; x < w; ++x, p += 3)
                row[static_cast<size_t>(x)] = nearest[((p[0] >> 3) * kCube + (p[1] >> 3)) * kCube + (p[2] >> 3)];
            ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
        }
    }
    if (map) GifFreeMapObject(map);
    // Closing writes the GIF's end mark and frees the encoder, so it runs after a failure too, and
    // its own failure counts. On false, bytes may hold part of a GIF.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok;
}
