/*
 * Tests the mesh half of reading a model file: a test writes a small text file into a fresh
 * folder, has LoadMesh read it and checks the TModel that results. The fixture makes a GL context
 * first, since textured faces end up as GL textures whose names and pixels are compared. Files
 * that must be refused are read inside EXPECT_EXIT, because a refusal ends the process; the
 * child's exit status and standard error are then matched. NextInt and ModelBound are also checked
 * on their own, NextInt against converting the whole line.
 */
#include "model/meshreader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "model/_StrMan.h"
#include "model/lines.h"
#include "model/opengl.h"
#include "platform/fatal.h"
#include "platform/numconv.h"
#include "tests/model/model_files.h"
#include "tests/support/offscreen_gl.h"

namespace {

// The worked example of the format: three vertices, one untextured triangle.
const std::string kWorkedExample = Lines({"verts", "3", "0 0 0", "1", "0 1.0", "1 0 0", "0", "0 1 0", "0", "face",
                                          "NOTEXTURE", "3", "0", "1", "2", "0 0 1", "0 0 1", "0 0 1"});

// Four vertices at z = 2 and one face with four corners. The corner lines count from the start of
// the face's own block, so after the three vertices of kWorkedExample the indices 0 to 3 mean 3 to
// 6.
const std::string kFourMore = Lines({"verts", "4", "0 0 2", "0", "1 0 2", "0", "1 1 2", "0", "0 1 2", "0", "face",
                                     "NOTEXTURE", "4", "0", "1", "2", "3", "0 0 1", "0 0 1", "0 0 1", "0 0 1"});

// For tests that need a folder and a GL context. A failed ASSERT in SetUp keeps the test body from
// running, so no texture is loaded without a context.
class MeshReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OffscreenGLInit());
        dir = FreshDir();
    }
    // Writes the text as m.nft, replacing an earlier one, and reads it back. A refused file exits
    // the whole process, so returning at all means it was accepted. Texture files named in the
    // text must already be in dir.
    TModel Load(const std::string& text) {
        WriteFile(dir, "m.nft", text);
        TModel model{};
        LoadMesh(dir, "m.nft", model);
        return model;
    }
    // Ends with a separator: file names are appended to it directly.
    std::string dir;
};

TEST_F(MeshReaderTest, WorkedExample) {
    TModel m = Load(kWorkedExample);
    ASSERT_EQ(m.verts.size(), 3u);
    EXPECT_EQ(m.verts[0].x, 0.0f);
    EXPECT_EQ(m.verts[1].x, 1.0f);
    EXPECT_EQ(m.verts[2].y, 1.0f);
    // The line after a vertex is its weight count. Here 1 is followed by "0 1.0", node 0 with
    // weight 1; the other two vertices have count 0 and no weight lines.
    ASSERT_EQ(m.verts[0].weights.size(), 1u);
    EXPECT_EQ(m.verts[0].weights[0].node, 0);
    EXPECT_EQ(m.verts[0].weights[0].weight, 1.0f);
    EXPECT_TRUE(m.verts[1].weights.empty());
    EXPECT_TRUE(m.verts[2].weights.empty());
    ASSERT_EQ(m.faces.size(), 1u);
    const TPoligon& f = m.faces[0];
    EXPECT_EQ(f.texName, "NOTEXTURE");
    EXPECT_EQ(f.textured, 0);
    EXPECT_EQ(f.texId, 0u);
    EXPECT_EQ(f.count, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(f.vertIdx[j], j);
        EXPECT_EQ(f.normals[j][0], 0.0f);
        EXPECT_EQ(f.normals[j][2], 1.0f);
        EXPECT_EQ(f.texCoords[j][0], 0.0f);
        EXPECT_EQ(f.texCoords[j][1], 0.0f);
    }
    // A triangle leaves the fourth corner slot at zero.
    EXPECT_EQ(f.vertIdx[3], 0);
    EXPECT_EQ(m.minZ, 0.0f);
    // Greatest z less least z; all three vertices lie at z = 0.
    EXPECT_EQ(m.height, 0.0f);
    // The mesh alone leaves the skeleton empty.
    EXPECT_TRUE(m.baseVerts.empty());
    EXPECT_TRUE(m.anim.actions.empty());
    EXPECT_TRUE(m.anim.pose.empty());
    EXPECT_TRUE(m.anim.nodes.empty());
    EXPECT_EQ(m.anim.nodeCount, 0);
    EXPECT_EQ(m.anim.prevFrame, 0);
    EXPECT_EQ(m.anim.nextFrame, 0);
    EXPECT_EQ(m.anim.prevAction, 0);
    EXPECT_EQ(m.anim.curAction, 0);
    EXPECT_EQ(m.anim.t, 0.0f);
}

