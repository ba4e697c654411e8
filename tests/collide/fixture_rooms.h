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

#include <cstring>
#include <vector>

#include "collide/capture.h"
#include "model/opengl.h"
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

// The state the capture's steps expect when they are driven one by one rather than through
// CaptureSteps, which sets it itself: depth test less-or-equal, depth cleared to 1, no
// culling, the modelview matrix current.
inline void PrepareCaptureState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// What a caller may have set that the capture's pictures depend on or that the capture
// changes on its way; compared whole, so that the capture puts back all of it.
struct TCallerState {
    GLboolean depthTest, cullFace, scissorTest, polygonOffset, texture, lighting, light0, vertexArray;
    GLint depthFunc, cullMode, matrixMode, boundTexture, viewport[4], polygonMode[2];
    GLfloat clearDepth, projection[16], modelview[16];
    GLboolean depthMask, colourMask[4];
    bool operator==(const TCallerState& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

inline TCallerState ReadCallerState() {
    TCallerState s;
    std::memset(&s, 0, sizeof s);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.polygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.light0 = glIsEnabled(GL_LIGHT0);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullMode);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.boundTexture);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
    return s;
}

// A caller's state under which no capture could work unless it sets its own: no depth test
// or a test that keeps the farthest, depth cleared to the near plane or not written,
// every face culled, a scissor box of one pixel, outlines only, other matrices and another
// viewport. Two variants, so that two captures can each run under a state of their own.
inline void ScrambleCallerState(int variant) {
    const bool first = variant == 0;
    first ? glDisable(GL_DEPTH_TEST) : glEnable(GL_DEPTH_TEST);
    glDepthFunc(first ? GL_ALWAYS : GL_GREATER);
    glDepthMask(first ? GL_TRUE : GL_FALSE);
    glClearDepth(first ? 0.0 : 0.5);
    glEnable(GL_CULL_FACE);
    glCullFace(first ? GL_FRONT_AND_BACK : GL_BACK);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, first ? GL_LINE : GL_POINT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    first ? glDisable(GL_LIGHT0) : glEnable(GL_LIGHT0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColorMask(GL_TRUE, first ? GL_FALSE : GL_TRUE, GL_TRUE, GL_FALSE);
    glViewport(first ? 3 : 7, 4, 50, 60);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 4, -5, 6, first ? -7 : 2, 80);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(first ? 1.0f : -2.0f, 2.0f, 3.0f);
    glMatrixMode(first ? GL_PROJECTION : GL_TEXTURE);
}

// Back to what a fresh context holds for the state scrambled above, the viewport aside.
inline void UnscrambleCallerState() {
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The capture's own 90 steps between `low` and `high`, drawing with draw() at each;
// returns the number of steps drawn.
template <class Draw>
inline int CaptureScene(float low, float high, Draw draw) {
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
