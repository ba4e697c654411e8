// iconfile: a Windows icon file (.ico) from square RGBA pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture of the file: its side in pixels and its bytes as the file holds them (a PNG,
// or what IconBitmap makes).
struct TIconImage {
    int size;
    std::vector<uint8_t> bytes;
};

// An n x n RGBA picture (rows top down) as an icon's 32-bit bitmap: the info header with
// twice the height, the BGRA rows bottom up, then the one-bit mask (set where alpha is 0)
// that Windows versions without alpha blending draw with.
std::vector<uint8_t> IconBitmap(const std::vector<uint8_t>& rgba, int n);

// The directory (a 6-byte header, a 16-byte entry a picture) and the pictures in order.
// Sides of 256 and more are written as 0, as the format has it. False when it cannot write.
bool WriteIconFile(const std::string& path, const std::vector<TIconImage>& images);
