/*
 * Checks word lookup in a line by running a table through FindWord, then reading the same kind of
 * lines through GetWord. FindWord reports a word as start and length, while GetWord returns its
 * text, or an empty string where there is no such word. Both count words from 1, so word 0 is
 * never found.
 */
#include "model/_StrMan.h"

#include <gtest/gtest.h>

namespace {

struct WordCase {
    std::string line;
    std::string delimiters;
    uint8_t n;
    bool found;
    // Counted from 1: in "a b c d e f g h i j k" word 11 starts at 21, the line's last character.
    int32_t start;
    int32_t length;
};

TEST(StrManTest, FindWordTable) {
    const std::string mixed = "  12  -3.5 7";
    // A run of delimiters separates like a single one, and an empty delimiter set makes the whole
    // non-empty line one word.
    const WordCase cases[] = {
        {mixed, " ", 1, true, 3, 2},
        {mixed, " ", 2, true, 7, 4},
        {mixed, " ", 3, true, 12, 1},
        {mixed, " ", 4, false, 0, 0},
        {mixed, " ", 0, false, 0, 0},
        {"7 ", " ", 1, true, 1, 1},
        {"7 ", " ", 2, false, 0, 0},
        {"", " ", 1, false, 0, 0},
        {"   ", " ", 1, false, 0, 0},
        {"1\t2", " ", 1, true, 1, 3},
        {"1\t2", " ", 2, false, 0, 0},
        {"a b", "", 1, true, 1, 3},
        {"a b", "", 2, false, 0, 0},
        {"", "", 1, false, 0, 0},
        {"a b", "", 0, false, 0, 0},
        {"a,b;;c", ";,", 3, true, 6, 1},
        {"a,b;;c", ",;,", 2, true, 3, 1},
        {"xAx", "a", 1, true, 1, 3},  // case-sensitive
        {"a b c d e f g h i j k", " ", 11, true, 21, 1},
    };
    for (const WordCase& c : cases) {
        // No word can have -99 as start or length, so any write on a failed lookup shows.
        int32_t start = -99, length = -99;
        bool found = FindWord(c.line, c.delimiters, c.n, start, length);
        EXPECT_EQ(found, c.found) << "'" << c.line << "' word " << int(c.n);
        if (c.found) {
            EXPECT_EQ(start, c.start) << "'" << c.line << "' word " << int(c.n);
            EXPECT_EQ(length, c.length) << "'" << c.line << "' word " << int(c.n);
        } else {
            EXPECT_EQ(start, -99) << "outputs must stay unset";
            EXPECT_EQ(length, -99) << "outputs must stay unset";
        }
    }
}

TEST(StrManTest, GetWordCopiesTheWordOrGivesEmpty) {
    const std::string line = "  12  -3.5 7";
    EXPECT_EQ(GetWord(line, " ", 1), "12");
    EXPECT_EQ(GetWord(line, " ", 2), "-3.5");
    EXPECT_EQ(GetWord(line, " ", 3), "7");
    EXPECT_EQ(GetWord(line, " ", 4), "");
    EXPECT_EQ(GetWord(line, " ", 0), "");
    EXPECT_EQ(GetWord("   ", " ", 1), "");
    EXPECT_EQ(GetWord("1\t2 3", " ", 1), "1\t2");
    EXPECT_EQ(GetWord(" a b ", "", 1), " a b ");
    EXPECT_EQ(GetWord(line, " ", 2), "-3.5") << "the line must be left unchanged";
}

TEST(StrManTest, WordNumbersReachTo255) {
    // n is a byte: the 255th word is the last one a caller can ask for.
    std::string line;
    // Each word spells its own number, and 300 of them leave words beyond the 255th.
    for (int i = 1; i <= 300; ++i) line += std::to_string(i) + " ";
    EXPECT_EQ(GetWord(line, " ", 255), "255");
}

}  // namespace
