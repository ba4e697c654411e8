#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct TBoxCase {
    UINT type;
    const char* text;
    const char* caption;
};

const TBoxCase kNotices[] = {
    {MB_OK, "Unable to load .\\kafe\\wall.bmp", "Loading Textures"},
    {MB_OK | MB_ICONERROR | MB_TASKMODAL, "two\nlines", "Application Error"},
    {MB_ICONWARNING, "", "Error"},
};
const TBoxCase kQuestion = {MB_YESNO | MB_ICONQUESTION, "Would You Like To Run In Fullscreen Mode?",
                            "Start FullScreen?"};

void ExpectOnStandardError(const TBoxCase& c) {
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, c.text, c.caption, c.type);
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 0) << c.caption;
    EXPECT_EQ(written, std::string(c.caption) + ": " + c.text + "\n");
}

// The tests run without a display: a box that only tells falls back to standard error and
// fails, whatever video driver is asked for.
TEST(WinBoxTest, WithoutDisplayANoticeGoesToStandardError) {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "unit tests must run without a display";
    ASSERT_EQ(std::getenv("SDL_VIDEODRIVER"), nullptr);
    for (const TBoxCase& c : kNotices) ExpectOnStandardError(c);
}

// With SDL's offscreen driver asked for, as the tests of windows do, a question goes to
// standard error too and fails, so the program goes on as after a failed box.
TEST(WinBoxTest, WithTheOffscreenDriverAskedForAQuestionGoesToStandardError) {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "unit tests must run without a display";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ExpectOnStandardError(kQuestion);
    for (const TBoxCase& c : kNotices) ExpectOnStandardError(c);
    unsetenv("SDL_VIDEODRIVER");
}

// With no display at all a question has nobody to answer it, and the program that asks has
// nothing to show its window on: it says so and ends with status 1 rather than run unseen on
// SDL's offscreen driver. A display that is named but cannot be reached is no display.
TEST(WinBoxDeathTest, AQuestionWithoutAnyDisplayEndsTheProgram) {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "unit tests must run without a display";
    ASSERT_EQ(std::getenv("SDL_VIDEODRIVER"), nullptr);
    EXPECT_EXIT(MessageBoxA(nullptr, kQuestion.text, kQuestion.caption, kQuestion.type),
                testing::ExitedWithCode(1), "no display: DISPLAY is not set");
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":917", 1);  // no X server there (no socket, no lock file)
            MessageBoxA(nullptr, kQuestion.text, kQuestion.caption, kQuestion.type);
        },
        testing::ExitedWithCode(1), "no display: cannot reach the X display \":917\"");
}

}  // namespace
