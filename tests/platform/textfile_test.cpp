/*
 * Checks reading text files line by line, together with the helpers for paths and trimming. A test
 * writes exact bytes into a fresh folder, opens the file into a TTextFile and takes lines until
 * TextEof, comparing them and the line counts with what it wrote. TextOpen answers 0 or a Windows
 * error code, and opening the same TTextFile again starts over at the first line.
 */
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

// The temporary stream closes at the end of its statement, so the bytes are written before the
// path is returned. dir must end in a slash because the name is simply appended.
std::string WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
}

// Reads from the file's present position, so a fresh TextOpen is needed to get the whole file.
std::vector<std::string> ReadAllLines(TTextFile& file) {
    std::vector<std::string> lines;
    while (!TextEof(file)) lines.push_back(TextReadLine(file));
    return lines;
}

// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. bytes is a std::string because one row holds a NUL.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineRulesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRulesTest, SplitsAsTheFormatSays) {
    const LineCase& c = GetParam();
    std::string path = WriteFile(FreshDir(), "lines.txt", c.bytes);
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, path), 0);
    // Counting comes before reading and must not move the position, or the lines read next would
    // be incomplete.
    EXPECT_EQ(TextLineCount(file), c.lines.size());
    EXPECT_EQ(ReadAllLines(file), c.lines);
    EXPECT_EQ(file.lineNumber, c.lines.size());
    // The views give the same lines.
    ASSERT_EQ(TextOpen(file, path), 0);
    // scratch is handed to each call again, so each line is copied out before the next one is
    // read.
    std::vector<std::string> viewed;
    std::string scratch;
    while (!TextEof(file)) viewed.emplace_back(TextNextLine(file, scratch));
    EXPECT_EQ(viewed, c.lines);
    TextClose(file);
}

// An LF ends a line, a CR is dropped wherever it stands, Ctrl-Z (0x1a) ends the file, and a final
// LF starts no further line. The literals are split after \x1a because a hexadecimal escape would
// otherwise swallow a following letter such as c.
INSTANTIATE_TEST_SUITE_P(
    TextFile, LineRulesTest,
    ::testing::Values(LineCase{"lf", "a\nb\n", {"a", "b"}},
                      LineCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"mixed", "a\r\nb\nc", {"a", "b", "c"}},
                      LineCase{"lastWithoutLf", "a\nlast", {"a", "last"}},
                      LineCase{"loneCrDropped", "a\rb\nc\r", {"ab", "c"}},
                      LineCase{"emptyLines", "\n\r\n\n", {"", "", ""}},
                      LineCase{"ctrlZEnds", "a\nb\x1a" "c\nd\n", {"a", "b"}},
                      LineCase{"ctrlZFirst", "\x1a" "a\n", {}},
                      LineCase{"empty", "", {}},
                      LineCase{"nulKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
                      // Past sixteen bytes, where lines are searched a block at a time.
                      LineCase{"longLines", "0123456789abcdefXYZ\r\n0123456789abcdef\rghij\n0123456789abcde\n\r"
                                            "0123456789abcdef\n0123456789abcdef0123456789abcdefg",
                               {"0123456789abcdefXYZ", "0123456789abcdefghij", "0123456789abcde", "0123456789abcdef",
                                "0123456789abcdef0123456789abcdefg"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(TextFileTest, ReadingPastTheEndGivesEmptyLinesAndCountsOn) {
    std::string path = WriteFile(FreshDir(), "one.txt", "only\n");
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, path), 0);
    EXPECT_EQ(TextLinesLeft(file), 1u);
    EXPECT_EQ(TextReadLine(file), "only");
    EXPECT_TRUE(TextEof(file));
    EXPECT_EQ(TextLinesLeft(file), 0u);
    EXPECT_EQ(TextReadLine(file), "");
    EXPECT_EQ(TextReadLine(file), "");
    // lineNumber counts reads, not lines found: one real line and two reads past the end make 3.
    EXPECT_EQ(file.lineNumber, 3u);
    // Although more lines were read than exist, the rest stays at 0 and does not wrap round below
    // it.
    EXPECT_EQ(TextLinesLeft(file), 0u);
}

TEST(TextFileTest, LinesLeftCountsDown) {
    std::string path = WriteFile(FreshDir(), "three.txt", "1\n2\n3");
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, path), 0);
    // The third line has no LF and still counts.
    EXPECT_EQ(TextLinesLeft(file), 3u);
    TextReadLine(file);
    EXPECT_EQ(TextLinesLeft(file), 2u);
}

