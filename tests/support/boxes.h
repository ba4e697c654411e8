// boxes: tests that read a message box's text from standard error skip on Windows, where the
// box is real and would wait for a user.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define SKIP_WHERE_BOXES_ARE_REAL() GTEST_SKIP() << "a real message box would wait for a user"
#else
#define SKIP_WHERE_BOXES_ARE_REAL() (void)0
#endif
