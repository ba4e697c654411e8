/*
 * Checks the bitmap reader and the textures made from its pixels against files built in memory,
 * files written by ImageMagick and textures made by GLU. The table cases each describe a file,
 * write it to a fresh directory and hand its path to ReadBitmap: success means RGB pixels with the
 * bottom row first and a silent stderr, refusal means false, no pixels and one exact message. The
 * texture tests go on from there in an offscreen GL context, reading LoadTexture's result back and
 * drawing it beside a reference. Their helpers leave textures bound and share the context's
 * pixel-store state, so the order of calls matters.
 */
#include "model/BMP.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "model/opengl.h"
#include "tests/model/model_files.h"
#include "tests/support/offscreen_gl.h"

namespace {

TEST(BmpTest, SwapRedBlueExchangesBytesZeroAndTwo) {
    uint8_t bytes[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // The count is in pixels, not bytes: 2 covers the first six bytes, and the third pixel (70,
    // 80, 90) must come through untouched.
    SwapRedBlue(bytes, 2);
    const uint8_t expected[] = {30, 20, 10, 60, 50, 40, 70, 80, 90};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

struct ReadCase {
    const char* name;
    // Cases that give only width and height rely on the remaining members defaulting to a header
    // the reader accepts. Written out, the order is width, height, information header size, bits
    // per pixel, compression, image size, colour count, pixel offset.
    TBmpHeader header;
    size_t dataBytes;  // pixel-data bytes present after the colour table
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; without it a failing case is shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class BmpReadsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BmpReadsTest, GivesTheRgbPictureBottomRowFirst) {
    const ReadCase& c = GetParam();
    std::vector<uint8_t> bgr = TestPixelsBGR(c.header.width, c.header.height);
    std::vector<uint8_t> data = bgr;
    // In these cases dataBytes is at least the picture's size, so this only appends. The 0x77
    // filler stands for bytes the reader must leave out: {4, 1} with 20 bytes has 12 of picture
    // and 8 of filler, and the size of the result would betray them.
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

// The two headers take 14 + 40 = 54 bytes, so 16384 - 54 bytes of data end the file exactly on the
// block's edge and one more byte crosses it. A colour table has 4 bytes per entry, so 5000 entries
// (20000 bytes) push the pixels past the first block. An image size above the picture's, such as
// 14 for 4 x 1 (12 bytes), is accepted and the surplus dropped. The offset 9999 lies far beyond
// its small file, so the pixels must be found right behind the table instead.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpReadsTest,
    ::testing::Values(ReadCase{"plain", {4, 2}, 24},
                      ReadCase{"sizeImageGiven", {4, 3, 40, 24, 0, 36}, 36},
                      ReadCase{"colourTableSkipped", {8, 1, 40, 24, 0, 0, 3}, 24},
                      ReadCase{"offBitsIgnored", {4, 1, 40, 24, 0, 0, 2, 9999}, 12},
                      ReadCase{"surplusDataDropped", {4, 1, 40, 24, 0, 14}, 14},
                      ReadCase{"trailingBytesAfterThePicture", {4, 1}, 20},
                      // Around the first block the reader fetches at once (16 KB): files that
                      // fill it exactly, and tables, pixels and surplus that go on past it.
                      ReadCase{"fillingTheFirstBlock", {4, 1, 40, 24, 0, 16384 - 54}, 16384 - 54},
                      ReadCase{"oneByteBeyondTheFirstBlock", {4, 1, 40, 24, 0, 16384 - 53}, 16384 - 53},
                      ReadCase{"pixelsBeyondTheFirstBlock", {128, 128}, 49152},
                      ReadCase{"pixelsInSeveralChunks", {256, 128}, 98304},
                      ReadCase{"colourTableBeyondTheFirstBlock", {8, 2, 40, 24, 0, 0, 5000}, 48},
                      ReadCase{"surplusBeyondTheFirstBlock", {4, 1, 40, 24, 0, 40000}, 40000}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct RefuseCase {
    const char* name;
    std::string bytes;
    // Only the text of the box: the test itself adds the "BMP Unit: " title and the newline.
    std::string box;  // what the "BMP Unit" box says
};
void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

class BmpRefusesTest : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(BmpRefusesTest, ShowsWhyAndGivesNoPixels) {
    const RefuseCase& c = GetParam();
    std::string path = WriteFile(FreshDir(), "t.bmp", c.bytes);
    int32_t w = -5, h = -5;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    // The message is compared whole, so a second box would fail the case too. What a refusal
    // leaves in w and h is not checked.
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: " + c.box + "\n");
    EXPECT_TRUE(pixels.empty());
}

// The pixel bytes are all 1 because a refused picture is never compared; only their number
// matters.
std::string Bmp(const TBmpHeader& h, size_t dataBytes) { return BmpBytes(h, std::vector<uint8_t>(dataBytes, 1)); }

// A header only, claiming the given number of colour-table entries.
std::string HeaderClaimingColours(uint32_t colours) {
    // The colour count is patched in afterwards, since Bmp would write the table it claims:
    // 0xFFFFFFFF entries of 4 bytes are about 17 GB. The field lies at byte 46, 32 bytes into the
    // information header that follows the 14-byte file header, and is little-endian. Replacing 4
    // bytes with 4 keeps the file at 54 bytes.
    std::string bytes = Bmp({4, 1}, 0);
    std::string field;
    PutLE(field, colours, 4);
    return bytes.replace(46, 4, field);
}

// Apart from the property under test the files are mostly complete, so that no other check can
// answer first: 5 x 2 has 32 bytes because rows of 15 are padded to 16. Since a pixel takes 3
// bytes, only widths divisible by 4 need no padding. 65536 x 65536 would wrap to 0 in 32-bit
// arithmetic, so the size has to be checked before it is used. The short files stop one byte early
// where they can, as 23 of 24 or 19999 of 20000, and surplusShort fails although its 12 picture
// bytes are there, because the image size promises 20.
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
        RefuseCase{"surplusShort", Bmp({4, 1, 40, 24, 0, 20}, 16), "Error reading bitmap data"},
        RefuseCase{"pixelsEndingWithTheFirstBlock", Bmp({128, 128}, 16384 - 54), "Error reading bitmap data"},
        RefuseCase{"pixelsShortPastTheFirstBlock", Bmp({128, 128}, 49151), "Error reading bitmap data"},
        RefuseCase{"paletteShortPastTheFirstBlock", Bmp({4, 1, 40, 24, 0, 0, 5000}, 0).substr(0, 54 + 19999),
                   "Error reading palette"},
        RefuseCase{"surplusShortPastTheFirstBlock", Bmp({4, 1, 40, 24, 0, 40000}, 39999), "Error reading bitmap data"}),
    [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.name); });

TEST(BmpTest, MissingFileSaysErrorOpeningWithOneQuote) {
    std::string path = FreshDir() + "none.bmp";
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    // The expected text has a quote before the path and none after it; TextureDeathTest relies on
    // the same wording.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: Error opening \"" + path + "\n");
}

#ifndef _WIN32
// Files as a user makes them: a P6 picture of known pixels through ImageMagick's convert,
// which the Windows build's tests have no shell to run.
class BmpFromImageMagickTest : public ::testing::Test {
protected:
    // Filled by MakeBmp and read by BottomUp, so MakeBmp has to run first in a test. Rows are in
    // P6 order, top row first.
    std::vector<uint8_t> rgbTopDown;
    // Takes out as "FORMAT:name" and returns the path of the file written, without the format
    // prefix.
    std::string MakeBmp(int w, int h, const std::string& options, const std::string& out) {
        std::string dir = FreshDir();
        rgbTopDown.clear();
        for (int i = 0; i < w * h; ++i) {
            // The casts wrap modulo 256: pixel 16 has 17 * 16 = 272, stored as 16.
            rgbTopDown.push_back(static_cast<uint8_t>(17 * i));
            rgbTopDown.push_back(static_cast<uint8_t>(255 - 9 * i));
            rgbTopDown.push_back(static_cast<uint8_t>(3 * i + 40));
        }
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before convert opens it.
        std::ofstream(dir + "in.ppm", std::ios::binary)
            << "P6\n" << w << " " << h << "\n255\n" << std::string(rgbTopDown.begin(), rgbTopDown.end());
        // The directory goes between the prefix and the name, so "BMP3:t.bmp" becomes "BMP3:" +
        // dir + "t.bmp". Without a colon, find gives npos and npos + 1 is 0, which leaves an empty
        // prefix and the whole name.
        std::string command = "convert " + dir + "in.ppm " + options + " " + out.substr(0, out.find(':') + 1) + dir +
                              out.substr(out.find(':') + 1);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir + out.substr(out.find(':') + 1);
    }
    std::vector<uint8_t> BottomUp(int w, int h) {
        std::vector<uint8_t> rows;
        // For 8 x 3 the rows are copied from byte 48, then 24, then 0.
        for (int y = h - 1; y >= 0; --y)
            rows.insert(rows.end(), rgbTopDown.begin() + 3 * w * y, rgbTopDown.begin() + 3 * w * (y + 1));
        return rows;
    }
};

// The width of 8 gives rows of 24 bytes, so nothing is padded, and the options keep the file at 24
// bits per pixel.
TEST_F(BmpFromImageMagickTest, TrueColourBmp3Loads) {
    std::string path = MakeBmp(8, 3, "-type truecolor -alpha off", "BMP3:t.bmp");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(pixels, BottomUp(8, 3));
}

// A row of 6 pixels takes 18 bytes, which the format pads to 20.
TEST_F(BmpFromImageMagickTest, PaddedWidthIsRefused) {
    std::string path = MakeBmp(6, 2, "-type truecolor -alpha off", "BMP3:t.bmp");
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBitmap(path, w, h, pixels));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "BMP Unit: Unsupported bitmap width 6: rows would need padding\n");
}

