// canvas: the preview's pictures as plain RGB records, put together into sheets.
//
// A TCanvas is width x height RGB bytes, row 0 at the top. ReadFramebuffer takes the lower
// left width x height pixels of the current GL buffer (turned so row 0 is the top), Paste
// copies a picture in at (x, y) clipped to the sheet, Text writes stb_easy_font's letters
// at (x, y), `scale` pixels to the font's unit, in `colour` on a dark outline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TCanvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct TColour {
    uint8_t r, g, b;
};

// The shell's clear colour (0.3 grey) as the pictures show it, and the marks drawn over them.
constexpr TColour kBackground{77, 77, 77};
constexpr TColour kGroundColour{255, 255, 255};
constexpr TColour kHeightColour{255, 220, 0};   // the 14-unit mark, the start mark
constexpr TColour kLevelColour{0, 200, 255};    // capture levels
constexpr TColour kSheetColour{24, 24, 24};

// A mark over a picture: one GL line from (x0, y0, z0) to (x1, y1, z1) in the current view,
// in colour c (the caller sets the state the mark is drawn in).
void MarkLine(float x0, float y0, float z0, float x1, float y1, float z1, TColour c);

TCanvas Blank(int width, int height, TColour colour);
TCanvas ReadFramebuffer(int width, int height);
void Paste(TCanvas& sheet, const TCanvas& picture, int x, int y);
void Text(TCanvas& sheet, int x, int y, const std::string& text, TColour colour = {255, 255, 255}, int scale = 2);
TColour PixelAt(const TCanvas& c, int x, int y);

// Half the size each way, every output pixel the mean of four.
TCanvas Halve(const TCanvas& c);
