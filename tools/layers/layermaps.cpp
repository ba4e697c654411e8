/*
 * Draws the captured depth layers, and the outcome of a collision test at each of their samples,
 * as RGB pictures seen from above. Both pictures walk the pixels, mirror them into grid row and
 * column, and colour them by depth or by the collision result. The start cross is drawn last so
 * that nothing covers it. The layers and the push kernel are global state that must be filled
 * beforehand.
 */
#include "tools/layers/layermaps.h"

#include <algorithm>
#include <cmath>

#include "collide/capture.h"
#include "collide/heightfield.h"

namespace {

constexpr float kSample = 300.0f / kGridSize;

void Put(std::vector<uint8_t>& rgb, int px, int py, TRgb c) {
    // Drops pixels outside the picture, so callers such as the cross need no clipping.
    if (px < 0 || py < 0 || px >= kPictureSize || py >= kPictureSize) return;
    uint8_t* p = &rgb[(static_cast<size_t>(py) * kPictureSize + px) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
}

// Darkest at `low`, full colour at `high`.
TRgb Shade(TRgb full, float h, float low, float high) {
    // An empty or reversed range gives full colour instead of dividing by zero. The factor runs
    // from 0.25 to 1, so low ground stays visible: white halfway up the range becomes 159.
    const float t = high > low ? std::clamp((h - low) / (high - low), 0.0f, 1.0f) : 1.0f;
    const float f = 0.25f + 0.75f * t;
    return {static_cast<uint8_t>(full.r * f), static_cast<uint8_t>(full.g * f), static_cast<uint8_t>(full.b * f)};
}

void MarkStart(std::vector<uint8_t>& rgb) {
    int cx, cy;
    WorldToPixel(0, 0, cx, cy);
    for (int d = -8; d <= 8; ++d)
        for (int w = -1; w <= 1; ++w) Put(rgb, cx + d, cy + w, kStartColour), Put(rgb, cx + w, cy + d, kStartColour);
}

float Depth(int k, int row, int col) { return HeightLayers[k].depth[static_cast<size_t>(row) * kGridSize + col]; }

}  // namespace

void WorldToPixel(float x, float y, int& px, int& py) {
    // Floor rather than a plain cast, which would pull points just outside the left or top edge
    // into pixel 0.
    px = static_cast<int>(std::floor((x + 150) / kSample));
    py = static_cast<int>(std::floor((150 - y) / kSample));
}

void LayerPicture(int k, float low, float high, std::vector<uint8_t>& rgb) {
    rgb.assign(static_cast<size_t>(kPictureSize) * kPictureSize * 3, 0);
    const TRgb white{255, 255, 255};
    for (int py = 0; py < kPictureSize; ++py)
        for (int px = 0; px < kPictureSize; ++px) {
            // The mirrored indexes stay inside the grid only while kPictureSize is no larger than
            // kGridSize.
            const float d = Depth(k, kGridSize - 1 - px, kGridSize - 1 - py);
            // The surface lies 1 + 999 d below the eye.
            Put(rgb, px, py, d >= 1.0f ? kNothingColour : Shade(white, HeightLayers[k].level - 1 - 999 * d, low, high));
        }
    MarkStart(rgb);
}

TWalkCounts WalkPicture(int k, float probe, float low, float high, std::vector<uint8_t>& rgb) {
    rgb.assign(static_cast<size_t>(kPictureSize) * kPictureSize * 3, 0);
    TWalkCounts counts{0, 0, 0};
    // A ground that makes PickLayer choose layer k: probe height under a point halfway
    // between the level below and this one (or one below the lowest level).
    const float level = HeightLayers[k].level;
    const float below = k > 0 ? HeightLayers[k - 1].level : level - 2;
    // With levels 10 and 14 and probe 7, the ground is 5, and 5 + 7 = 12 lies between them.
    const float ground = (below + level) / 2 - probe;
    CollisionFrameTime = 0;
    for (int py = 0; py < kPictureSize; ++py)
        for (int px = 0; px < kPictureSize; ++px) {
            const int row = kGridSize - 1 - px, col = kGridSize - 1 - py;
            if (Depth(k, row, col) >= 1.0f) {
                Put(rgb, px, py, kNothingColour);
                ++counts.nothing;
                continue;
            }
            // The sample's centre, hence the half. Fresh variables for each sample keep one
            // walker's result from reaching the next.
            float x = 150 - (row + 0.5f) * kSample, y = -150 + (col + 0.5f) * kSample;
            float g = ground, z = ground;
            CollideHeightField(PushKernel, x, g, z, y, probe);
            // Read straight after the call, as the next one sets it anew. More than one pass means
            // the first pushed the walker.
            if (CollidePasses > 1) {
                Put(rgb, px, py, kPushedColour);
                ++counts.pushed;
            } else {
                Put(rgb, px, py, Shade(kStandColour, g - 1, low, high));
                ++counts.stand;
            }
        }
    MarkStart(rgb);
    return counts;
}