TEST_F(MeshReaderTest, EachVertexBlockIsTheBaseOfTheFacesAfterIt) {
    TModel m = Load(kWorkedExample + kFourMore);
    ASSERT_EQ(m.verts.size(), 7u);
    ASSERT_EQ(m.faces.size(), 2u);
    EXPECT_EQ(m.faces[0].vertIdx[2], 2);
    // The second block starts at vertex 3, so its corners 0, 1, 2, 3 are stored as 3, 4, 5, 6.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.faces[1].vertIdx[j], 3 + j);
    EXPECT_EQ(m.minZ, 0.0f);
    // The bounds span both blocks: z runs from 0 in the first to 2 in the second.
    EXPECT_EQ(m.height, 2.0f);
}

// The face names vertices 0 to 2 before any has been read and is still accepted, so corners cannot
// be checked against only the vertices read so far. The z values -1, 4 and 0.5 give a height of 4
// - (-1) = 5.
TEST_F(MeshReaderTest, FaceBeforeAnyBlockUsesBaseZero) {
    TModel m = Load(Lines({"face", "NOTEXTURE", "3", "2", "1", "0", "0 0 1", "0 0 1", "0 0 1", "verts", "3", "0 0 -1",
                           "0", "1 0 4", "0", "0 1 0.5", "0"}));
    ASSERT_EQ(m.faces.size(), 1u);
    EXPECT_EQ(m.faces[0].vertIdx[0], 2);
    EXPECT_EQ(m.faces[0].vertIdx[2], 0);
    EXPECT_EQ(m.minZ, -1.0f);
    EXPECT_EQ(m.height, 5.0f);
}

// Upper-case VERTS is skipped as text, so keywords are matched by case. The face after the Ctrl+Z
// is well formed and would make a second one if it were read. The literal is broken after \x1a
// because the letters of "face" are hex digits and would join the escape.
TEST_F(MeshReaderTest, LineRulesAndSkippedLines) {
    // CR LF endings, comments and skeleton data between sections, padded keyword and count
    // lines, extra words on a vertex line, and a Ctrl+Z after which nothing counts.
    std::string text = "# a comment\r\naction\r\n  verts \r\n 2\t\r\n1.5 -2 3e1 extra words\r\n0\r\n0 0 0\r\n0\r\n"
                       "\r\nVERTS\r\nframe\r\nface\r\n\tNOTEXTURE  \r\n2\r\n0\r\n1\r\n1 0 0\r\n0 1 0\r\n\x1a"
                       "face\r\nNOTEXTURE\r\n0\r\n";
    TModel m = Load(text);
    ASSERT_EQ(m.verts.size(), 2u);
    EXPECT_EQ(m.verts[0].x, 1.5f);
    EXPECT_EQ(m.verts[0].y, -2.0f);
    EXPECT_EQ(m.verts[0].z, 30.0f);
    ASSERT_EQ(m.faces.size(), 1u);
    EXPECT_EQ(m.faces[0].texName, "NOTEXTURE");
    EXPECT_EQ(m.faces[0].textured, 0);
    EXPECT_EQ(m.faces[0].count, 2);
    EXPECT_EQ(m.faces[0].normals[1][1], 1.0f);
}

// With a count of 0, only the name and count lines follow the keyword. Were one line more taken,
// "verts" would be swallowed and the file would hold no vertex.
TEST_F(MeshReaderTest, FaceWithNoCornersTakesTwoLines) {
    TModel m = Load(Lines({"face", "NOTEXTURE", "0", "verts", "1", "0 0 7", "0"}));
    ASSERT_EQ(m.faces.size(), 1u);
    EXPECT_EQ(m.faces[0].count, 0);
    ASSERT_EQ(m.verts.size(), 1u) << "the vertex block right after the face must be read";
    EXPECT_EQ(m.minZ, 7.0f);
}

