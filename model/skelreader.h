// skelreader: reads the skeleton and animation sections ("action", "nodes", "frame").
//
// LoadSkeleton(dir, fileName, model) runs after LoadMesh on the same model and file. It
// fills anim (actions, nodes, key frames with their local/world matrices and quaternions),
// carries every vertex into bind space (baseVerts: the weighted sum of each weight's
// node-space position in frame 0 of action 0) and sets the playback state (prevFrame 1,
// nextFrame 2, prevAction = curAction = -1, t 0, pose sized to nodeCount). No GL needed.
// Failures end the program through the fatal report as in meshreader.h. Malformed files are
// refused with "<path>[, line <n>]: <what is wrong>": a frame section before any action, a
// frame count that is negative or larger than the lines left, a node count that is negative
// or larger than the whole file, actions that differ in node count, a parent that is
// neither -1 nor an earlier node, nodes that no nodes section named, key frames that no
// frame section filled, weights naming a node outside the skeleton, or weights without a
// bind pose (no action, or action 0 without key frames).
#pragma once

#include <string>

#include "model/render.h"

void LoadSkeleton(const std::string& dir, const std::string& fileName, TModel& model);
