/*
 * Rebuilds the OpenGL projection and viewport from a size.
 */
#include "model/view.h"

#include "model/opengl.h"

void SetViewProjection(int32_t width, int32_t height) {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies the current matrix, so without this reset, calls would accumulate.
    glLoadIdentity();
    gluPerspective(90.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
}