// C library conversions follow the locale, and with a decimal comma they would stop at the point
// and read "1.5" as 1. The reader must give the same numbers under any locale.
TEST_F(MeshReaderTest, ReadsWithACommaLocale) {
#ifdef _WIN32
    if (std::setlocale(LC_ALL, "German_Germany.1252") == nullptr) GTEST_SKIP() << "no German locale here";
#else
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
#endif
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    TModel m = Load(Lines({"verts", "1", "1.5 0.25 -0.125", "1", "3 0.5"}));
    // Put back before the checks, so that later tests in this process run under the plain locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(m.verts[0].x, 1.5f);
    EXPECT_EQ(m.verts[0].z, -0.125f);
    EXPECT_EQ(m.verts[0].weights[0].weight, 0.5f);
}

// A relative folder written with backslashes must work on every platform, for the model file and
// for the texture beside it.
TEST_F(MeshReaderTest, FixedFolderWithBackslashes) {
    ASSERT_TRUE(std::filesystem::create_directory(dir + "kafe"));
    WriteFile(dir, "kafe/wall.bmp", BmpBytes({4, 1}, TestPixelsBGR(4, 1)));
    WriteFile(dir, "kafe/model.nft",
              kWorkedExample + Lines({"face", "wall.bmp", "1", "0", "0 0 1", "0.5 0.25"}));
    // The folder given to LoadMesh is relative, so the working directory has to be dir. The
    // error_code form turns a failure into a test failure instead of an exception.
    std::error_code failed;
    std::filesystem::current_path(dir, failed);
    ASSERT_FALSE(failed) << failed.message();
    TModel m{};
    LoadMesh(".\\kafe\\", "model.nft", m);
    ASSERT_EQ(m.faces.size(), 2u);
    EXPECT_NE(m.faces[1].texId, 0u);
    EXPECT_EQ(m.faces[1].texCoords[0][0], 0.5f);
    EXPECT_EQ(m.faces[1].texCoords[0][1], 0.25f);
}

