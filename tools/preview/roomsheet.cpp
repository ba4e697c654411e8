/*
 * Loads one room mesh, runs the start-up capture on it, finds the ground under the origin and
 * draws three views with OpenGL, each read back and pasted into one canvas. That ground height
 * places the start camera, the cut of the overhead view and the poles, so it has to be known
 * before anything is drawn. The views share one framebuffer and one set of matrices, so each
 * picture is read back before the next is cleared and drawn.
 */
#include "tools/preview/roomsheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "model/meshreader.h"
#include "model/opengl.h"
#include "model/view.h"

namespace {

// Half the side of the square: the view from above spans 300 units each way.
constexpr float kSquare = 150;
constexpr float kProbe = 7;      // half of our 14-unit character
constexpr float kFigure = 14;
constexpr float kAboveClearance = 20;

TModel room = {};

// Saves the state it changes, so every call needs a matching glPopAttrib. With the depth test off,
// marks show even where the room would hide them.
void BeginMarks() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(3);
}

void Pole(float ground) { MarkLine(0, 0, ground, 0, 0, ground + kFigure, kHeightColour); }

std::string Num(double v) {
    char buf[32];
    // Values that would print as a tiny negative or an exponent become plain zero: -0.00001 gives
    // "0", while 0.123456 gives "0.1235".
    std::snprintf(buf, sizeof buf, "%.4g", std::fabs(v) < 5e-5 ? 0.0 : v);
    return buf;
}

}  // namespace

void AbovePixel(float x, float y, int& px, int& py) {
    // There are 1.6 pixels to a unit, so x = 0 gives 240. Rows count downwards, hence the flipped
    // y. Points outside the square are not clamped, and x = 150 gives 480, one past the last
    // column; floor keeps points just left of the square at -1 instead of 0.
    px = static_cast<int>(std::floor((x + kSquare) / (2 * kSquare) * kRoomTopSize));
    py = static_cast<int>(std::floor((kSquare - y) / (2 * kSquare) * kRoomTopSize));
}

