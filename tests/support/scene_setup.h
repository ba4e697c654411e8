// scene_setup: the generated room and character loaded the way the game loads them, for
// the tests and the screenshot tool.
//
// LoadRoom / LoadRunner read the files that kd_assetgen wrote into the run folder with our
// own readers (a GL context must be current for the textures). PrepareCollision runs the
// game's own CaptureRoom and builds the 16-cell push kernel. kRunDir is the run folder of
// this build.
#pragma once

#include <string>

#include "model/render.h"

extern const std::string kRunDir;

void LoadRoom(TModel& room);
void LoadRunner(TModel& runner);
void PrepareCollision(const TModel& room);

// Half the character's height: the probe height the game hands to ground following.
float RunnerProbe(const TModel& runner);
