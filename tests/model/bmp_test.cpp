#include "model/BMP.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/model/model_files.h"
#include "tests/support/offscreen_gl.h"

namespace {

TEST(BmpTest, SwapRedBlueExchangesBytesZeroAndTwo) {
    uint8_t bytes[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    SwapRedBlue(bytes, 2);
    const uint8_t expected[] = {30, 20, 10, 60, 50, 40, 70, 80, 90};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

struct ReadCase {
    const char* name;
    TBmpHeader header;
    size_t dataBytes;  // pixel-data bytes present after the colour table
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class BmpReadsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpReadsTest, GivesTheRgbPictureBottomRowFirst) {
    const ReadCase& c = GetParam();
    std::vector<uint8_t> bgr = TestPixelsBGR(c.header.width, c.header.height);
    std::vector<uint8_t> data = bgr;
    data.resize(c.dataBytes, 0x77);
    std::string path = WriteFile(FreshDir(), "t.bmp", BmpBytes(c.header, data));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no box on success";
    EXPECT_EQ(w, c.header.width);
    EXPECT_EQ(h, c.header.height);
    EXPECT_EQ(pixels, AsRGB(bgr));
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpReadsTest,
    ::testing::Values(ReadCase{"plain", {4, 2}, 24},
                      ReadCase{"sizeImageGiven", {4, 3, 40, 24, 0, 36}, 36},
                      ReadCase{"colourTableSkipped", {8, 1, 40, 24, 0, 0, 3}, 24},
                      ReadCase{"offBitsIgnored", {4, 1, 40, 24, 0, 0, 2, 9999}, 12},
                      ReadCase{"surplusDataDropped", {4, 1, 40, 24, 0, 14}, 14},
                      ReadCase{"trailingBytesAfterThePicture", {4, 1}, 20}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct RefuseCase {
    const char* name;
    std::string bytes;
    std::string box;  // what the "BMP Unit" box says
};
void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

class BmpRefusesTest : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(BmpRefusesTest, ShowsWhyAndGivesNoPixels) {
    SKIP_WHERE_BOXES_ARE_REAL();
    const RefuseCase& c = GetParam();
    std::string path = WriteFile(FreshDir(), "t.bmp", c.bytes);
    int32_t w = -5, h = -5;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: " + c.box + "\n");
    EXPECT_TRUE(pixels.empty());
}

std::string Bmp(const TBmpHeader& h, size_t dataBytes) { return BmpBytes(h, std::vector<uint8_t>(dataBytes, 1)); }

// A header only, claiming the given number of colour-table entries.
std::string HeaderClaimingColours(uint32_t colours) {
    std::string bytes = Bmp({4, 1}, 0);
    std::string field;
    PutLE(field, colours, 4);
    return bytes.replace(46, 4, field);
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpRefusesTest,
    ::testing::Values(
        RefuseCase{"headerShort", Bmp({4, 1}, 12).substr(0, 40), "Error reading bitmap header"},
        RefuseCase{"emptyFile", "", "Error reading bitmap header"},
        RefuseCase{"infoHeader124", Bmp({4, 1, 124}, 12), "Unsupported bitmap: information header of 124 bytes (only 40)"},
        RefuseCase{"eightBits", Bmp({4, 1, 40, 8}, 4), "Unsupported bitmap: 8 bits per pixel (only 24)"},
        RefuseCase{"thirtyTwoBits", Bmp({4, 1, 40, 32}, 16), "Unsupported bitmap: 32 bits per pixel (only 24)"},
        RefuseCase{"compressed", Bmp({4, 1, 40, 24, 1}, 12), "Unsupported bitmap: compressed data"},
        RefuseCase{"zeroWidth", Bmp({0, 1}, 0), "Unsupported bitmap size 0 x 1"},
        RefuseCase{"topDown", Bmp({4, -2}, 24), "Unsupported bitmap size 4 x -2"},
        RefuseCase{"rowsNeedPadding", Bmp({5, 2}, 32), "Unsupported bitmap width 5: rows would need padding"},
        RefuseCase{"widthTwo", Bmp({2, 2}, 16), "Unsupported bitmap width 2: rows would need padding"},
        RefuseCase{"overflowingSize", Bmp({65536, 65536}, 12), "Unsupported bitmap size 65536 x 65536: too large"},
        RefuseCase{"sizeImageTooSmall", Bmp({4, 2, 40, 24, 0, 12}, 24), "Unsupported bitmap: image size 12 below 24"},
        RefuseCase{"paletteShort", Bmp({4, 1, 40, 24, 0, 0, 1000}, 0).substr(0, 54 + 100), "Error reading palette"},
        RefuseCase{"hugePaletteShort", HeaderClaimingColours(0xFFFFFFFF), "Error reading palette"},
        RefuseCase{"pixelsShort", Bmp({4, 2}, 23), "Error reading bitmap data"},
        RefuseCase{"surplusShort", Bmp({4, 1, 40, 24, 0, 20}, 16), "Error reading bitmap data"}),
    [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.name); });

TEST(BmpTest, MissingFileSaysErrorOpeningWithOneQuote) {
    SKIP_WHERE_BOXES_ARE_REAL();
    std::string path = FreshDir() + "none.bmp";
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: Error opening \"" + path + "\n");
}

#ifndef _WIN32
// Files as a user makes them: a P6 picture of known pixels through ImageMagick's convert,
// which the Windows build's tests have no shell to run.
class BmpFromImageMagickTest : public ::testing::Test {
protected:
    std::vector<uint8_t> rgbTopDown;
    std::string MakeBmp(int w, int h, const std::string& options, const std::string& out) {
        std::string dir = FreshDir();
        rgbTopDown.clear();
        for (int i = 0; i < w * h; ++i) {
            rgbTopDown.push_back(static_cast<uint8_t>(17 * i));
            rgbTopDown.push_back(static_cast<uint8_t>(255 - 9 * i));
            rgbTopDown.push_back(static_cast<uint8_t>(3 * i + 40));
        }
        std::ofstream(dir + "in.ppm", std::ios::binary)
            << "P6\n" << w << " " << h << "\n255\n" << std::string(rgbTopDown.begin(), rgbTopDown.end());
        std::string command = "convert " + dir + "in.ppm " + options + " " + out.substr(0, out.find(':') + 1) + dir +
                              out.substr(out.find(':') + 1);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir + out.substr(out.find(':') + 1);
    }
    std::vector<uint8_t> BottomUp(int w, int h) {
        std::vector<uint8_t> rows;
        for (int y = h - 1; y >= 0; --y)
            rows.insert(rows.end(), rgbTopDown.begin() + 3 * w * y, rgbTopDown.begin() + 3 * w * (y + 1));
        return rows;
    }
};

TEST_F(BmpFromImageMagickTest, TrueColourBmp3Loads) {
    std::string path = MakeBmp(8, 3, "-type truecolor -alpha off", "BMP3:t.bmp");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(pixels, BottomUp(8, 3));
}

TEST_F(BmpFromImageMagickTest, PaddedWidthIsRefused) {
    std::string path = MakeBmp(6, 2, "-type truecolor -alpha off", "BMP3:t.bmp");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: Unsupported bitmap width 6: rows would need padding\n");
}

TEST_F(BmpFromImageMagickTest, PlainConvertWritesAHeaderWeRefuse) {
    std::string path = MakeBmp(4, 2, "", "BMP:t.bmp");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "BMP Unit: Unsupported bitmap: information header of 124 bytes (only 40)\n");
}
#endif

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OffscreenGLInit()); }
};

