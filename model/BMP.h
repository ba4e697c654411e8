// BMP: uncompressed 24-bit BMP files into RGB pixels and texture objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the 14 + 40 header bytes in order (the first 16 KB of the file come in one read, so
// a small texture costs one), steps over biClrUsed colour-table entries (bfOffBits is not
// used: the pixels follow the table), then reads the pixel data, biSizeImage bytes or
// width * height * 3 when it is 0, bottom row first, and swaps blue and red. Surplus
// pixel-data bytes are read and dropped.
//
// Every failure shows a box captioned "BMP Unit", leaves pixels empty and returns false: a
// file that cannot be opened ("Error opening \"<path>"), a short colour table ("Error
// reading palette") or short pixel data ("Error reading bitmap data"), and every file
// outside the subset this program draws (a header under 54 bytes, an information header
// other than 40 bytes, compression, a depth other than 24 bits, a width or height not above
// 0, rows that would need padding because 3 * width is no multiple of 4, a picture over
// 2^31 bytes, a biSizeImage smaller than the picture).
//
// On success width and height are above 0, 3 * width is a multiple of 4, and pixels holds
// exactly width * height * 3 bytes (below 2^31). The buffer grows with the data that
// arrives, so a file costs what it holds, not what its header claims.
bool ReadBitmap(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& pixels);

// Exchanges bytes 0 and 2 of the first n three-byte groups of buffer.
void SwapRedBlue(uint8_t* buffer, int32_t n);

// Makes one GL_RGB texture object from the file (GL_MODULATE, linear filters) with
// gluBuild2DMipmaps, all levels. On failure it shows "Unable to load <path>" captioned
// "Loading Textures" and ends the process with status 1. The pixels of every texture it made
// are kept for RestoreTextures.
void LoadTexture(const std::string& path, uint32_t& texId);

// Uploads every texture LoadTexture made again, under the same names, into a freshly
// created context (after a display-mode switch), without reading any file.
void RestoreTextures();
