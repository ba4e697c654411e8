// charsheet: a character as the program poses and draws it, on one sheet.
//
// CharacterSheet(dir, sheet, error) reads DIR/characteranimation.nft with the program's
// readers (mesh, then skeleton), poses it with the program's animation player at its bind
// pose (key frame 0) and at each of the nine walk frames (1 to 9, each shown exactly, as the
// player shows it right after stepping onto it), and draws it with the game's DrawGameObj at
// heading 0 standing on z = 0, as the game places it. Three rows of ten cells:
//   front   orthographic, from in front of the figure (from +x: the game turns a model that
//           faces -y onto the heading, so a figure made the program's way looks at you)
//   side    orthographic, from its right (from -y), walking to the right of the picture
//   behind  the chase camera's own view once settled: eye 15 behind and 10 up, the
//           program's 90-degree perspective
// The front and side views share one scale that holds the whole cycle, the ground line
// (white, z = 0) and the 14-unit mark (yellow, z = 14). False, with the reason, for a file
// the walk cannot play (no action, fewer than 10 key frames); a file the readers refuse
// ends the process through the program's fatal report, as the program would.
#pragma once

#include <string>

#include "tools/preview/canvas.h"

constexpr int kCharCellWidth = 160;
constexpr int kCharCellHeight = 220;
constexpr int kCharPoses = 10;   // the bind pose and the nine walk frames
constexpr int kCharViews = 3;    // front, side, behind
constexpr int kCharLeft = 130;   // the row labels' column
constexpr int kCharTop = 70;     // the title and the column labels

// The cell of view v (0 front, 1 side, 2 behind) and pose p (0 bind, k walk frame k).
inline int CharCellX(int pose) { return kCharLeft + pose * kCharCellWidth; }
inline int CharCellY(int view) { return kCharTop + view * kCharCellHeight; }

bool CharacterSheet(const std::string& dir, TCanvas& sheet, std::string& error);
