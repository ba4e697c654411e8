#include "model/fastwords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/numconv.h"

namespace {

// The word form against the full conversion on texts of every shape the format allows, and
// many it does not, as a word of a line: alone, followed by more words, and followed by
// bytes that are no space. Where the word form converts, it ends at the word's end with the
// full conversion's value, bit for bit, with '.' and with ','.
void ExpectSameAsFull(const std::string& text) {
    uint32_t fastBits, plainBits;
    const size_t wordEnd = std::min(text.find(' '), text.size());
    const std::string word = text.substr(0, wordEnd);
    float wordPlain = 0.0f;
    const bool wordValid = TryStrToFloat(word, wordPlain);
    for (const std::string& line : {text, text + " 7 x", text + "x 1", text + "\t1"}) {
        float value = 123.0f;
        const char* stop = FastFloatWord(line.data(), line.data() + line.size(), value);
        if (stop == nullptr) {
            ASSERT_EQ(value, 123.0f) << "'" << line << "'";
            continue;
        }
        const size_t lineWordEnd = std::min(line.find(' '), line.size());
        ASSERT_EQ(static_cast<size_t>(stop - line.data()), lineWordEnd) << "'" << line << "'";
        ASSERT_TRUE(lineWordEnd == wordEnd && wordValid) << "'" << line << "'";
        std::memcpy(&fastBits, &value, 4);
        std::memcpy(&plainBits, &wordPlain, 4);
        ASSERT_EQ(fastBits, plainBits) << "'" << line << "'";
    }
    // The words of a line in one call, where the memory past the line's end holds digits that
    // must not be taken, right after the end or behind a byte that ends the line (as a line
    // end, a trimmed space or a tab, the data's zero slack): the same words, values and stop
    // as FastFloatWord word by word.
    for (const std::string& line : {text, text + " " + text, "1 " + text + " 2.5"})
    for (const std::string& fence : {std::string(), std::string("\n"), std::string(" "), std::string(1, '\0'),
                                     std::string("\t")}) {
        const std::string memory = line + fence + "12345678901234567";
        const char* const end = memory.data() + line.size();
        float together[3] = {}, alone[3] = {};
        const char* p = memory.data();
        const int taken = FastFloatWords(p, end, memory.data() + memory.size(), 3, together);
        int expected = 0;
        const char* q = memory.data();
        // q stays at the end of the last word taken, the spaces after it not passed.
        while (expected < 3) {
            const char* start = q;
            while (start != end && *start == ' ') ++start;
            const char* stop = start == end ? nullptr : FastFloatWord(start, end, alone[expected]);
            if (stop == nullptr) break;
            q = stop;
            ++expected;
        }
        ASSERT_EQ(taken, expected) << "'" << line << "'";
        ASSERT_EQ(p, q) << "'" << line << "'";
        ASSERT_EQ(std::memcmp(together, alone, sizeof together), 0) << "'" << line << "'";
    }
}

// The word form takes the numbers model files are made of, so that readers gain by it: whole
// numbers (exact floats below 2^24, without a double), and short fractions.
TEST(FastWordsTest, FastWordsTakeTheCommonNumbers) {
    const struct {
        const char* line;
        size_t wordEnd;
        float value;
    } cases[] = {{"0", 1, 0.0f},          {"-0 1", 2, -0.0f},         {"-90 -108 0", 3, -90.0f},
                 {"9999999", 7, 9999999.0f}, {"-8388609 1", 8, -8388609.0f}, {"1e2 0", 3, 100.0f},
                 {"1.5e1", 5, 15.0f},     {"89.5999985 1", 10, 89.5999985f}, {"0.267261", 8, 0.267261f},
                 {"-3.25e-7 2", 8, -3.25e-7f}};
    for (const auto& c : cases) {
        float value = 123.0f;
        const char* end = c.line + std::strlen(c.line);
        const char* stop = FastFloatWord(c.line, end, value);
        ASSERT_NE(stop, nullptr) << c.line;
        EXPECT_EQ(static_cast<size_t>(stop - c.line), c.wordEnd) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.line;
    }
    // A missing word is an empty view with no data at all: no number, on either path.
    float value = 123.0f;
    EXPECT_FALSE(TryStrToFloat(std::string_view(), value));
    EXPECT_EQ(FastFloatWord(nullptr, nullptr, value), nullptr);
    EXPECT_EQ(value, 123.0f);
}

std::string Printed(const char* format, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(FastWordsTest, WordsMatchTheFullConversion) {
    std::mt19937_64 random(2024);
    std::vector<std::string> texts = {"0", "-0", "+0", "0.0", "-0.0e5", "00000", ".0", "0.", "1", "-1", "16777216",
                                      "16777217", "16777218", "16777219", "9007199254740992", "9007199254740993",
                                      "9999999999999999999", "10000000000000000000", "1e22", "1e23", "1e-22", "1e-23",
                                      "3.4028235e38", "3.4028236e38", "3.40282357e38", "1.17549435e-38", "1.1754942e-38",
                                      "1.401298464e-45", "7e-46", "0.1", "0.2", "0.3", "1e", "1e+", "e1", "1.5.", "--1",
                                      "+-1", "1e1000", "1e-1000", "12345678901234567890", ".", "", "+", "-", "1 ", " 1"};
    // Every float that lies halfway between two neighbours, written out exactly, and just beside it.
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = static_cast<uint32_t>(random()) & 0x7F7FFFFFu;
        float low;
        std::memcpy(&low, &bits, 4);
        if (!std::isfinite(low)) continue;
        const double high = std::nextafter(low, INFINITY);
        const double half = (static_cast<double>(low) + high) / 2;
        texts.push_back(Printed("%.60g", half));
        texts.push_back(Printed("%.17g", half));
        texts.push_back(Printed("%.9g", low));
        texts.push_back(Printed("%.8e", low));
    }
    // Halfway points between floats of the sizes model files hold, and just beside them, written
    // with 10 to 19 digits: there a quotient and a product with the inverse power of ten can
    // fall on either side, and only the quotient's side is right.
    std::uniform_real_distribution<double> magnitude(-4.0, 7.0);
    for (int i = 0; i < 5000; ++i) {
        const float low = static_cast<float>(std::pow(10.0, magnitude(random)));
        const double high = std::nextafter(low, INFINITY);
        const double half = (static_cast<double>(low) + high) / 2;
        for (int digits = 10; digits <= 19; ++digits) {
            const std::string format = "%." + std::to_string(digits) + "g";
            texts.push_back(Printed(format.c_str(), half));
            texts.push_back("-" + Printed(format.c_str(), std::nextafter(half, 0.0)));
            texts.push_back(Printed(format.c_str(), std::nextafter(half, INFINITY)));
        }
    }
    // Decimal texts of random digits with the point anywhere, and short exponents.
    const char* const pieces[] = {"", "-", "+"};
    for (int i = 0; i < 200000; ++i) {
        std::string text = pieces[random() % 3];
        const int digits = 1 + static_cast<int>(random() % 22), point = static_cast<int>(random() % (digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) text += (random() % 2 ? "e" : "E") + std::string(pieces[random() % 3]) +
                                      std::to_string(random() % 60);
        texts.push_back(text);
    }
    // Every byte after a run of digits, at each place of an eight-byte step, before and after
    // the separator: only digits may be taken as digits, whatever their neighbours.
    for (int byte = 0; byte < 256; ++byte)
        for (int at = 0; at <= 9; ++at) {
            std::string text = "1234567890123";
            text[static_cast<size_t>(at)] = static_cast<char>(byte);
            texts.push_back(text);
            texts.push_back("98." + text);
        }
    // Short texts over the alphabet of numbers, most of them no number at all.
    const std::string alphabet = "0123456789.,eE+- x";
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (char separator : {'.', ','}) {
        DecimalSeparator = separator;
        for (std::string text : texts) {
            if (separator == ',')
                for (char& c : text)
                    if (c == '.') c = ',';
            ExpectSameAsFull(text);
        }
    }
    DecimalSeparator = '.';
}

// A separator that may also follow a line (a tab) is part of no number past the line's end.
TEST(FastWordsTest, WordsStopAtTheLineEndWhenTheSeparatorFollowsIt) {
    DecimalSeparator = '\t';
    for (const std::string line : {"12", "-3 12", "1\t5 12"}) {
        const std::string memory = line + "\t5";
        const char* p = memory.data();
        float out[3] = {};
        const int taken = FastFloatWords(p, memory.data() + line.size(), memory.data() + memory.size(), 3, out);
        EXPECT_EQ(p, memory.data() + line.size()) << line;
        ASSERT_GE(taken, 1) << line;
        EXPECT_EQ(out[taken - 1], 12.0f) << line;
    }
    DecimalSeparator = '.';
}

}  // namespace
