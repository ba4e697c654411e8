// BMP: uncompressed 24-bit BMP files into RGB pixels and texture objects.
//
// ReadBitmap reads the 54 header bytes, steps over biClrUsed colour-table entries, then
// reads the pixel data (biSizeImage bytes, or width * height * 3 when it is 0) bottom row
// first and swaps blue and red. Files outside the 24-bit, 40-byte-header, unpadded subset
// are refused with a message box; on any failure pixels stays empty.
//
// LoadTexture(path, texId) makes one mipmapped GL_RGB texture object from the file, or
// shows "Unable to load <path>" and ends the process with status 1. The pixels of every
// texture it made are kept, so RestoreTextures can upload them again under the same names
// into a freshly created context (after a display-mode switch) without reading any file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool ReadBitmap(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& pixels);
void SwapRedBlue(uint8_t* buffer, int32_t n);
void LoadTexture(const std::string& path, uint32_t& texId);
void RestoreTextures();