// Reads a texture back from GL, leaving it bound. The buffer has no room for row padding, so w * 3
// must be a multiple of 4 under GL's default pack alignment; the tests use w = 4, which is 12
// bytes a row.
std::vector<uint8_t> TextureRGB(uint32_t name, int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// A textured triangle: three corners, three normals, then three coordinate lines. The corners are
// 0 to 2 of the latest vertex block, so at least three vertices must come before it.
std::string TexturedFace(const std::string& name) {
    return Lines({"face", name, "3", "0", "1", "2", "0 0 1", "0 0 1", "0 0 1", "0 0", "1 0", "0 1"});
}

TEST_F(MeshReaderTest, TexturesAreSharedByNameInOrderOfFirstAppearance) {
    std::vector<uint8_t> a = TestPixelsBGR(4, 1), b = TestPixelsBGR(4, 2);
    WriteFile(dir, "a.bmp", BmpBytes({4, 1}, a));
    WriteFile(dir, "b b.bmp", BmpBytes({4, 2}, b));
    WriteFile(dir, "notexture", BmpBytes({4, 1}, b));
    // "b b.bmp" shows that a name may hold a space, and its padded second use that names are
    // trimmed before they are compared.
    TModel m = Load(kWorkedExample + TexturedFace("b b.bmp") + TexturedFace("a.bmp") + TexturedFace("  b b.bmp ") +
                    TexturedFace("NOTEXTURE") + TexturedFace("notexture"));
    ASSERT_EQ(m.faces.size(), 6u);
    const TPoligon &untextured = m.faces[0], &b1 = m.faces[1], &a1 = m.faces[2], &b2 = m.faces[3];
    EXPECT_EQ(untextured.texId, 0u);
    EXPECT_EQ(b1.texName, "b b.bmp");
    EXPECT_EQ(b2.texName, "b b.bmp");
    EXPECT_NE(b1.texId, 0u);
    EXPECT_EQ(b2.texId, b1.texId);
    EXPECT_NE(a1.texId, b1.texId);
    // Names come out of glGenTextures in call order: b was loaded before a.
    EXPECT_LT(b1.texId, a1.texId);
    // Only the channel order changes, not the row order: BMP rows are given bottom-up, and GL's
    // first row is the bottom one too.
    EXPECT_EQ(TextureRGB(b1.texId, 4, 2), AsRGB(b));
    EXPECT_EQ(TextureRGB(a1.texId, 4, 1), AsRGB(a));
    // An untextured face has no coordinate lines: the three that follow are skipped as text.
    EXPECT_EQ(m.faces[4].textured, 0);
    EXPECT_EQ(m.faces[4].texId, 0u);
    EXPECT_EQ(m.faces[4].texCoords[0][0], 0.0f);
    // Case matters: "notexture" is a texture file of that name.
    EXPECT_EQ(m.faces[5].textured, 1);
    EXPECT_NE(m.faces[5].texId, 0u);
    EXPECT_NE(m.faces[5].texId, b1.texId);
    EXPECT_EQ(m.faces[5].texCoords[2][1], 1.0f);
}

// The z values of a model's vertices, with the least and greatest among them.
struct BoundCase {
    std::vector<float> z;
    float least;
    float greatest;
};

// NextInt takes the usual count and index lines where they stand; every line must give what
// the whole line trimmed and converted gives, leave the file at the same next line, and fail
// with the same message. Each case is the data of a file of its own: its first line is the
// one converted, the rest shows where reading goes on.
struct TIntLineCase {
    // Shown by SCOPED_TRACE when a check on this row fails.
    const char* name;
    std::string data;
    int32_t value;     // when it converts
    const char* next;  // the line after it; nullptr: the line fails with this text
};
// The rows that convert cover both ends of int32_t, padding, and lines ended by LF, CR LF, Ctrl+Z
// or the end of the file. Among the rows that fail, 2147483648 is one above the greatest value,
// and "emptyLineBefore" shows that an empty line is refused rather than skipped to reach the 5.
const TIntLineCase kIntLines[] = {
    {"zero", "0\nnext\n", 0, "next"},
    {"minusZero", "-0\nnext\n", 0, "next"},
    {"nineDigits", "123456789\nnext\n", 123456789, "next"},
    {"minusNineDigits", "-123456789\nnext\n", -123456789, "next"},
    {"tenDigits", "1234567890\nnext\n", 1234567890, "next"},
    {"greatest", "2147483647\nnext\n", 2147483647, "next"},
    {"least", "-2147483648\nnext\n", INT32_MIN, "next"},
    {"leadingZeros", "000000000012\nnext\n", 12, "next"},
    {"plus", "+5\nnext\n", 5, "next"},
    {"padded", " \t5 \nnext\n", 5, "next"},
    {"crLf", "5\r\nnext\r\n", 5, "next"},
    {"lastLineWithoutLf", "42", 42, ""},
    {"endedByCtrlZ", "42\x1a" "7\nnext\n", 42, ""},
    {"digitsThenCtrlZ", "4\x1a", 4, ""},
    {"emptyLineBefore", "\n5\n", 0, nullptr},
    {"minusAlone", "-\nnext\n", 0, nullptr},
    {"letterAfter", "5x\nnext\n", 0, nullptr},
    {"twoWords", "1 2\nnext\n", 0, nullptr},
    {"tooLarge", "2147483648\nnext\n", 0, nullptr},
    {"tooLong", "12345678901234\nnext\n", 0, nullptr},
    {"twoMinuses", "--5\nnext\n", 0, nullptr},
    {"pastTheEnd", "", 0, nullptr},
};

// Opens the same file twice and reads one copy with NextInt, the other with NextLine and
// TryStrToInt, then compares value, message and file position.
TEST(ModelLinesTest, NextIntGivesWhatTheWholeLineConverts) {
    const std::string dir = FreshDir();
    for (const TIntLineCase& c : kIntLines) {
        SCOPED_TRACE(c.name);
        WriteFile(dir, "i.nft", c.data);
        TModelFile in{};
        OpenModelFile(in, dir, "i.nft");
        // The plain way: the line cut out, trimmed and converted as a whole.
        TModelFile plain{};
        OpenModelFile(plain, dir, "i.nft");
        const std::string line(NextLine(plain));
        int32_t expected = 0;
        ASSERT_EQ(TryStrToInt(line, expected), c.next != nullptr) << "the table agrees with StrToInt";
        if (c.next == nullptr) {
            // NextInt runs in a child process here, so in stays unread in this one and there is no
            // position to compare. The message holds no '@', hence the empty path.
            EXPECT_EXIT(NextInt(in), ::testing::ExitedWithCode(1),
                        StderrMatches(ReaderFailurePattern("'" + line + "' is not a valid integer value", "")));
            continue;
        }
        EXPECT_EQ(NextInt(in), c.value);
        EXPECT_EQ(expected, c.value);
        EXPECT_EQ(in.line, line);
        EXPECT_EQ(in.file.lineNumber, 1u);
        // Equal positions show that NextInt consumed the line end as well, CR LF included, and not
        // just the digits.
        EXPECT_EQ(in.file.pos, plain.file.pos);
        EXPECT_EQ(TextBytesLeft(in.file), TextBytesLeft(plain.file));
        EXPECT_EQ(NextLine(in), c.next);
        // Reading past the end still counts a line: "42" without an LF gives an empty next line
        // and number 2.
        EXPECT_EQ(in.file.lineNumber, 2u);
    }
}

// The second argument picks the axis, the third the least (0) or the greatest (1).
TEST(ModelBoundTest, LeastAndGreatestOnEachAxis) {
    const BoundCase cases[] = {
        {{2.5f, 2.5f, 2.5f}, 2.5f, 2.5f},
        {{3.0f, -1.0f, 7.0f, 0.0f}, -1.0f, 7.0f},
        {{-4.0f}, -4.0f, -4.0f},
        {{1.0f, 9.0f, 9.0f, -2.0f, -2.0f}, -2.0f, 9.0f},
    };
    for (const BoundCase& c : cases) {
        TModel m{};
        // Each axis gets its own range, so a mixed-up axis shows. For z from -1 to 7, x runs from
        // -7 to 1 and y up to 14; negating x also swaps which vertex is least.
        for (float z : c.z) m.verts.push_back(TVert{-z, 2 * z, z, {}});
        EXPECT_EQ(ModelBound(m, 2, 0), c.least);
        EXPECT_EQ(ModelBound(m, 2, 1), c.greatest);
        EXPECT_EQ(ModelBound(m, 0, 0), -c.greatest);
        EXPECT_EQ(ModelBound(m, 0, 1), -c.least);
        EXPECT_EQ(ModelBound(m, 1, 1), 2 * c.greatest);
    }
}

// The difference of the two rounded floats is about 0.20000002, one float step above 0.2f, so the
// exact comparison would fail if the height were worked out from the decimal values.
TEST_F(MeshReaderTest, HeightIsAFloatDifference) {
    TModel m = Load(Lines({"verts", "2", "0 0 0.1", "0", "0 0 0.3", "0"}));
    EXPECT_EQ(m.minZ, 0.1f);
    EXPECT_EQ(m.height, 0.3f - 0.1f);
}

// Failures end the program through the report; the box text reaches standard error.
struct FailCase {
    // Also the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string text;
    std::string message;  // after the report's first line, before the final dot; '@' stands for the path
};
// GoogleTest finds this by argument lookup, so it must stay in FailCase's namespace; without it
// the raw bytes of the struct would be printed.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// Has no SetUp and no GL context: none of its files names a texture.
class MeshReaderFailsTest : public ::testing::TestWithParam<FailCase> {};

// The pattern is anchored at both ends, so any other output on standard error fails the test too.
TEST_P(MeshReaderFailsTest, EndsWithTheReport) {
    const FailCase& c = GetParam();
    std::string dir = FreshDir();
    WriteFile(dir, "bad.nft", c.text);
    EXPECT_EXIT(
        {
            TModel m{};
            LoadMesh(dir, "bad.nft", m);
        },
        ::testing::ExitedWithCode(1), StderrMatches(ReaderFailurePattern(c.message, dir + "bad.nft")));
}

// The normals that complete a face of three corners, leaving its corner index as the only thing
// wrong.
const std::string kTail = Lines({"0 0 1", "0 0 1", "0 0 1"});

INSTANTIATE_TEST_SUITE_P(
    Mesh, MeshReaderFailsTest,
    ::testing::Values(
        FailCase{"badCount", Lines({"verts", " 3.0 "}), "'3.0' is not a valid integer value"},
        FailCase{"badCoordinate", Lines({"verts", "1", "0 x 0", "0"}), "'x' is not a valid floating point value"},
        FailCase{"tabsDoNotSeparate", Lines({"verts", "1", "0\t0\t0", "0"}),
                 "'0\t0\t0' is not a valid floating point value"},
        FailCase{"missingWord", Lines({"verts", "1", "0 0", "0"}), "'' is not a valid floating point value"},
        FailCase{"badWeightNode", Lines({"verts", "1", "0 0 0", "1", "1.0 1.0"}), "'1.0' is not a valid integer value"},
        FailCase{"badCornerIndex", Lines({"verts", "1", "0 0 0", "0", "face", "NOTEXTURE", "1", "zero"}),
                 "'zero' is not a valid integer value"},
        FailCase{"endsInsideASection", Lines({"verts", "2", "0 0 0", "0"}), "'' is not a valid floating point value"},
        FailCase{"endsInsideAFace", kWorkedExample + Lines({"face", "NOTEXTURE", "3", "0"}),
                 "'' is not a valid integer value"},
        FailCase{"noVertexAtAll", Lines({"# nothing", "face", "NOTEXTURE", "0"}), "@: the file holds no vertex"},
        FailCase{"emptyFile", "", "@: the file holds no vertex"},
        FailCase{"zeroVertices", Lines({"verts", "0"}), "@, line 2: vertex count 0 is below 1"},
        FailCase{"countBeyondTheLinesLeft", Lines({"verts", "3", "0 0 0", "0"}), "'' is not a valid floating point value"},
        FailCase{"hugeVertexCount", Lines({"verts", "2000000000", "0 0 0", "0"}),
                 "'' is not a valid floating point value"},
        FailCase{"negativeWeights", Lines({"verts", "1", "0 0 0", "-1"}), "@, line 4: weight count -1 is below 0"},
        FailCase{"hugeWeightCount", Lines({"verts", "1", "0 0 0", "2147483647", "0 1"}),
                 "'' is not a valid integer value"},
        FailCase{"fiveCorners", kWorkedExample + Lines({"face", "NOTEXTURE", "5", "0", "1", "2", "0", "1"}),
                 "@, line 21: a face has 5 corners, 0 to 4 allowed"},
        FailCase{"negativeCorners", kWorkedExample + Lines({"face", "NOTEXTURE", "-1"}),
                 "@, line 21: a face has -1 corners, 0 to 4 allowed"},
        FailCase{"cornerOutside", kWorkedExample + Lines({"face", "NOTEXTURE", "3", "0", "3", "1"}) + kTail,
                 "@, line 23: corner vertex 3 lies outside the 3 vertices"},
        FailCase{"cornerBelowZero", kWorkedExample + Lines({"face", "NOTEXTURE", "3", "0", "-1", "1"}) + kTail,
                 "@, line 23: corner vertex -1 lies outside the 3 vertices"},
        FailCase{"cornerOverflowingTheBase",
                 kWorkedExample + kFourMore + Lines({"face", "NOTEXTURE", "3", "0", "1", "2147483647"}) + kTail,
                 "@, line 45: corner vertex 2147483650 lies outside the 7 vertices"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// This report carries the bare text "File not found" without the path, so no '@' is needed.
TEST(MeshReaderDeathTest, MissingFileIsFileNotFound) {
    std::string dir = FreshDir();
    EXPECT_EXIT(
        {
            TModel m{};
            LoadMesh(dir, "characteranimation.nft", m);
        },
        ::testing::ExitedWithCode(1), StderrMatches(ReaderFailurePattern("File not found", "")));
}

// A texture that cannot be opened does not end in the reader's usual report: two plain messages
// come in this order, the bitmap reader's first, so the pattern is written out here. Literal keeps
// the dots and separators of the path from acting as pattern characters.
TEST(MeshReaderDeathTest, MissingTextureShowsBothBoxesAndExitsWithOne) {
    std::string dir = FreshDir();
    WriteFile(dir, "m.nft", kWorkedExample + TexturedFace("gone.bmp"));
    std::string path = dir + "gone.bmp";
    EXPECT_EXIT(
        {
            TModel m{};
            LoadMesh(dir, "m.nft", m);
        },
        ::testing::ExitedWithCode(1),
        StderrMatches("^BMP Unit: Error opening \"" + Literal(path) + "\nLoading Textures: Unable to load " +
                      Literal(path) + "\n$"));
}

}  // namespace
