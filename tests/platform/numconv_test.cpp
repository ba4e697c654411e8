#include "platform/numconv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/fatal.h"

#include "tests/support/boxes.h"
#include "tests/support/oracles/numconv_oracle.h"

namespace {

struct IntCase {
    const char* text;
    bool valid;
    int32_t value;
};

TEST(NumConvTest, Integers) {
    const IntCase cases[] = {
        {"0", true, 0},          {"42", true, 42},
        {"-7", true, -7},        {"+7", true, 7},
        {"007", true, 7},        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0}, {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},          {"-", false, 0},
        {"+", false, 0},         {" 1", false, 0},
        {"1 ", false, 0},        {"1.0", false, 0},
        {"8.5", false, 0},       {"0x10", false, 0},
        {"$10", false, 0},       {"1e3", false, 0},
        {"--1", false, 0},       {"1\t2", false, 0},
    };
    for (const IntCase& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << "'" << c.text << "'";
        if (c.valid) EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        else EXPECT_EQ(value, 12345) << "'" << c.text << "' changed the output";
    }
}

// Against a count of its own, on texts around the lengths where the digits stop fitting for
// certain (nine) and where they may not fit (ten and more): signs, leading zeros, stray bytes.
TEST(NumConvTest, IntegersOfEveryLengthAgreeWithTheirValue) {
    std::mt19937_64 random(99);
    const std::string alphabet = "0123456789999990000-+ .x";
    for (int i = 0; i < 200000; ++i) {
        std::string text = i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "";
        const int length = static_cast<int>(random() % 13);
        for (int d = 0; d < length; ++d)
            text += random() % 16 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>('0' + random() % 10);
        // The expected verdict: a sign, then one or more digits only, whose value fits.
        size_t first = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
        bool valid = first < text.size();
        long double magnitude = 0;
        for (size_t k = first; k < text.size(); ++k) {
            if (text[k] < '0' || text[k] > '9') valid = false;
            else magnitude = magnitude * 10 + (text[k] - '0');
        }
        const long double expected = first == 1 && text[0] == '-' ? -magnitude : magnitude;
        valid = valid && expected >= -2147483648.0L && expected <= 2147483647.0L;
        int32_t value = 12345;
        ASSERT_EQ(TryStrToInt(text, value), valid) << "'" << text << "'";
        if (valid) ASSERT_EQ(value, static_cast<int32_t>(expected)) << "'" << text << "'";
        else ASSERT_EQ(value, 12345) << "'" << text << "'";
    }
}

struct FloatCase {
    const char* text;
    bool valid;
    float value;
};

TEST(NumConvTest, Reals) {
    const FloatCase cases[] = {
        {"0", true, 0.0f},         {"1.5", true, 1.5f},
        {"-3.5", true, -3.5f},     {"+2", true, 2.0f},
        {".5", true, 0.5f},        {"5.", true, 5.0f},
        {"1e3", true, 1000.0f},    {"1E+3", true, 1000.0f},
        {"2.5e-1", true, 0.25f},   {"-0", true, -0.0f},
        {"0.1", true, 0.1f},       {"3.4028235e38", true, 3.4028235e38f},
        {"1e-50", true, 0.0f},     {"1e-40", true, 1e-40f},
        {"1e39", false, 0},        {"1e400", false, 0},
        {"", false, 0},            {".", false, 0},
        {"-", false, 0},           {"1e", false, 0},
        {"1e+", false, 0},         {"e5", false, 0},
        {"1,5", false, 0},         {" 1", false, 0},
        {"1 ", false, 0},          {"1.5.2", false, 0},
        {"inf", false, 0},         {"nan", false, 0},
        {"0x1p3", false, 0},       {"1\t2", false, 0},
    };
    DecimalSeparator = '.';
    for (const FloatCase& c : cases) {
        float value = 123.0f;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << "'" << c.text << "'";
        if (c.valid) EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        else EXPECT_EQ(value, 123.0f) << "'" << c.text << "' changed the output";
    }
}

TEST(NumConvTest, RealsRoundToTheNearestFloat) {
    // 16777217 lies halfway between two floats: ties go to the even one, 16777216.
    // 0.1 and 1/3 must give exactly what the compiler's own rounding gives.
    DecimalSeparator = '.';
    float value = 0;
    ASSERT_TRUE(TryStrToFloat("16777217", value));
    EXPECT_EQ(value, 16777216.0f);
    ASSERT_TRUE(TryStrToFloat("16777219", value));
    EXPECT_EQ(value, 16777220.0f);
    ASSERT_TRUE(TryStrToFloat("0.333333333333333333", value));
    EXPECT_EQ(value, 1.0f / 3.0f);
    // Just above the halfway point between 1 and the next float rounds up, not down.
    ASSERT_TRUE(TryStrToFloat("1.0000000596046447753906250001", value));
    EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
    ASSERT_TRUE(TryStrToFloat("-1.401298464324817e-45", value));
    EXPECT_EQ(value, -std::numeric_limits<float>::denorm_min());
}

struct LongRealCase {
    std::string text;
    bool valid;
    float value;
};

