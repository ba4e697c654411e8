/*
 * A character is loaded once, measured over all its poses, and then drawn pose by pose into a
 * sheet. The measuring pass has to finish before the first cell is drawn, because the box it fills
 * sets the scale of the front and side views. The poses and the drawing share one static game
 * object: Pose changes its model in place, and DrawCell draws whatever pose it was left in. Each
 * cell is rendered in the same corner of the framebuffer, read back and pasted.
 */
#include "tools/preview/charsheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anim/player.h"
#include "collide/capture.h"
#include "game/camera.h"
#include "game/gameobj.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/skelreader.h"
#include "model/view.h"

namespace {

constexpr float kOurHeight = 14;
constexpr int kWalkFrames = 10;

// The figure outlives the call that loaded it; the next CharacterSheet releases it before loading
// another.
TGameObj figure = {};

// Shows key frame k exactly: the player blends from the previous to the next frame by t,
// and at t = 0 with no time passing it gives the previous frame's pose.
void Pose(TModel& model, int k) {
    TSkelAnim& a = model.anim;
    a.prevAction = a.curAction = 0;
    a.prevFrame = a.nextFrame = k;
    a.t = 0;
    AnimFrameTime = 0;
    AnimateModel(model, 0);
}

struct TBox {
    float lowZ, highZ, halfWidth;
};

// Where the posed figure lies once DrawGameObj has placed it (lowest loaded point on z = 0,
// turned by 90 degrees): x' = -y, y' = x, z' = z - minZ.
void Extend(const TModel& m, TBox& box) {
    for (const TVert& v : m.verts) {
        const float z = v.z - m.minZ;
        box.lowZ = std::min(box.lowZ, z);
        box.highZ = std::max(box.highZ, z);
        // Front shows y across the picture and side shows x, so the larger of the two serves both
        // views with one scale.
        box.halfWidth = std::max({box.halfWidth, std::fabs(v.x), std::fabs(v.y)});
    }
}

// The ground line and the 14-unit mark, across the view, drawn over the figure's depth.
void Marks(float half, bool alongY) {
    // The saved groups cover everything changed below, stipple and line width included, so the
    // next cell's figure is drawn with texture, lighting and depth test as they were.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1);
    // The front view and the chase camera look along x, so their marks run along y; the side view
    // looks along y, so its marks run along x.
    const float a = alongY ? 0 : half, b = alongY ? half : 0;
    MarkLine(-a, -b, 0, a, b, 0, kGroundColour);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0x3333);
    MarkLine(-a, -b, kOurHeight, a, b, kOurHeight, kHeightColour);
    glPopAttrib();
}

TCanvas DrawCell(int view, const TBox& box) {
    glViewport(0, 0, kCharCellWidth, kCharCellHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = static_cast<float>(kCharCellWidth) / kCharCellHeight;
    if (view < 2) {
        // The 1.1 leaves a margin. For a box of 0 to 14 with half width 1, halfZ is 7.7, and at an
        // aspect of 160/220 halfW becomes 5.6 and halfH 7.7; a wider figure sets halfW instead,
        // and the height follows from it.
        const float midZ = (box.lowZ + box.highZ) / 2, halfZ = (box.highZ - box.lowZ) / 2 * 1.1f;
        const float halfW = std::max(box.halfWidth * 1.1f, halfZ * aspect);
        const float halfH = halfW / aspect;
        glOrtho(-halfW, halfW, -halfH, halfH, 1, 4 * (box.halfWidth + box.highZ) + 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye stands outside the figure and within the clip range: for the same box d is 80,
        // with the planes at 1 and 160.
        const double d = 2 * (box.halfWidth + box.highZ) + 50;
        if (view == 0) gluLookAt(d, 0, midZ, 0, 0, midZ, 0, 0, 1);
        else gluLookAt(0, -d, midZ, 0, 0, midZ, 0, 0, 1);
    } else {
        SetViewProjection(kCharCellWidth, kCharCellHeight);
        // The chase camera settled behind a figure at the origin with heading 0 and ground 0.
        cameraEye = {-15, 0, 10};
        CameraFrameTime = 0;
        glLoadIdentity();
        ChaseCamera(0, 0, 0, 0);
    }
    DrawGameObj(figure);
    Marks(view == 2 ? 12 : 4 * (box.halfWidth + box.highZ), view != 1);
    return ReadFramebuffer(kCharCellWidth, kCharCellHeight);
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

}  // namespace

bool CharacterSheet(const std::string& dir, TCanvas& sheet, std::string& error) {
    ReleaseGameObj(figure);
    figure.x = figure.y = figure.z = figure.groundZ = figure.angle = 0;
    TModel& model = figure.model;
    LoadMesh(dir + "/", "characteranimation.nft", model);
    LoadSkeleton(dir + "/", "characteranimation.nft", model);
    // The loops below pose frames 0 to 9, so a shorter cycle has to be turned away before the
    // first Pose.
    if (model.anim.actions.empty() || model.anim.actions[0].frames.size() < static_cast<size_t>(kWalkFrames)) {
        error = "the walk cycle (action 0) needs " + std::to_string(kWalkFrames) + " key frames; the file has " +
                (model.anim.actions.empty() ? std::string("no action")
                                            : std::to_string(model.anim.actions[0].frames.size())) +
                " (keldorin-check says more)";
        return false;
    }
    // Starting from 0 to 14 keeps the ground line and the height mark in the picture even when the
    // figure is shorter.
    TBox box{0, kOurHeight, 1};
    for (int k = 0; k < kCharPoses; ++k) {
        Pose(model, k);
        Extend(model, box);
    }
    // With the constants as they are this makes 1740 x 740 pixels, more than any one cell needs of
    // the framebuffer.
    sheet = Blank(kCharLeft + kCharPoses * kCharCellWidth + 10, kCharTop + kCharViews * kCharCellHeight + 10, kSheetColour);
    Text(sheet, 10, 8,
         dir + ": " + std::to_string(model.verts.size()) + " vertices, " + std::to_string(model.faces.size()) +
             " faces, " + std::to_string(model.anim.nodes.size()) + " nodes; " + Num(model.height) +
             " units tall as loaded (ours 14, dashed)");
    const char* views[] = {"front", "side", "behind"};
    glEnable(GL_CULL_FACE);
    for (int k = 0; k < kCharPoses; ++k) {
        Pose(model, k);
        Text(sheet, CharCellX(k) + 10, kCharTop - 24, k == 0 ? std::string("bind") : "frame " + std::to_string(k));
        // DrawCell clears the buffer each time, so a cell must be copied out before the next is
        // drawn.
        for (int v = 0; v < kCharViews; ++v) Paste(sheet, DrawCell(v, box), CharCellX(k), CharCellY(v));
    }
    for (int v = 0; v < kCharViews; ++v) Text(sheet, 10, CharCellY(v) + kCharCellHeight / 2 - 8, views[v]);
    Text(sheet, 10, CharCellY(2) + kCharCellHeight / 2 + 14, "(chase", {200, 200, 200});
    Text(sheet, 10, CharCellY(2) + kCharCellHeight / 2 + 34, " camera)", {200, 200, 200});
    return true;
}
