// roomsheet: a room as the program starts it, on one sheet.
//
// RoomSheet(dir, sheet, facts) reads DIR/model.nft with the program's reader, runs the
// program's start-up capture (CaptureRoom, the push kernel) and finds the ground at the
// start (0, 0) with the program's ground following, for our 14-unit character (probe 7).
// Three pictures, drawn with the program's DrawModel and back-face culling on:
//   start   what the program shows at the start once the chase camera has settled: the
//           eye 15 behind the start at heading 0 and 10 above its ground, the program's
//           perspective; a yellow pole 14 high stands where the character would
//   above   the captured square (x and y from -150 to 150, white frame) seen straight down
//           from 20 above the start's ground, so that ceilings over the start are cut away;
//           world x to the right, y up; the start is a yellow cross
//   side    the room from -y (x to the right, z up), with the ten capture levels as blue
//           lines, labelled, and the start's pole
#pragma once

#include <string>

#include "tools/preview/canvas.h"

constexpr int kRoomViewWidth = 640;
constexpr int kRoomViewHeight = 480;
constexpr int kRoomTopSize = 480;
constexpr int kRoomSideWidth = kRoomViewWidth + kRoomTopSize;
constexpr int kRoomSideHeight = 360;
constexpr int kRoomTop = 40;  // the title line

struct TRoomFacts {
    float startGround;   // the ground ground following finds at the start
    float levels[10];    // the capture levels' eye heights
    float sideLowZ, sideHighZ;  // the z range the side view shows, bottom to top
};

// Where the pictures lie on the sheet.
constexpr int kRoomStartX = 0, kRoomStartY = kRoomTop;
constexpr int kRoomAboveX = kRoomViewWidth, kRoomAboveY = kRoomTop;
constexpr int kRoomSideX = 0, kRoomSideY = kRoomTop + kRoomViewHeight;

// The pixel of world (x, y) in the view from above, relative to that picture.
void AbovePixel(float x, float y, int& px, int& py);

bool RoomSheet(const std::string& dir, TCanvas& sheet, TRoomFacts& facts);
