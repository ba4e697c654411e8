// shell_render_state: the fixed state and projection the shell gives every new context, for
// the tests and benchmarks that drive the game without the shell (game/ may not use shell/).
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

inline void ShellRenderState() {
    glClearColor(0.3f, 0.3f, 0.3f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 640.0 / 480.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
