// skelreader: reads the skeleton and animation sections ("action", "nodes", "frame").
//
// LoadSkeleton(dir, fileName, model) runs after LoadMesh on the same model and file. It
// fills anim (actions, nodes, key frames with their local/world matrices and quaternions),
// carries every vertex into bind space (baseVerts: the weighted sum of each weight's
// node-space position in frame 0 of action 0) and sets the playback state (prevFrame 1,
// nextFrame 2, prevAction = curAction = -1, t 0, pose sized to nodeCount). No GL needed.
// Malformed files end the program through the fatal report, naming file, line and fault.
#pragma once

#include <string>

#include "model/render.h"

void LoadSkeleton(const std::string& dir, const std::string& fileName, TModel& model);
