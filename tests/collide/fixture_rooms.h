// fixture_rooms: small rooms of flat-topped boxes for the capture and collision tests.
//
// A TBox covers capture-grid rows [row0, row1) and columns [col0, col1) with a flat top at
// world height `top`. Its edges lie on sample boundaries (row edge k at world x = 150 -
// k x 100/256, column edge k at world y = -150 + k x 100/256), so every sample centre is
// half a sample from any edge and the expected picture is exact. The boxes can be drawn
// straight in capture space (DrawBoxesForCapture) or turned into a TModel for
// DrawModelForCapture (BoxModel), both with their four vertical sides.
// ExpectedDepth(boxes, level, R, C) is the sample a layer at `level` must hold: the highest
// top that lies 1 to 1000 units below the level, as (level - top - 1) / 999, else 1.
// CaptureScene(low, high, draw) runs the capture's 90 steps in the current context.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "collide/capture.h"
#include "model/render.h"

struct TBox {
    int row0, row1, col0, col1;
    float top;
    float bottom;
};

constexpr float kSample = 100.0f / 256.0f;

inline float RowEdgeX(int k) { return 150.0f - k * kSample; }
inline float ColEdgeY(int k) { return -150.0f + k * kSample; }

// The eight corners of a box in world space; tops first, counter-clockwise seen from above.
inline void BoxCorners(const TBox& b, float corner[8][3]) {
    const float x0 = RowEdgeX(b.row1), x1 = RowEdgeX(b.row0);  // row1 lies further toward -x
    const float y0 = ColEdgeY(b.col0), y1 = ColEdgeY(b.col1);
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        corner[i][0] = corner[i + 4][0] = xy[i][0];
        corner[i][1] = corner[i + 4][1] = xy[i][1];
        corner[i][2] = b.top;
        corner[i + 4][2] = b.bottom;
    }
}

// Faces of a box as corner indices: the top and the four sides.
constexpr int kBoxFaces[5][4] = {{0, 1, 2, 3}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};

inline void DrawBoxesForCapture(const std::vector<TBox>& boxes) {
    glDisable(GL_TEXTURE_2D);
    for (const TBox& b : boxes) {
        float c[8][3];
        BoxCorners(b, c);
        for (const auto& face : kBoxFaces) {
            glBegin(GL_POLYGON);
            for (int i : face) glVertex3f(-c[i][0], c[i][2], c[i][1]);  // world (x, y, z) -> (-x, z, y)
            glEnd();
        }
    }
}

inline TModel BoxModel(const std::vector<TBox>& boxes) {
    TModel model{};
    for (const TBox& b : boxes) {
        float c[8][3];
        BoxCorners(b, c);
        const int32_t base = static_cast<int32_t>(model.verts.size());
        for (auto& p : c) {
            TVert v{};
            v.x = p[0];
            v.y = p[1];
            v.z = p[2];
            model.verts.push_back(v);
        }
        for (const auto& face : kBoxFaces) {
            TPoligon f{};
            f.texName = "NOTEXTURE";
            f.count = 4;
            for (int i = 0; i < 4; ++i) {
                f.vertIdx[i] = base + face[i];
                f.normals[i][2] = 1.0f;
            }
            model.faces.push_back(f);
        }
    }
    return model;
}

inline float ExpectedDepth(const std::vector<TBox>& boxes, float level, int row, int col) {
    bool found = false;
    float best = 0.0f;
    for (const TBox& b : boxes) {
        if (row < b.row0 || row >= b.row1 || col < b.col0 || col >= b.col1) continue;
        const float below = level - b.top;
        if (below < 1.0f || below > 1000.0f) continue;  // above the near plane or past the far one
        if (!found || b.top > best) best = b.top;
        found = true;
    }
    return found ? (level - best - 1.0f) / 999.0f : 1.0f;
}

// The fixed state the program sets before its capture: depth test less-or-equal, depth
// cleared to 1, no culling, the modelview matrix current.
inline void PrepareCaptureState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The capture's own 90 steps between `low` and `high`, drawing with draw() at each;
// returns the number of steps drawn.
template <class Draw>
inline int CaptureScene(float low, float high, Draw draw) {
    PrepareCaptureState();
    SetCaptureRange(low, high);
    int steps = 0;
    struct TCounted {
        Draw* draw;
        int* steps;
    } const counted{&draw, &steps};
    CaptureSteps(
        [](const void* context) {
            const auto* c = static_cast<const TCounted*>(context);
            (*c->draw)();
            ++*c->steps;
            return true;
        },
        &counted);
    return steps;
}