// Length is no limit, and whether a number is too large or too small follows from its
// value, not from the sign of its exponent.
TEST(NumConvTest, LongRealsAreJudgedByTheirValue) {
    const std::string zeros(400, '0');
    const LongRealCase cases[] = {
        {"1." + zeros + zeros, true, 1.0f},
        {"-0." + zeros + zeros + "25e801", true, -2.5f},
        {"1" + zeros + "e-10", false, 0},           // 1e390
        {"1" + zeros + "e-370", true, 1e30f},
        {"0." + zeros + "1e400", true, 0.1f},
        {"0." + zeros + "1e-3", true, 0.0f},          // 1e-404
        {"-0." + zeros + "1", true, -0.0f},
        {"0." + zeros + "1e500", false, 0},         // 1e99
        {"1e99999999999999999999", false, 0},
        {"1e-99999999999999999999", true, 0.0f},
        {zeros + "7", true, 7.0f},
        {"1." + zeros + "x", false, 0},
    };
    DecimalSeparator = '.';
    for (const LongRealCase& c : cases) {
        const std::string shown = c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " characters)";
        float value = 123.0f;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << shown;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << shown;
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << shown;
        } else {
            EXPECT_EQ(value, 123.0f) << shown << " changed the output";
        }
    }
}

TEST(NumConvTest, CommaLocaleDoesNotChangeTheSeparator) {
#ifdef _WIN32
    const char* set = std::setlocale(LC_ALL, "German_Germany.1252");
    if (set == nullptr) GTEST_SKIP() << "no German locale here";
#else
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_NE(set, nullptr) << "the de_DE.UTF-8 locale is not generated on this machine";
#endif
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    DecimalSeparator = '.';
    float value = 0;
    EXPECT_TRUE(TryStrToFloat("1.5", value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_FALSE(TryStrToFloat("1,5", value));
    std::setlocale(LC_ALL, "C");
}

TEST(NumConvTest, SeparatorFollowsDecimalSeparator) {
    // Signs in front and in the exponent are read as with '.', whatever the separator.
    const FloatCase cases[] = {
        {"2,25", true, 2.25f},     {"-2,25", true, -2.25f},
        {"+2,25", true, 2.25f},    {"-,5", true, -0.5f},
        {"+7", true, 7.0f},        {"-1,5e-1", true, -0.15f},
        {"+1,5E+2", true, 150.0f}, {"-0", true, -0.0f},
        {"2.25", false, 0},        {"-2.25", false, 0},
        {"--2,25", false, 0},      {"-", false, 0},
        {"+,", false, 0},          {"-2,2,5", false, 0},
    };
    DecimalSeparator = ',';
    for (const FloatCase& c : cases) {
        float value = 123.0f;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << "'" << c.text << "'";
        if (c.valid) {
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << "'" << c.text << "'";
        }
    }
    DecimalSeparator = '.';
}

// The fast conversion against the plain one on texts of every shape the format allows, and
// many it does not: the same verdict and the same bits, with '.' and with ','.
void ExpectSameAsPlain(const std::string& text) {
    float fast = 123.0f, plain = 123.0f;
    const bool fastValid = TryStrToFloat(text, fast), plainValid = TryStrToFloatPlain(text, plain);
    ASSERT_EQ(fastValid, plainValid) << "'" << text << "'";
    uint32_t fastBits, plainBits;
    std::memcpy(&fastBits, &fast, 4);
    std::memcpy(&plainBits, &plain, 4);
    ASSERT_EQ(fastBits, plainBits) << "'" << text << "'";
    // As a word of a line: alone, followed by more words, and followed by bytes that are no
    // space. Where the word form converts, it ends at the word's end with the plain value.
    const size_t wordEnd = std::min(text.find(' '), text.size());
    const std::string word = text.substr(0, wordEnd);
    float wordPlain = 0.0f;
    const bool wordValid = TryStrToFloatPlain(word, wordPlain);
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
            const char* word = q;
            while (word != end && *word == ' ') ++word;
            const char* stop = word == end ? nullptr : FastFloatWord(word, end, alone[expected]);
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
TEST(NumConvTest, FastWordsTakeTheCommonNumbers) {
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

TEST(NumConvTest, FastRealsMatchThePlainConversion) {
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
            ExpectSameAsPlain(text);
        }
    }
    DecimalSeparator = '.';
}

// A separator that may also follow a line (a tab) is part of no number past the line's end.
TEST(NumConvTest, WordsStopAtTheLineEndWhenTheSeparatorFollowsIt) {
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

TEST(NumConvDeathTest, BadIntegerEndsThroughTheFatalReport) {
    SKIP_WHERE_BOXES_ARE_REAL();
    std::string expected = "Application Error: Exception EConvertError in module " + ProgramFileName() +
                           " at [0-9A-F]{8,}\\.\n'8\\.5' is not a valid integer value\\.\n";
    EXPECT_EXIT(StrToInt("8.5"), ::testing::ExitedWithCode(1), "^" + expected + "$");
}

TEST(NumConvDeathTest, BadRealEndsThroughTheFatalReport) {
    SKIP_WHERE_BOXES_ARE_REAL();
    EXPECT_EXIT(StrToFloat("1,5"), ::testing::ExitedWithCode(1),
                "Exception EConvertError in module [^ ]+ at [0-9A-F]{8,}\\.\n'1,5' is not a valid floating point "
                "value\\.\n$");
    EXPECT_EXIT(StrToFloat(""), ::testing::ExitedWithCode(1), "\n'' is not a valid floating point value\\.\n$");
}

TEST(NumConvTest, GoodTextConvertsWithoutEnding) {
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_EQ(StrToFloat("-1.25e1"), -12.5f);
}

}  // namespace
