// offscreen_gl: a current OpenGL context with no X server, for the tools that draw
// offscreen (the layer viewer) and for the tests.
//
// OffscreenGLInit(width, height) makes a compatibility-profile context current on an EGL
// pbuffer of Mesa's surfaceless platform, asking for 8 bits per colour channel and a
// 24-bit depth buffer. It logs what it asked for and what it got, once, to standard error.
// Returns false (and says why) when no context can be made. OffscreenGLShutdown releases
// it. One context per process; calling Init again while one is current does nothing.
// Init also fixes glibc's heap thresholds for the process, so that the renderer's per-frame
// memory stays mapped between frames (see offscreen_gl.cpp): draws then cost the same
// whatever the process did before, the batched capture included.
#pragma once

bool OffscreenGLInit(int width = 640, int height = 480);
void OffscreenGLShutdown();
