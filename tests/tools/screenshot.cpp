// kd_screenshot OUT.ppm [x y heading [distance [orbit]]]: renders the character in the room
// as the game shows it, from the settled chase camera (15 behind, 10 above the ground), at
// 640 x 480, into a binary PPM. Another distance, or a camera orbited by some degrees
// around the figure, helps to look it over. The ground comes from the real capture and
// ground following.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "anim/player.h"
#include "collide/heightfield.h"
#include "model/opengl.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_setup.h"

namespace {
TModel room, runner;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc == 3 || argc == 4 || argc > 7) {
        std::fprintf(stderr, "usage: kd_screenshot OUT.ppm [x y heading [distance [orbit]]]\n");
        return 2;
    }
    float x = 0, y = 0, heading = 0, distance = 15, orbit = 0;
    if (argc >= 6) distance = std::strtof(argv[5], nullptr);
    if (argc >= 7) orbit = std::strtof(argv[6], nullptr);
    if (argc >= 5) {
        x = std::strtof(argv[2], nullptr);
        y = std::strtof(argv[3], nullptr);
        heading = std::strtof(argv[4], nullptr);
    }
    const int w = 640, h = 480;
    if (!OffscreenGLInit(w, h)) return 1;
    LoadRoom(room);
    PrepareCollision(room);
    LoadRunner(runner);
    runner.anim.actions[0].speed = 8;
    runner.anim.actions[0].frameCount = 10;

    // Settle on the ground where the figure stands.
    float ground = 0, z = 0;
    CollisionFrameTime = 100;
    for (int i = 0; i < 5; ++i) CollideHeightField(PushKernel, x, ground, z, y, RunnerProbe(runner));
    // Half a stride into the cycle, the figure in mid run.
    AnimFrameTime = 100;
    for (int i = 0; i < 9; ++i) AnimateModel(runner, 0);
    AnimFrameTime = 60;
    AnimateModel(runner, 0);

    glClearColor(0.3f, 0.3f, 0.3f, 0.5f);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, static_cast<double>(w) / h, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    const double r = (heading + orbit) * 3.14 / 180;
    const double lookZ = distance == 15 ? ground + 10 : ground + 7;
    gluLookAt(x - std::cos(r) * distance, y - std::sin(r) * distance, ground + 10, x, y, lookZ, 0, 0, 1);
    DrawModel(room);
    glPushMatrix();
    glTranslatef(x, y, z - runner.minZ);
    glRotatef(heading + 90, 0, 0, 1);
    DrawModel(runner);
    glPopMatrix();
    glFinish();

    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int row = h - 1; row >= 0; --row) std::fwrite(&pixels[static_cast<size_t>(row) * w * 3], 1, w * 3u, f);
    std::fclose(f);
    std::printf("ground %.3f at (%.2f, %.2f)\n", ground, x, y);
    OffscreenGLShutdown();
    return 0;
}
