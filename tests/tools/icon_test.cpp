// The icon file's layout on small fixtures, and the icons the build rendered from the runner.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/icon/iconfile.h"

namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A 3 x 3 picture, every pixel distinct, the top-left one transparent: rows must come out
// bottom up, channels as BGRA, and the mask's rows padded to four bytes.
TEST(IconFile, BitmapRowsChannelsAndMask) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 9; ++i) rgba.insert(rgba.end(), {uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), 255});
    rgba[3] = 0;
    const std::vector<uint8_t> b = IconBitmap(rgba, 3);
    ASSERT_EQ(b.size(), 40u + 9 * 4 + 3 * 4);
    EXPECT_EQ(Get32(b, 0), 40u);
    EXPECT_EQ(Get32(b, 4), 3u);
    EXPECT_EQ(Get32(b, 8), 6u);  // colour and mask stacked
    EXPECT_EQ(Get16(b, 14), 32u);
    EXPECT_EQ(Get32(b, 20), 9u * 4 + 3 * 4);
    // The first stored pixel is the bottom-left one (pixel 6), as B, G, R, A.
    EXPECT_EQ(b[40], 62);
    EXPECT_EQ(b[41], 61);
    EXPECT_EQ(b[42], 60);
    EXPECT_EQ(b[43], 255);
    // The last stored row is the top one; its first pixel is the transparent one.
    EXPECT_EQ(b[40 + 6 * 4 + 3], 0);
    // Mask rows bottom up: only the top row's first bit is set.
    const size_t mask = 40 + 36;
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(b[mask + row * 4 + k], row == 2 && k == 0 ? 0x80 : 0) << "row " << row << " byte " << k;
}

TEST(IconFile, DirectoryPointsAtEachPicture) {
    const std::string path = FreshDir() + "t.ico";
    std::vector<TIconImage> images = {{16, std::vector<uint8_t>(100, 1)}, {256, std::vector<uint8_t>(7, 2)}};
    ASSERT_TRUE(WriteIconFile(path, images));
    const std::vector<uint8_t> b = ReadAll(path);
    ASSERT_EQ(b.size(), 6u + 2 * 16 + 107);
    EXPECT_EQ(Get16(b, 2), 1u);  // an icon
    EXPECT_EQ(Get16(b, 4), 2u);
    EXPECT_EQ(b[6], 16);
    EXPECT_EQ(b[6 + 16], 0);  // 256 is written as 0
    EXPECT_EQ(Get32(b, 6 + 8), 100u);
    EXPECT_EQ(Get32(b, 6 + 12), 38u);
    EXPECT_EQ(Get32(b, 22 + 8), 7u);
    EXPECT_EQ(Get32(b, 22 + 12), 138u);
    EXPECT_EQ(b[38], 1);
    EXPECT_EQ(b[138], 2);
    EXPECT_FALSE(WriteIconFile(FreshDir() + "no/such/t.ico", images));
}

// The rendered icons: each size as its name says, round (corners clear, the middle covered),
// and the figure in colours of its own over the two-colour backdrop.
TEST(Icons, EverySizeRenderedFromTheRunner) {
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string file = std::string(KELDORIN_ICON_DIR) + "/hicolor/" + std::to_string(n) + "x" +
                                 std::to_string(n) + "/apps/keldorin.png";
        int w = 0, h = 0, channels = 0;
        stbi_uc* p = stbi_load(file.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(p, nullptr) << file;
        EXPECT_EQ(w, n);
        EXPECT_EQ(h, n);
        EXPECT_EQ(p[3], 0) << n << ": top-left corner not clear";
        EXPECT_EQ(p[(n * n - 1) * 4 + 3], 0) << n << ": bottom-right corner not clear";
        EXPECT_EQ(p[((n / 2) * n + n / 2) * 4 + 3], 255) << n << ": middle not covered";
        // The runner's shirt is red and white, its trousers blue: a clearly blue pixel exists
        // where the backdrop (warm browns) has none.
        int blue = 0;
        for (int i = 0; i < n * n; ++i)
            if (p[i * 4 + 3] == 255 && p[i * 4 + 2] > p[i * 4 + 0] + 30) ++blue;
        EXPECT_GT(blue, n * n / 100) << n << ": no figure over the backdrop";
        stbi_image_free(p);
    }
    const std::vector<uint8_t> ico = ReadAll(std::string(KELDORIN_ICON_DIR) + "/keldorin.ico");
    ASSERT_GE(ico.size(), 6u + 5 * 16);
    ASSERT_EQ(Get16(ico, 4), 5u);
    const int sides[] = {16, 24, 32, 48, 0};
    for (int i = 0; i < 5; ++i) {
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry], sides[i]);
        EXPECT_LE(Get32(ico, entry + 12) + Get32(ico, entry + 8), ico.size()) << "entry " << i;
    }
}

}  // namespace
