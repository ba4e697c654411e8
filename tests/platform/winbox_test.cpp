/*
 * Calls MessageBoxA with several button and icon types where no display exists, and compares its
 * answer and what it wrote to standard error.
 */
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The tests run without a display: every box must fall back to standard error and fail.
TEST(WinBoxTest, WithoutDisplayWritesCaptionAndTextToStandardError) {
    // Stops here if a display is set, since a real box would wait for someone to press a button.
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "unit tests must run without a display";
    struct Case {
        UINT type;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {MB_OK, "Unable to load .\\kafe\\wall.bmp", "Loading Textures"},
        {MB_YESNO | MB_ICONQUESTION, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?"},
        {MB_OK | MB_ICONERROR | MB_TASKMODAL, "two\nlines", "Application Error"},
        {MB_ICONWARNING, "", "Error"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        int answer = MessageBoxA(nullptr, c.text, c.caption, c.type);
        std::string written = ::testing::internal::GetCapturedStderr();
        // 0 means that no box was shown; a pressed button answers with a number above 0.
        EXPECT_EQ(answer, 0) << c.caption;
        EXPECT_EQ(written, std::string(c.caption) + ": " + c.text + "\n");
    }
}

}  // namespace
