// bmpwriter: writes 24-bit uncompressed BMP files in the layout our reader takes.
//
// TImage holds width x height RGB pixels, row 0 at the bottom (as OpenGL takes them).
// WriteBmp24 writes the 14-byte file header, the 40-byte information header, no colour
// table and the rows bottom-up in blue, green, red order. The width must be a multiple of
// 4 so the rows need no padding; returns false for any other width or a write failure.
// `reserved` goes into the file header's two reserved fields, which readers ignore (the
// generator marks its files there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, bottom row first
};

bool WriteBmp24(const std::string& path, const TImage& image, uint32_t reserved = 0);
