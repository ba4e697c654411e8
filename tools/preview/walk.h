// walk: a scripted walk run through the game's own frame at a fixed frame time.
//
// RunWalk(room, character, holds, frameMs, settleMs, frames) puts the two folders where the
// program looks for them (a folder of its own holding "kafe" and "models" links, made the
// current directory for the run), runs the game's start-up, then for every frame: the
// script's keys into the key array the game reads, GameInput, GameUpdate with frameMs, and
// GameDraw, and reads the 640 x 480 picture. The first settleMs are run with no key held and
// not recorded (0: from the program's first frame on, the camera rising from the start).
// Returns false with the reason when the folders hold no room or character.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/canvas.h"
#include "tools/preview/walkscript.h"

constexpr int kWalkWidth = 640;
constexpr int kWalkHeight = 480;

bool RunWalk(const std::string& room, const std::string& character, const std::vector<TKeyHold>& holds,
             float frameMs, float settleMs, std::vector<TCanvas>& frames, std::string& error);