TEST_F(BmpFromImageMagickTest, PlainConvertWritesAHeaderWeRefuse) {
    // The width of 4 passes the padding rule, so the header's size alone decides here.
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no GL call runs without a
    // context.
    void SetUp() override { ASSERT_TRUE(OffscreenGLInit()); }
};

// Reads with whatever pack alignment is set, so w must make whole words of the rows: widths 4 and
// 8 give 12 and 24 bytes, while a width of 2 under alignment 4 would write past the buffer. The
// texture stays bound, which the parameter queries after a call depend on.
std::vector<uint8_t> Level0(uint32_t name, int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 0);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

TEST_F(TextureTest, LoadTextureMakesALinearTexture) {
    std::vector<uint8_t> bgr = TestPixelsBGR(8, 4);
    std::string path = WriteFile(FreshDir(), "t.bmp", BmpBytes({8, 4}, bgr));
    uint32_t name = 0;
    LoadTexture(path, name);
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(Level0(name, 8, 4), AsRGB(bgr));
    GLint minFilter = 0, magFilter = 0, envMode = 0, format = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    // The environment mode belongs to the context's texture unit, not to the texture, so this sees
    // what LoadTexture last set.
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(envMode, GL_MODULATE);
    // A GL may report the old component count 3 as it was given, or as the format it stands for.
    EXPECT_TRUE(format == 3 || format == GL_RGB || format == GL_RGB8) << format;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The texture gluBuild2DMipmaps makes of the same pixels under the same settings: what
// LoadTexture's textures are held to.
GLuint GluTexture(int w, int h, const std::vector<uint8_t>& rgb) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Reads the rows with the current unpack alignment; the widths passed here are multiples of 4,
    // so the tightly packed rows fit an alignment of 4. The caller deletes the texture.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return name;
}

