#include "model/BMP.h"

#include "model/opengl.h"
#include "platform/fatal.h"
#include "platform/winapi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kCaption = "BMP Unit";

// A texture as uploaded, kept to upload again into a new context.
struct TKeptTexture {
    uint32_t name;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;
};

std::vector<TKeptTexture> keptTextures;

uint16_t Word16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Word32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Every refusal of a picture ends the program after its boxes.
void Tell(const std::string& text) { ShowFatalBox(text.c_str(), kCaption, MB_OK); }

bool ReadAll(HANDLE file, uint8_t* buffer, DWORD count) {
    DWORD got = 0;
    return ReadFile(file, buffer, count, &got, nullptr) && got == count;
}

// Reads and drops count bytes; false when the file ends first.
bool Skip(HANDLE file, uint64_t count) {
    uint8_t scratch[4096];
    while (count > 0) {
        DWORD want = count < sizeof scratch ? static_cast<DWORD>(count) : static_cast<DWORD>(sizeof scratch);
        if (!ReadAll(file, scratch, want)) return false;
        count -= want;
    }
    return true;
}

// A file read in order, its first block fetched in one call: the header, the colour table
// and the pixels of a small picture then cost one read, not one each.
const size_t kFirstBlock = 16384;
struct TBlockFile {
    HANDLE file;
    uint8_t block[kFirstBlock];
    size_t have;  // bytes the first read gave
    size_t used;  // of those, bytes handed out
};

void FetchFirstBlock(TBlockFile& in) {
    DWORD got = 0;
    // A failed read keeps what it gave; the next request past it asks the file again and fails
    // where it would have failed without the block.
    ReadFile(in.file, in.block, static_cast<DWORD>(kFirstBlock), &got, nullptr);
    in.have = std::min<size_t>(got, kFirstBlock);
    in.used = 0;
}

// The next count bytes into out, or dropped when out is null; false when the file ends first.
bool Take(TBlockFile& in, uint8_t* out, uint64_t count) {
    const size_t fromBlock = static_cast<size_t>(std::min<uint64_t>(count, in.have - in.used));
    if (out != nullptr && fromBlock > 0) std::memcpy(out, in.block + in.used, fromBlock);
    in.used += fromBlock;
    count -= fromBlock;
    if (count == 0) return true;
    if (out == nullptr) return Skip(in.file, count);
    return ReadAll(in.file, out + fromBlock, static_cast<DWORD>(count));
}

// Reads count bytes into buffer, which grows with the data that arrives rather than with
// what the header declares: a short file costs what it holds, not what it claims.
bool ReadGrowing(TBlockFile& in, std::vector<uint8_t>& buffer, size_t count) {
    const size_t firstChunk = size_t(1) << 16;
    buffer.clear();
    while (buffer.size() < count) {
        size_t have = buffer.size();
        size_t want = std::min(count - have, std::max(firstChunk, have));
        buffer.reserve(have + want);
        buffer.resize(have + want);
        if (!Take(in, buffer.data() + have, want)) return false;
    }
    return true;
}

// The message for a header this program cannot draw correctly, or "" when it fits.
std::string Unsupported(uint32_t infoSize, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                        uint32_t sizeImage) {
    if (infoSize != 40)
        return "Unsupported bitmap: information header of " + std::to_string(infoSize) + " bytes (only 40)";
    if (bits != 24) return "Unsupported bitmap: " + std::to_string(bits) + " bits per pixel (only 24)";
    if (compression != 0) return "Unsupported bitmap: compressed data";
    if (width <= 0 || height <= 0)
        return "Unsupported bitmap size " + std::to_string(width) + " x " + std::to_string(height);
    if (3 * static_cast<int64_t>(width) % 4 != 0)
        return "Unsupported bitmap width " + std::to_string(width) + ": rows would need padding";
    // Judged before multiplying out: width * height * 3 of two int32 values can pass 2^63.
    if (static_cast<int64_t>(width) * height > INT32_MAX / 3)
        return "Unsupported bitmap size " + std::to_string(width) + " x " + std::to_string(height) + ": too large";
    int64_t bytes = static_cast<int64_t>(width) * height * 3;
    if (sizeImage != 0 && sizeImage < bytes)
        return "Unsupported bitmap: image size " + std::to_string(sizeImage) + " below " + std::to_string(bytes);
    return "";
}

void Upload(uint32_t name, int32_t width, int32_t height, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Plain linear, no mipmap filter: only the base level is sampled. GLU still builds every
    // level, scaling sides that are no power of two, so each texture object is the same
    // whatever the picture's size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

void SwapRedBlue(uint8_t* buffer, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pixel = buffer + 3 * static_cast<size_t>(i);
        uint8_t blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
}

bool ReadBitmap(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& pixels) {
    pixels.clear();
    TBlockFile in;
    in.file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (in.file == INVALID_HANDLE_VALUE) {
        Tell("Error opening \"" + path);
        return false;
    }
    FetchFirstBlock(in);
    uint8_t header[54];
    if (!Take(in, header, sizeof header)) {
        CloseHandle(in.file);
        Tell("Error reading bitmap header");
        return false;
    }
    uint32_t infoSize = Word32(header + 14);
    int32_t fileWidth = static_cast<int32_t>(Word32(header + 18));
    int32_t fileHeight = static_cast<int32_t>(Word32(header + 22));
    uint16_t bits = Word16(header + 28);
    uint32_t compression = Word32(header + 30);
    uint32_t sizeImage = Word32(header + 34);
    uint32_t colours = Word32(header + 46);
    std::string refusal = Unsupported(infoSize, fileWidth, fileHeight, bits, compression, sizeImage);
    if (!refusal.empty()) {
        CloseHandle(in.file);
        Tell(refusal);
        return false;
    }
    // The colour table is stepped over by reading it: no seeking, bfOffBits unused.
    if (!Take(in, nullptr, uint64_t(colours) * 4)) {
        CloseHandle(in.file);
        Tell("Error reading palette");
        return false;
    }
    size_t bytes = static_cast<size_t>(fileWidth) * static_cast<size_t>(fileHeight) * 3;
    uint64_t extra = sizeImage > bytes ? sizeImage - bytes : 0;
    std::vector<uint8_t> buffer;
    bool complete = ReadGrowing(in, buffer, bytes) && Take(in, nullptr, extra);
    CloseHandle(in.file);
    if (!complete) {
        // A picture with undefined parts is no picture: the texture counts as not loaded.
        Tell("Error reading bitmap data");
        return false;
    }
    SwapRedBlue(buffer.data(), fileWidth * fileHeight);
    width = fileWidth;
    height = fileHeight;
    pixels.swap(buffer);
    return true;
}

void LoadTexture(const std::string& path, uint32_t& texId) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadBitmap(path, width, height, pixels)) {
        std::string text = "Unable to load " + path;
        ShowFatalBox(text.c_str(), "Loading Textures", MB_OK);
        EndAfterLoadError();
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    texId = name;
    Upload(name, width, height, pixels.data());
    keptTextures.push_back(TKeptTexture{name, width, height, std::move(pixels)});
}

void RestoreTextures() {
    for (const TKeptTexture& kept : keptTextures) Upload(kept.name, kept.width, kept.height, kept.pixels.data());
}
