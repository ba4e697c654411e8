// roomcheck: the problems a room shows only while the program runs.
//
// CheckRoom(file) looks at the room as the start-up capture and the ground following will
// see it, worked out from the faces (no GL): the capture levels are the room's least and
// greatest y, each plus 7, ten of them evenly spaced; a walker whose ground is g uses the
// layer with the lowest level above g + 7 (half the height of a 14-unit character), and
// that layer sees the highest surface from 1 to 1000 units below its level; a sample more
// than 5 units off its neighbour's is a wall. It notes: faces outside the captured square
// (x or y beyond 150), no floor under the start point (0, 0) or one far from z = 0,
// something the floor's layer sees over a place a character fits under (a gallery or a
// ceiling within the layer's view: the character snaps onto it or is stopped), a wall
// taller than a step standing on a floor that also runs under it (the layer sees that
// floor inside it and the walker goes through), and faces whose corners run clockwise as
// seen from where their normals point (hidden by back-face culling; floors vanish).
#pragma once

#include "tools/check/nftcheck.h"

constexpr float kCheckProbe = 7;              // half the height of our 14-unit character
constexpr float kCheckCharacterHeight = 14;

void CheckRoom(TCheckedFile& file);
