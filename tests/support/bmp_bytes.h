// bmp_bytes: BMP files for tests, built from the header fields the tests vary and the pixel
// bytes as they stand in the file (bottom-up BGR rows, padding included).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TBmpHeader {
    int32_t width;
    int32_t height;
    uint32_t infoSize = 40;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t colours = 0;
    uint32_t offBits = 54;
    // How many information-header bytes the file holds: a longer header (infoSize 124, say)
    // written whole, its fields past the first 40 zero.
    uint32_t infoBytes = 40;
};

inline void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// bgr holds the pixel-data bytes as they stand in the file; the colour table is filled with 0xEE.
inline std::string BmpBytes(const TBmpHeader& h, const std::vector<uint8_t>& bgr) {
    std::string out = "BM";
    PutLE(out, static_cast<uint32_t>(14 + h.infoBytes + 4 * h.colours + bgr.size()), 4);
    PutLE(out, 0, 4);
    PutLE(out, h.offBits, 4);
    PutLE(out, h.infoSize, 4);
    PutLE(out, static_cast<uint32_t>(h.width), 4);
    PutLE(out, static_cast<uint32_t>(h.height), 4);
    PutLE(out, 1, 2);
    PutLE(out, h.bits, 2);
    PutLE(out, h.compression, 4);
    PutLE(out, h.sizeImage, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, h.colours, 4);
    PutLE(out, 0, 4);
    if (h.infoBytes > 40) out.append(h.infoBytes - 40, '\0');
    out.append(4 * h.colours, '\xEE');
    out.append(bgr.begin(), bgr.end());
    return out;
}
