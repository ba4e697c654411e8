/*
 * Builds the whole BMP in memory, header fields first and then the pixels, and writes it to disk
 * in one call.
 */
#include "tools/assetgen/bmpwriter.h"

#include <cstdio>

namespace {

// Low byte first, as BMP wants it: 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

}  // namespace

bool WriteBmp24(const std::string& path, const TImage& image, uint32_t reserved) {
    if (image.width <= 0 || image.height <= 0 || image.width % 4 != 0) return false;
    const uint32_t dataSize = static_cast<uint32_t>(image.width) * static_cast<uint32_t>(image.height) * 3u;
    // The pixel loop reads three bytes at a time without checks, so the buffer must match the size
    // exactly. A 16 x 16 image needs 768 bytes and gives a file of 822.
    if (image.rgb.size() != dataSize) return false;

    std::vector<uint8_t> b;
    b.reserve(54 + dataSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + dataSize);  // bfSize
    Put32(b, reserved);       // bfReserved1 and 2
    Put32(b, 54);             // bfOffBits
    Put32(b, 40);             // biSize
    Put32(b, static_cast<uint32_t>(image.width));
    // A positive height means bottom row first, which is TImage's own order, so no rows are
    // flipped.
    Put32(b, static_cast<uint32_t>(image.height));
    Put16(b, 1);   // planes
    Put16(b, 24);  // bits per pixel
    Put32(b, 0);   // no compression
    Put32(b, dataSize);
    Put32(b, 2835);  // 72 dpi
    Put32(b, 2835);
    Put32(b, 0);  // no colour table
    Put32(b, 0);
    for (uint32_t i = 0; i < dataSize; i += 3) {
        b.push_back(image.rgb[i + 2]);
        b.push_back(image.rgb[i + 1]);
        b.push_back(image.rgb[i]);
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that the file is closed even after a short write; it can also fail
    // itself when flushing buffered data.
    return std::fclose(f) == 0 && ok;
}
