/*
 * Pins down the wording of fatal-error reports, from the text for an I/O error code to the
 * complete message. The text builders are called directly with fixed input; RaiseFatal ends the
 * process, so it runs in a child whose exit code and stderr are checked.
 */
#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/stderr_pattern.h"


namespace {

TEST(FatalTest, InOutErrorTextTable) {
    // Codes without a text of their own, such as 0 and the negative one, fall back to showing the
    // number.
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},        {3, "Invalid filename"},     {4, "Too many open files"},
        {5, "File access denied"},    {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {0, "I/O error 0"},        {1, "I/O error 1"},
        {32, "I/O error 32"},         {-5, "I/O error -5"},
    };
    for (const auto& c : cases) EXPECT_EQ(InOutErrorText(c.first), c.second) << c.first;
}

struct ReportCase {
    const char* message;
    const char* shown;
};

TEST(FatalTest, ReportTextAddsTheFinalDotOnlyWhenMissing) {
    const ReportCase cases[] = {
        {"File not found", "File not found."},
        {"Ends with a dot.", "Ends with a dot."},
        {"", "."},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"question?", "question?."},
    };
    // Has only five hex digits, so the report must pad it to 0004A2B1.
    const void* address = reinterpret_cast<const void*>(uintptr_t(0x4A2B1));
    for (const ReportCase& c : cases) {
        EXPECT_EQ(FatalReportText("EInOutError", "keldorin.exe", address, c.message),
                  std::string("Exception EInOutError in module keldorin.exe at 0004A2B1.\n") + c.shown);
    }
}

TEST(FatalTest, AddressIsUpperCaseHexOfAtLeastEightDigits) {
    std::vector<std::pair<uintptr_t, std::string>> cases = {{0x10, "00000010"}, {0xABCDEF12u, "ABCDEF12"}};
    // A longer address must not be cut to eight digits. The size check is needed because a 32-bit
    // pointer could not hold this value.
    if (sizeof(uintptr_t) == 8) cases.push_back({static_cast<uintptr_t>(0x55AB12CD34EFull), "55AB12CD34EF"});
    for (const auto& c : cases) {
        EXPECT_EQ(FatalReportText("EConvertError", "m", reinterpret_cast<const void*>(c.first), "x."),
                  "Exception EConvertError in module m at " + c.second + ".\nx.");
    }
}

TEST(FatalTest, ProgramFileNameIsTheBareName) {
#ifdef _WIN32
    EXPECT_EQ(ProgramFileName(), "platform_fatal_test.exe");
#else
    EXPECT_EQ(ProgramFileName(), "platform_fatal_test");
#endif
}

TEST(FatalDeathTest, RaiseFatalShowsTheReportAndExitsWithOne) {
    // The address depends on the build and the run, so only its form is matched.
    EXPECT_EXIT(RaiseFatal("EInOutError", "File not found"), ::testing::ExitedWithCode(1),
                StderrMatches("^Application Error: Exception EInOutError in module " + ProgramFileName() +
                              " at [0-9A-F]{8,}\\.\nFile not found\\.\n$"));
}

}  // namespace
