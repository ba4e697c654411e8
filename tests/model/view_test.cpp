/*
 * Checks that SetViewProjection loads a 90-degree perspective for the given window size, sets the
 * viewport to match and leaves the modelview matrix and matrix mode as they were.
 */
#include "model/view.h"

#include <gtest/gtest.h>

#include "model/opengl.h"
#include "tests/support/gl_matrix.h"
#include "tests/support/offscreen_gl.h"

namespace {

TEST(ViewTest, ViewProjectionIsTheMainPerspective) {
    ASSERT_TRUE(OffscreenGLInit(640, 480));
    glMatrixMode(GL_MODELVIEW);
    const float placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    glLoadMatrixf(placed);
    SetViewProjection(640, 480);
    // gluPerspective(90, 640 / 480, 1, 1000): cot(45) = 1.
    const float perspective[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1001.0f / 999, -1,
                                   0, 0, -2000.0f / 999, 0};
    ExpectMatrixNear(CurrentMatrix(GL_PROJECTION_MATRIX), perspective, 1e-6f);
    ExpectMatrixNear(CurrentMatrix(GL_MODELVIEW_MATRIX), placed, 0.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);

    // The new aspect is 300 / 600 = 0.5, so the first element is 1 / 0.5 = 2. Had the call
    // multiplied onto the earlier projection, it would be 0.75 * 2 = 1.5.
    SetViewProjection(300, 600);
    EXPECT_NEAR(CurrentMatrix(GL_PROJECTION_MATRIX).m[0], 2.0f, 1e-6f);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 600);
}

}  // namespace
