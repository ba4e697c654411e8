/*
 * Checks the conversion of text to 32-bit integers and to floats. The Try functions answer false
 * on bad text and must then leave the caller's variable alone, so the table loops start it at a
 * marker value and look for that marker after each refusal. StrToInt and StrToFloat end the
 * process on bad text, so their failures run in death tests that match standard error. Reading
 * reals depends on the global DecimalSeparator: the table tests set it before their first call,
 * and the comma test puts the point back for tests that do not set it.
 */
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
#include "tests/support/stderr_pattern.h"

namespace {

// value counts only where valid is true; refused rows hold a filler 0, and the output is compared
// with the marker instead.
struct IntCase {
    const char* text;
    bool valid;
    int32_t value;
};

TEST(NumConvTest, Integers) {
    // The range is lopsided: -2147483648 is accepted and 2147483648 refused. Blanks, fractions,
    // exponents and hexadecimal prefixes are refused too, so the whole text must be an optional
    // sign and decimal digits.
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
        // No valid row has this value, so a conversion that stores something before it finds the
        // error is noticed.
        int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << "'" << c.text << "'";
        if (c.valid) EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        else EXPECT_EQ(value, 12345) << "'" << c.text << "' changed the output";
    }
}

// Against a count of its own, on texts around the lengths where the digits stop fitting for
// certain (nine) and where they may not fit (ten and more): signs, leading zeros, stray bytes.
TEST(NumConvTest, IntegersOfEveryLengthAgreeWithTheirValue) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(99);
    // Used for about one character in sixteen. Five of its 24 characters are not digits, so
    // roughly one character in 77 is a stray one and most texts stay well formed.
    const std::string alphabet = "0123456789999990000-+ .x";
    for (int i = 0; i < 200000; ++i) {
        std::string text = i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "";
        // Zero to twelve digits: a sign may stand alone, and the longest values lie far outside 32
        // bits.
        const int length = static_cast<int>(random() % 13);
        for (int d = 0; d < length; ++d)
            text += random() % 16 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>('0' + random() % 10);
        // The expected verdict: a sign, then one or more digits only, whose value fits.
        size_t first = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
        // A sign alone has first 1 and size 1, and the empty text has 0 and 0, so both start out
        // invalid.
        bool valid = first < text.size();
        // Twelve digits fit a long double exactly, so the range check below suffers no rounding.
        long double magnitude = 0;
        for (size_t k = first; k < text.size(); ++k) {
            if (text[k] < '0' || text[k] > '9') valid = false;
            else magnitude = magnitude * 10 + (text[k] - '0');
        }
        // The sign goes on before the range check because the negative side reaches one further:
        // 2147483648 is valid with a minus only.
        const long double expected = first == 1 && text[0] == '-' ? -magnitude : magnitude;
        valid = valid && expected >= -2147483648.0L && expected <= 2147483647.0L;
        int32_t value = 12345;
        // ASSERT stops at the first disagreement, where EXPECT could fill the log with thousands
        // of them.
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
    // Too large is an error but too small is not: 1e39 is refused, 1e-50 gives 0 and 1e-40 gives a
    // denormal float. The words inf and nan and hexadecimal reals, which the C library's strtof
    // accepts, are refused.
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
    // Halfway between 16777218 and 16777220. The even significand belongs to 16777220, so this tie
    // goes up where the one before went down.
    ASSERT_TRUE(TryStrToFloat("16777219", value));
    EXPECT_EQ(value, 16777220.0f);
    ASSERT_TRUE(TryStrToFloat("0.333333333333333333", value));
    EXPECT_EQ(value, 1.0f / 3.0f);
    // Just above the halfway point between 1 and the next float rounds up, not down.
    ASSERT_TRUE(TryStrToFloat("1.0000000596046447753906250001", value));
    // The halfway point is 1.000000059604644775390625, and the text adds 0001 behind it. A
    // conversion by way of double would lose those last digits, see a tie and round down to 1.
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
    // Worked example for the table: 800 zeros and then 25 after the point make 25e-802, and the
    // exponent 801 turns that into 2.5, although neither part alone fits a float.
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
        // The texts run to about 800 characters, so a failure shows only the first twelve and the
        // length.
        const std::string shown = c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " characters)";
        float value = 123.0f;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << shown;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << shown;
            // Comparing floats with == takes -0.0 and 0.0 as equal, so the sign needs a check of
            // its own.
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
    // A missing locale fails the test here, while on Windows it only skips it.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_NE(set, nullptr) << "the de_DE.UTF-8 locale is not generated on this machine";
#endif
    // Without a comma really in force, the checks below would pass even for a conversion that
    // followed the locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    DecimalSeparator = '.';
    float value = 0;
    EXPECT_TRUE(TryStrToFloat("1.5", value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_FALSE(TryStrToFloat("1,5", value));
    // The locale belongs to the whole process, so it must not stay German for later tests.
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
    // The comma replaces the point rather than joining it: from here on 2.25 is refused.
    DecimalSeparator = ',';
    for (const FloatCase& c : cases) {
        float value = 123.0f;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << "'" << c.text << "'";
        if (c.valid) {
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << "'" << c.text << "'";
        }
    }
    // GoodTextConvertsWithoutEnding, among others, expects the point without setting it.
    DecimalSeparator = '.';
}

TEST(NumConvDeathTest, BadIntegerEndsThroughTheFatalReport) {
    // The address is matched by its form only, at least eight upper-case hexadecimal digits; the
    // module name must be this program's.
    std::string expected = "Application Error: Exception EConvertError in module " + ProgramFileName() +
                           " at [0-9A-F]{8,}\\.\n'8\\.5' is not a valid integer value\\.\n";
    // EXPECT_EXIT runs the call in a child process, so its exit with status 1 does not end the
    // test program.
    EXPECT_EXIT(StrToInt("8.5"), ::testing::ExitedWithCode(1), StderrMatches("^" + expected + "$"));
}

TEST(NumConvDeathTest, BadRealEndsThroughTheFatalReport) {
    EXPECT_EXIT(StrToFloat("1,5"), ::testing::ExitedWithCode(1),
                StderrMatches("Exception EConvertError in module [^ ]+ at [0-9A-F]{8,}\\.\n'1,5' is not a valid "
                              "floating point value\\.\n$"));
    EXPECT_EXIT(StrToFloat(""), ::testing::ExitedWithCode(1),
                StderrMatches("\n'' is not a valid floating point value\\.\n$"));
}

TEST(NumConvTest, GoodTextConvertsWithoutEnding) {
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_EQ(StrToFloat("-1.25e1"), -12.5f);
}

}  // namespace
