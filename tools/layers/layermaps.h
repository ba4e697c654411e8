// layermaps: the captured layers and what a walker meets in them, as pictures.
//
// All pictures are 768 x 768 RGB, one pixel per height-field sample, seen from above with
// world x to the right and world y up: pixel (px, py) is grid row 767 - px and column
// 767 - py, so world x = -150 + (px + 0.5) x 300/768 and y = 150 - (py + 0.5) x 300/768.
//
// LayerPicture(k, low, high, rgb): the surface each sample of layer k sees, its height
// shaded from dark (low) to light (high); samples with nothing below are kNothingColour.
// WalkPicture(k, probe, rgb): for every sample, a walker placed there whose ground makes
// ground following pick layer k (ground + probe between the level below and layer k's),
// resolved once by the program's own CollideHeightField: kPushedColour where its first
// pass pushes it, otherwise kStandColour shaded by the ground it finds, and kNothingColour
// where the layer sees nothing. Both mark the start point (0, 0) with a kStartColour
// cross. They need CaptureRoom and BuildPushKernel done.
#pragma once

#include <cstdint>
#include <vector>

struct TRgb {
    uint8_t r, g, b;
};

constexpr TRgb kNothingColour{255, 0, 255};
constexpr TRgb kPushedColour{220, 30, 30};
constexpr TRgb kStandColour{0, 255, 0};  // at the top of the shade; darker is lower
constexpr TRgb kStartColour{255, 255, 0};
constexpr int kPictureSize = 768;

struct TWalkCounts {
    int stand, pushed, nothing;
};

void LayerPicture(int k, float low, float high, std::vector<uint8_t>& rgb);
TWalkCounts WalkPicture(int k, float probe, float low, float high, std::vector<uint8_t>& rgb);
// Height-field sample of world (x, y): what pixel it lands on in the pictures.
void WorldToPixel(float x, float y, int& px, int& py);
