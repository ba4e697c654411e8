// The generated runner, read from its file by our readers and played as the game plays it
// (action 0 at speed 8 with 10 key frames): AnimateModel and AnimateModelPlain agree bit
// for bit after every call.
#include <gtest/gtest.h>

#include "anim/player.h"
#include "tests/anim/side_by_side.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_setup.h"

namespace {

TEST(AnimateModelIdentityTest, GeneratedRunner) {
    ASSERT_TRUE(OffscreenGLInit());  // its textures need a context
    TModel runner{};
    LoadRunner(runner);
    ASSERT_FALSE(runner.baseVerts.empty());
    runner.anim.actions[0].speed = 8.0f;
    runner.anim.actions[0].frameCount = 10;
    ExpectSameOverCalls(runner, 400, [](int i) { return i % 2 ? 16.0f : RandomFrameTime(i); });
}

}  // namespace
