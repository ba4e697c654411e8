/*
 * Lays out icon data byte by byte in memory, little-endian whatever the host. IconBitmap turns one
 * picture into a bitmap that can serve as a TIconImage's bytes; WriteIconFile puts a directory
 * before such pictures and writes the whole buffer at once.
 */
#include "tools/icon/iconfile.h"

#include <cstdio>

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

std::vector<uint8_t> IconBitmap(const std::vector<uint8_t>& rgba, int n) {
    // One bit a pixel, rounded up to whole 4-byte units: n = 48 needs 6 bytes and gets 8.
    const uint32_t maskRow = static_cast<uint32_t>((n + 31) / 32 * 4);  // rows padded to 32 bits
    const uint32_t pixels = static_cast<uint32_t>(n * n * 4);
    std::vector<uint8_t> b;
    Put32(b, 40);                          // header size
    Put32(b, static_cast<uint32_t>(n));    // width
    Put32(b, static_cast<uint32_t>(2 * n));  // colour and mask stacked
    Put16(b, 1);                           // planes
    Put16(b, 32);                          // bits per pixel
    Put32(b, 0);                           // uncompressed
    Put32(b, pixels + maskRow * static_cast<uint32_t>(n));
    for (int i = 0; i < 4; ++i) Put32(b, 0);  // resolution, colours used and important
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
            b.push_back(p[3]);
        }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in row[1].
        for (int x = 0; x < n; ++x)
            if (rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool WriteIconFile(const std::string& path, const std::vector<TIconImage>& images) {
    std::vector<uint8_t> b;
    Put16(b, 0);  // reserved
    Put16(b, 1);  // an icon, not a cursor
    Put16(b, static_cast<uint32_t>(images.size()));
    // The first picture starts right after the directory: with 5 images at 6 + 80 = 86. Each entry
    // then moves offset on by its picture's size, so the pictures must be appended in the same
    // order.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const TIconImage& image : images) {
        const uint8_t side = image.size >= 256 ? 0 : static_cast<uint8_t>(image.size);
        b.push_back(side);
        b.push_back(side);
        b.push_back(0);  // no palette
        b.push_back(0);
        Put16(b, 1);   // planes
        Put16(b, 32);  // bits per pixel
        Put32(b, static_cast<uint32_t>(image.bytes.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(image.bytes.size());
    }
    for (const TIconImage& image : images) b.insert(b.end(), image.bytes.begin(), image.bytes.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // its failure can mean lost data.
    return std::fclose(f) == 0 && written;
}
