#include "model/lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/_StrMan.h"
#include "platform/numconv.h"
#include "platform/textfile.h"
#include "tests/support/temp_dir.h"

namespace {

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
}

// What a reader that looks for keywords sees of a line: its first byte above 32 once CRs are
// dropped and it is trimmed, or none.
bool StartsWithOneOf(const std::string& line, const std::string& initials) {
    std::string_view trimmed = TrimView(line);
    return !trimmed.empty() && initials.find(trimmed[0]) != std::string::npos;
}

// Skipping, then reading the line it stops at, over and over, must meet the same lines at the
// same numbers as reading every line and keeping those that start with an initial.
void ExpectSkipsAsReading(const std::string& path, const std::string& initials) {
    TTextFile all{};
    ASSERT_EQ(TextOpen(all, path), 0);
    std::vector<std::pair<size_t, std::string>> kept;
    while (!TextEof(all)) {
        std::string line = TextReadLine(all);
        if (StartsWithOneOf(line, initials)) kept.emplace_back(all.lineNumber, line);
    }
    TTextFile skipping{};
    ASSERT_EQ(TextOpen(skipping, path), 0);
    std::vector<std::pair<size_t, std::string>> met;
    for (;;) {
        SkipLinesNotStartingWith(skipping, initials);
        if (TextEof(skipping)) break;
        std::string line = TextReadLine(skipping);
        met.emplace_back(skipping.lineNumber, line);
    }
    EXPECT_EQ(met, kept) << initials;
    EXPECT_EQ(skipping.lineNumber, all.lineNumber) << "every line is counted";
}

TEST(ModelLinesTest, SkippingStopsAtEveryLineThatMayStartAKeyword) {
    const std::string dir = FreshDir();
    // Short and long lines of data, blank ones, ones led by spaces, tabs, CRs and NULs, lone CRs
    // inside words, keywords at every place of a sixteen-byte block, with and without a last LF.
    const std::vector<std::string> pieces = {"0 0 1", "-6.44444466 -12", "12", "bone3 0.1 0.2 0.3 0.4 0.5 0.6",
                                             "", " ", "\t", "\r", std::string(1, '\0'), "verts", "face", " face",
                                             "\tframe\r", "\rnodes", "act\rion", "a", "f", "xf", "-- frame end --",
                                             "# end of key frame 3", "0123456789abcdefghijklmnopqrstuvwxyz", "\x1f" "v",
                                             "\xff" "v", "NOTEXTURE"};
    std::mt19937 random(11);
    for (int file = 0; file < 300; ++file) {
        std::string bytes;
        for (int n = static_cast<int>(random() % 60); n > 0; --n) {
            bytes += pieces[random() % pieces.size()];
            bytes += random() % 8 == 0 ? "\r\n" : "\n";
        }
        if (random() % 2) bytes += pieces[random() % pieces.size()];
        const std::string path = WriteFile(dir, "skip.txt", bytes);
        for (const char* initials : {"vf", "anf", "", "0b- "})
            ExpectSkipsAsReading(path, initials);
    }
}

// The readers' own word splitting and conversion of whole lines against GetWord and
// StrToFloat word by word, on lines of spaces, tabs and numbers in every arrangement.
TEST(ModelWordsTest, SplitWordsAndRealWordsAgreeWithGetWord) {
    std::mt19937 random(7);
    const std::string pieces[] = {" ", "  ", "\t", "1", "-2.5", "3e2", "x", "0.25"};
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (int n = static_cast<int>(random() % 12); n > 0; --n) line += pieces[random() % 8];
        TWords words;
        SplitWords(line, words);
        for (uint8_t n = 1; n <= kMaxWords + 1; ++n) {
            if (n <= kMaxWords) EXPECT_EQ(Word(words, n), GetWord(line, " ", n)) << "'" << line << "' word " << int(n);
            else EXPECT_EQ(Word(words, n), "");
        }
        bool numbers = true;
        float each[3] = {};
        for (int n = 0; n < 3 && numbers; ++n) numbers = TryStrToFloat(GetWord(line, " ", static_cast<uint8_t>(n + 2)), each[n]);
        if (!numbers) continue;
        float together[3] = {};
        RealWords(line, 2, 3, together);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(together[n], each[n]) << "'" << line << "'";
    }
}

}  // namespace