TEST(TextFileTest, LargeFileReadsWhole) {
    // More than one read chunk, so the chunked reading must join the pieces correctly.
    std::string bytes;
    // The numbers take 138890 bytes and the line ends 60000, so the file has 198890 bytes.
    for (int i = 0; i < 30000; ++i) bytes += std::to_string(i) + "\r\n";
    std::string path = WriteFile(FreshDir(), "big.txt", bytes);
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, path), 0);
    std::vector<std::string> lines = ReadAllLines(file);
    ASSERT_EQ(lines.size(), 30000u);
    // The step of 997 samples 31 lines spread over the file; a piece lost or doubled at a join
    // would shift the lines after it.
    for (int i = 0; i < 30000; i += 997) EXPECT_EQ(lines[static_cast<size_t>(i)], std::to_string(i));
    EXPECT_EQ(lines.back(), "29999");
}

TEST(TextFileTest, LineCountOnLongData) {
    // Past the 255 blocks of sixteen bytes that the count sums at a time, with LFs in every lane.
    std::string bytes;
    std::mt19937 random(7);
    size_t lines = 0;
    for (int i = 0; i < 20000; ++i) {
        // Zero to eight characters and an LF make lines of one to nine bytes, about 100000 bytes
        // in all, where 255 blocks of sixteen are only 4080.
        bytes.append(random() % 9, 'x');
        bytes += '\n';
        ++lines;
    }
    bytes += "last";
    std::string path = WriteFile(FreshDir(), "long.txt", bytes);
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, path), 0);
    // The text after the final LF is the extra line.
    EXPECT_EQ(TextLineCount(file), lines + 1);
    EXPECT_EQ(TextLinesLeft(file), lines + 1);
}

TEST(TextFileTest, OpenErrorsUseWindowsCodes) {
    std::string dir = FreshDir();
    TTextFile file{};
    // In Windows codes 2 is a missing file, 3 a missing folder on the way to it, and 5 denied
    // access.
    EXPECT_EQ(TextOpen(file, dir + "missing.nft"), 2);
    EXPECT_EQ(TextOpen(file, dir + "nofolder/missing.nft"), 3);
    EXPECT_EQ(TextOpen(file, dir), 5);  // a folder is not a file
    if (geteuid() != 0) {  // root reads everything
        std::string path = WriteFile(dir, "locked.nft", "x\n");
        // Mode 0 takes the read permission from the owner as well.
        chmod(path.c_str(), 0);
        EXPECT_EQ(TextOpen(file, path), 5);
    }
}

TEST(TextFileTest, BackslashPathsOpenOnThisSystem) {
    std::string dir = FreshDir();
    mkdir((dir + "models").c_str(), 0755);
    WriteFile(dir, "models/m.nft", "verts\n");
    // The relative path below starts from here. The working folder stays changed for the rest of
    // the process.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    TTextFile file{};
    ASSERT_EQ(TextOpen(file, ".\\models\\m.nft"), 0);
    EXPECT_EQ(TextReadLine(file), "verts");
}

TEST(TextFileTest, NativePathMapsBackslashes) {
    EXPECT_EQ(NativePath(".\\kafe\\model.nft"), "./kafe/model.nft");
    EXPECT_EQ(NativePath("plain/name"), "plain/name");
}

struct TrimCase {
    std::string in;
    std::string out;
};

TEST(TextFileTest, TrimRemovesCodesUpTo32AtBothEnds) {
    // Bytes such as 0xa0 are negative where char is signed, so a plain comparison with 32 would
    // trim them; they have to be compared as unsigned values.
    const TrimCase cases[] = {
        {"  12  ", "12"},
        {"\t\x01 a b \x1f\x20", "a b"},
        {std::string("\0x\0", 3), "x"},
        {"   ", ""},
        {"", ""},
        {"\x7f" "a\x7f", "\x7f" "a\x7f"},   // 127 is not trimmed
        {"\xa0" "a", "\xa0" "a"},           // nor are bytes above 127
        {"a\tb", "a\tb"},
        {"  lead", "lead"},
        {"trail \r", "trail"},
        {"\x20", ""},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(Trim(c.in), c.out) << "input of " << c.in.size() << " bytes";
        std::string inPlace = c.in;
        // Both forms must agree on each row, including those that trim down to nothing.
        TrimInPlace(inPlace);
        EXPECT_EQ(inPlace, c.out) << "in place, input of " << c.in.size() << " bytes";
    }
}

}  // namespace
