// The build computes in 32-bit floats: every float result is rounded to 32 bits at once,
// on Linux and in the 32-bit Windows build alike. The i686 compiler would otherwise use the
// x87 unit, which keeps intermediate results in 80-bit registers, so that the two programs
// would compute different walks, poses and heights from the same input. (The program
// itself refuses to build with excess precision: see shell/main.cpp.)
#include <cmath>

#include <gtest/gtest.h>

namespace {

// volatile keeps the compiler from folding the sums at build time.
volatile float big = 16777216.0f;  // 2^24: the next float up is 2^24 + 2
volatile float huge = 1e30f;

}  // namespace

TEST(FloatSemanticsTest, SumIsRoundedBeforeItIsUsedAgain) {
    // 2^24 + 1 is not a float; rounded it is 2^24 again, so the difference is 0. With excess
    // precision the 1 survives in the register.
    const float a = big;
    const float sum = a + 1.0f;
    EXPECT_EQ(0.0f, sum - a);
}

TEST(FloatSemanticsTest, ProductOverflowsToInfinityAtOnce) {
    // 1e60 is beyond the float range: infinity, which stays infinite after the division.
    const float h = huge;
    const float product = h * h;
    const float back = product / h;
    EXPECT_TRUE(std::isinf(back)) << back;
}