bool RoomSheet(const std::string& dir, TCanvas& sheet, TRoomFacts& facts) {
    room = TModel{};
    LoadMesh(dir + "/", "model.nft", room);
    // An empty vertex list is the sign of a failed load; sheet and facts are still untouched here.
    if (room.verts.empty()) return false;
    // The program's start-up, culling off for the capture and on from then on.
    glDisable(GL_CULL_FACE);
    CaptureRoom(room);
    BuildPushKernel(PushKernel, 16);
    glEnable(GL_CULL_FACE);
    // levels has ten entries, so kLayerCount must not exceed that.
    for (int k = 0; k < kLayerCount; ++k) facts.levels[k] = HeightLayers[k].level;
    {
        float x = 0, y = 0, g = 0, z = 0;
        CollisionFrameTime = 0;
        CollideHeightField(PushKernel, x, g, z, y, kProbe);
        facts.startGround = g;
    }
    const float g = facts.startGround;
    sheet = Blank(kRoomSideWidth, kRoomTop + kRoomViewHeight + kRoomSideHeight, kSheetColour);

    // The start view.
    SetViewProjection(kRoomViewWidth, kRoomViewHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cameraEye = {-15, 0, g + 10};
    CameraFrameTime = 0;
    glLoadIdentity();
    ChaseCamera(0, 0, g, 0);
    DrawModel(room);
    BeginMarks();
    Pole(g);
    glPopAttrib();
    Paste(sheet, ReadFramebuffer(kRoomViewWidth, kRoomViewHeight), kRoomStartX, kRoomStartY);

    // From above.
    glViewport(0, 0, kRoomTopSize, kRoomTopSize);
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies onto the current matrix, so the first view's perspective has to be
    // cleared first.
    glLoadIdentity();
    glOrtho(-kSquare, kSquare, -kSquare, kSquare, 0.1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Looking straight down, z cannot serve as the up direction, so y does. The near plane of 0.1
    // drops whatever lies higher than 19.9 above the ground.
    gluLookAt(0, 0, g + kAboveClearance, 0, 0, g, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawModel(room);
    BeginMarks();
    // One unit below the eye, and so inside the near plane. The frame is inset by half a unit to
    // keep its lines off the picture's very edge.
    const float top = g + kAboveClearance - 1;
    MarkLine(-kSquare + 0.5f, -kSquare + 0.5f, top, kSquare - 0.5f, -kSquare + 0.5f, top, kGroundColour);
    MarkLine(kSquare - 0.5f, -kSquare + 0.5f, top, kSquare - 0.5f, kSquare - 0.5f, top, kGroundColour);
    MarkLine(kSquare - 0.5f, kSquare - 0.5f, top, -kSquare + 0.5f, kSquare - 0.5f, top, kGroundColour);
    MarkLine(-kSquare + 0.5f, kSquare - 0.5f, top, -kSquare + 0.5f, -kSquare + 0.5f, top, kGroundColour);
    MarkLine(-6, 0, top, 6, 0, top, kHeightColour);
    MarkLine(0, -6, top, 0, 6, top, kHeightColour);
    glPopAttrib();
    Paste(sheet, ReadFramebuffer(kRoomTopSize, kRoomTopSize), kRoomAboveX, kRoomAboveY);

    // From the side, with the levels.
    float lowZ = std::min({room.minZ, facts.levels[0], g}), highZ = std::max({room.minZ + room.height, facts.levels[9], g + kFigure});
    // The constant 2 keeps the range above zero for a flat room; a range of 0 to 100 becomes -10
    // to 110.
    const float pad = (highZ - lowZ) * 0.08f + 2;
    lowZ -= pad, highZ += pad;
    float lowX = ModelBound(room, 0, 0), highX = ModelBound(room, 0, 1);
    const float midX = (lowX + highX) / 2, midZ = (lowZ + highZ) / 2;
    const float aspect = static_cast<float>(kRoomSideWidth - 200) / kRoomSideHeight;
    // Takes the wider of what the room's width and its height need, so both fit at one scale. With
    // aspect 920 / 360, a room 100 wide and a padded height of 60 give 53.5 against 76.7; height
    // decides, and halfZ comes back as 30.
    float halfX = std::max((highX - lowX) / 2 * 1.05f + 1, (highZ - lowZ) / 2 * aspect);
    const float halfZ = halfX / aspect;
    facts.sideLowZ = midZ - halfZ;
    facts.sideHighZ = midZ + halfZ;
    glViewport(0, 0, kRoomSideWidth - 200, kRoomSideHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float deep = ModelBound(room, 1, 1) - ModelBound(room, 1, 0) + 10;
    glOrtho(-halfX, halfX, -halfZ, halfZ, 1, 2 * deep + 10);  // around the eye
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye stands outside the room. For y from -50 to 50, deep is 110 and the eye is at -110,
    // so the room lies 60 to 160 away, within the planes at 1 and 230.
    const double eyeY = ModelBound(room, 1, 0) - deep / 2 - 5;
    gluLookAt(midX, eyeY, midZ, midX, eyeY + 1, midZ, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawModel(room);
    BeginMarks();
    // Just beyond the near plane; in a parallel projection the depth does not shift where a line
    // lands.
    const float nearY = static_cast<float>(eyeY + 2);
    glLineWidth(1);
    for (float level : facts.levels) MarkLine(midX - halfX, nearY, level, midX + halfX, nearY, level, kLevelColour);
    glLineWidth(3);
    MarkLine(0, nearY, g, 0, nearY, g + kFigure, kHeightColour);
    glPopAttrib();
    Paste(sheet, ReadFramebuffer(kRoomSideWidth - 200, kRoomSideHeight), kRoomSideX, kRoomSideY);
    for (int k = 0; k < kLayerCount; ++k) {
        // Turns a height into a sheet row, top down: with 0 to 100 shown, level 75 lies 90 rows
        // below the picture's top. The clamp keeps labels of levels near the edges inside the
        // picture.
        const int row = kRoomSideY + static_cast<int>((facts.sideHighZ - facts.levels[k]) / (2 * halfZ) * kRoomSideHeight);
        Text(sheet, kRoomSideWidth - 192, std::clamp(row - 6, kRoomSideY, kRoomSideY + kRoomSideHeight - 14),
             "level " + std::to_string(k) + " eye " + Num(facts.levels[k]), {120, 220, 255});
    }

    Text(sheet, 10, 10,
         dir + ": " + std::to_string(room.verts.size()) + " vertices, " + std::to_string(room.faces.size()) +
             " faces; x " + Num(ModelBound(room, 0, 0)) + ".." + Num(ModelBound(room, 0, 1)) + ", y " +
             Num(ModelBound(room, 1, 0)) + ".." + Num(ModelBound(room, 1, 1)) + ", z " + Num(room.minZ) + ".." +
             Num(room.minZ + room.height));
    Text(sheet, kRoomStartX + 8, kRoomStartY + 8, "start (camera settled), ground " + Num(g), {255, 255, 255});
    Text(sheet, kRoomAboveX + 8, kRoomAboveY + 8, "from above", {255, 255, 255});
    Text(sheet, kRoomSideX + 8, kRoomSideY + 8, "from -y: capture levels, start pole", {255, 255, 255});
    return true;
}