GLint LevelSide(GLuint name, int level, GLenum side) {
    // Stays 0 for a level that does not exist, which is how ExpectSameLevels finds the end of the
    // chain.
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, side, &value);
    return value;
}

// The texture drawn as a person sees it: tiled, turned and shaded by a colour, once magnified
// over most of the picture and once minified into a corner, so that the linear filters blend
// neighbouring texels both ways.
std::vector<uint8_t> Drawn(GLuint name) {
    // The offscreen surface must be at least this large both ways for the read-back to be defined.
    const int side = 96;
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glColor3f(0.9f, 0.7f, 1.0f);
    glRotatef(17.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    // Coordinates outside 0 to 1 tile the texture through GL's default repeat wrapping.
    glTexCoord2f(-0.3f, -0.2f), glVertex2f(-0.9f, -0.8f);
    glTexCoord2f(1.7f, -0.2f), glVertex2f(0.8f, -0.9f);
    glTexCoord2f(1.7f, 1.4f), glVertex2f(0.9f, 0.7f);
    glTexCoord2f(-0.3f, 1.4f), glVertex2f(-0.8f, 0.9f);
    // Three repeats squeezed into 0.07 units, about 3 pixels of the 96. The quad lies inside the
    // first one and shows because it is drawn later with the depth test off.
    glTexCoord2f(0.1f, 0.0f), glVertex2f(0.55f, 0.55f);
    glTexCoord2f(3.1f, 0.2f), glVertex2f(0.62f, 0.56f);
    glTexCoord2f(2.9f, 2.8f), glVertex2f(0.61f, 0.63f);
    glTexCoord2f(0.0f, 3.0f), glVertex2f(0.54f, 0.62f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    std::vector<uint8_t> rgb(size_t(side) * side * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::vector<uint8_t> LevelPixels(GLuint name, int level) {
    const GLint w = LevelSide(name, level, GL_TEXTURE_WIDTH), h = LevelSide(name, level, GL_TEXTURE_HEIGHT);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    glBindTexture(GL_TEXTURE_2D, name);
    // Small levels have rows that are no whole words: 2 texels take 6 bytes, which alignment 4
    // would stretch to 8 and so overrun the buffer. GL's default of 4 is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

// A texture's levels against the reference's, down to 1 x 1: the same sides at every level,
// the same texels at every level whose rows are whole words. GLU hands a level narrower than
// 4 texels to the GL in rows of its own packing, read with the unpack alignment of 4 that the
// program keeps, so the texels of such a level are not defined; nothing samples them.
void ExpectSameLevels(GLuint name, GLuint reference) {
    int level = 0;
    for (GLint width; (width = LevelSide(reference, level, GL_TEXTURE_WIDTH)) > 0; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(LevelSide(name, level, GL_TEXTURE_WIDTH), width);
        EXPECT_EQ(LevelSide(name, level, GL_TEXTURE_HEIGHT), LevelSide(reference, level, GL_TEXTURE_HEIGHT));
        // Widths 2 and 1 give 6 and 3 bytes and are skipped; 4 gives 12 and is compared. A 4 x
        // 1024 texture therefore has its texels compared at level 0 only, its sides at every
        // level.
        if (3 * width % 4 == 0) {
            EXPECT_TRUE(LevelPixels(name, level) == LevelPixels(reference, level));
        }
    }
    EXPECT_EQ(LevelSide(name, level, GL_TEXTURE_WIDTH), 0) << "no level beyond the reference's";
}

// Every texture is gluBuild2DMipmaps' own, whatever its sides: powers of two, which GLU takes
// as they are, sides it scales, and sides above 1024. Every level is there (level 1 included,
// which nothing samples through the linear filters), and every drawn pixel is GLU's.
TEST_F(TextureTest, TexturesAreGlusMipmapsAtEveryLevel) {
    // The widths are multiples of 4, since the reader refuses others; the heights are free, such
    // as 1, 3 and 36.
    const std::pair<int, int> sides[] = {{4, 4},    {8, 4},  {4, 1},   {4, 32},   {64, 64}, {128, 128}, {256, 16},
                                         {4, 1024}, {2048, 4}, {12, 4}, {20, 36}, {100, 4}, {4, 3}};
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 noise(7);
    const std::string dir = FreshDir();
    for (const auto& [width, height] : sides) {
        for (int content = 0; content < 2; ++content) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (content ? ", noise" : ", ramp"));
            std::vector<uint8_t> bgr = TestPixelsBGR(width, height);
            if (content == 1)
                for (uint8_t& byte : bgr) byte = static_cast<uint8_t>(noise());
            uint32_t name = 0;
            LoadTexture(WriteFile(dir, "t.bmp", BmpBytes({width, height}, bgr)), name);
            const GLuint reference = GluTexture(width, height, AsRGB(bgr));
            EXPECT_GT(LevelSide(name, 1, GL_TEXTURE_WIDTH), 0) << "level 1 is built";
            ExpectSameLevels(name, reference);
            // A power of two shares no bit with the number below it: 64 & 63 is 0, while 12 & 11
            // is 8.
            const bool powersOfTwo = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
            const bool unscaled = LevelSide(name, 0, GL_TEXTURE_WIDTH) == width &&
                                  LevelSide(name, 0, GL_TEXTURE_HEIGHT) == height;
            EXPECT_EQ(unscaled, powersOfTwo) << "GLU scales the sides that are no power of two";
            const std::vector<uint8_t> drawn = Drawn(name);
            EXPECT_TRUE(drawn == Drawn(reference));
            // Name 0 has no image, so GL draws the quads in the plain colour. Without this check
            // two textures that both failed to show would count as equal.
            EXPECT_FALSE(drawn == Drawn(0)) << "the texture shows";
            GLuint names[2] = {name, reference};
            glDeleteTextures(2, names);
        }
    }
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
    // Makes sure the names are really gone; otherwise the checks after RestoreTextures could pass
    // without it doing anything.
    ASSERT_FALSE(glIsTexture(nameA));
    std::remove((dir + "a.bmp").c_str());  // nothing is read from files again
    RestoreTextures();
    EXPECT_TRUE(glIsTexture(nameA));
    EXPECT_TRUE(glIsTexture(nameB));
    EXPECT_EQ(Level0(nameA, 4, 1), AsRGB(a));
    EXPECT_EQ(Level0(nameB, 4, 4), AsRGB(b));
    // Level 1 of a 4 x 4 texture is 2 x 2.
    EXPECT_EQ(LevelSide(nameB, 1, GL_TEXTURE_WIDTH), 2) << "the restored texture has GLU's levels too";
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, nameB);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

struct DeathCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    // Empty for the missing file, whose message holds a path that is known only once the test has
    // made its directory.
    std::string firstBox;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest runs suites whose names end in DeathTest before the others. The fixture makes no GL
// context, so the refusal has to come before LoadTexture needs one.
class TextureDeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(TextureDeathTest, UnloadableTextureEndsTheProgram) {
    const DeathCase& c = GetParam();
    std::string dir = FreshDir();
    std::string path = dir + "wall.bmp";
    if (!c.bytes.empty()) WriteFile(dir, "wall.bmp", c.bytes);
    std::string first = c.firstBox.empty() ? "Error opening \"" + path : c.firstBox;
    // The statement runs in a child process, so the exit does not end the test run. The pattern is
    // anchored at both ends: ReadBitmap's box comes first, then LoadTexture's, and nothing else.
    // Literal keeps the path's dots and other special characters from acting as pattern syntax.
    EXPECT_EXIT(
        {
            uint32_t name = 0;
            LoadTexture(path, name);
        },
        ::testing::ExitedWithCode(1),
        StderrMatches("^BMP Unit: " + Literal(first) + "\nLoading Textures: Unable to load " + Literal(path) + "\n$"));
}

// The padded file is complete, 4 rows of 9 bytes padded to 12 making 48, so only its width is
// refused; shortPixels holds 40 of the 48 bytes that 4 x 4 needs.
INSTANTIATE_TEST_SUITE_P(
    Bmp, TextureDeathTest,
    ::testing::Values(DeathCase{"missing", "", ""},
                      DeathCase{"shortPixels", Bmp({4, 4}, 40), "Error reading bitmap data"},
                      DeathCase{"padded", Bmp({3, 4}, 48), "Unsupported bitmap width 3: rows would need padding"}),
    [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

}  // namespace
