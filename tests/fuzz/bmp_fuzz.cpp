// The BMP reader on any bytes as a texture file. An accepted picture is width x height x 3
// bytes, exactly the file's pixel bytes after the headers and colour table, red and blue
// swapped; a refused one leaves pixels empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/BMP.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzFile("input.bmp", data, size);
    int32_t width = -7, height = -7;
    std::vector<uint8_t> pixels = {1, 2, 3};
    if (!ReadBitmap(path, width, height, pixels)) {
        Expect(pixels.empty(), "a refused file leaves pixels empty");
        return 0;
    }
    Expect(size >= 54, "an accepted file has its 54 header bytes");
    Expect(width > 0 && height > 0, "an accepted picture has a size");
    Expect(static_cast<int64_t>(width) * 3 % 4 == 0, "rows need no padding");
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
    Expect(pixels.size() == bytes, "pixels holds width x height x 3 bytes");
    const uint64_t first = 54 + 4 * static_cast<uint64_t>(Le32(data + 46));
    Expect(first + bytes <= size, "the pixels came from the file");
    const uint8_t* file = data + first;
    for (uint64_t i = 0; i < bytes; i += 3)
        Expect(pixels[i] == file[i + 2] && pixels[i + 1] == file[i + 1] && pixels[i + 2] == file[i],
               "the pixels are the file's, red and blue swapped");
    return 0;
}