std::vector<uint8_t> Level0(uint32_t name, int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 0);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

TEST_F(TextureTest, LoadTextureMakesAMipmappedLinearTexture) {
    std::vector<uint8_t> bgr = TestPixelsBGR(8, 4);
    std::string path = WriteFile(FreshDir(), "t.bmp", BmpBytes({8, 4}, bgr));
    uint32_t name = 0;
    LoadTexture(path, name);
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(Level0(name, 8, 4), AsRGB(bgr));
    GLint minFilter = 0, magFilter = 0, envMode = 0, level1Width = 0, level3Width = 0, format = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &level3Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(envMode, GL_MODULATE);
    EXPECT_EQ(level1Width, 4);
    EXPECT_EQ(level3Width, 1);
    EXPECT_TRUE(format == 3 || format == GL_RGB || format == GL_RGB8) << format;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, RestoreTexturesUploadsEveryTextureAgainUnderItsName) {
    std::vector<uint8_t> a = TestPixelsBGR(4, 1), b = TestPixelsBGR(4, 4);
    std::string dir = FreshDir();
    uint32_t nameA = 0, nameB = 0;
    LoadTexture(WriteFile(dir, "a.bmp", BmpBytes({4, 1}, a)), nameA);
    LoadTexture(WriteFile(dir, "b.bmp", BmpBytes({4, 4}, b)), nameB);
    // What a new context looks like to the textures: none of them exists.
    glDeleteTextures(1, &nameA);
    glDeleteTextures(1, &nameB);
    ASSERT_FALSE(glIsTexture(nameA));
    std::remove((dir + "a.bmp").c_str());  // nothing is read from files again
    RestoreTextures();
    EXPECT_TRUE(glIsTexture(nameA));
    EXPECT_TRUE(glIsTexture(nameB));
    EXPECT_EQ(Level0(nameA, 4, 1), AsRGB(a));
    EXPECT_EQ(Level0(nameB, 4, 4), AsRGB(b));
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, nameB);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

struct DeathCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    std::string firstBox;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class TextureDeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(TextureDeathTest, UnloadableTextureEndsTheProgram) {
    SKIP_WHERE_BOXES_ARE_REAL();
    const DeathCase& c = GetParam();
    std::string dir = FreshDir();
    std::string path = dir + "wall.bmp";
    if (!c.bytes.empty()) WriteFile(dir, "wall.bmp", c.bytes);
    std::string first = c.firstBox.empty() ? "Error opening \"" + path : c.firstBox;
    EXPECT_EXIT(
        {
            uint32_t name = 0;
            LoadTexture(path, name);
        },
        ::testing::ExitedWithCode(1),
        "^BMP Unit: " + Literal(first) + "\nLoading Textures: Unable to load " + Literal(path) + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, TextureDeathTest,
    ::testing::Values(DeathCase{"missing", "", ""},
                      DeathCase{"shortPixels", Bmp({4, 4}, 40), "Error reading bitmap data"},
                      DeathCase{"padded", Bmp({3, 4}, 48), "Unsupported bitmap width 3: rows would need padding"}),
    [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

}  // namespace
