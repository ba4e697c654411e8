// skelreader: reads the skeleton and animation sections ("action", "nodes", "frame").
#pragma once

#include <string>

#include "model/render.h"

// Runs after LoadMesh on the same model and file. Fills anim (actions, nodes, key frames
// with their local and world matrices and quaternions), carries every vertex into bind
// space (baseVerts: the weighted sum of each weight's node-space position in frame 0 of
// action 0), makes the player's skin pack of it (BuildSkinPack) and sets the playback
// state. No GL needed.
//
// Failures end the program through the fatal report as in meshreader.h. Malformed files
// are refused with "<path>[, line <n>]: <what is wrong>": a frame section before any
// action, a frame count that is negative or larger than the lines left, a node count that
// is negative or larger than the whole file, actions that differ in node count, a parent
// that is neither -1 nor an earlier node, nodes that no nodes section named, key frames
// that no frame section filled, weights naming a node outside the skeleton, or weights
// without a bind pose (no action, or action 0 without key frames).
//
// A model it accepts satisfies: nodes has nodeCount entries, each parent -1 or lower than
// its own index; every action's frames list has frameCount entries, and every key frame
// nodeCount node states; every weight's node lies in 0 to nodeCount - 1, and when any
// vertex has weights, action 0 has a key frame; baseVerts has one entry per vertex with the
// same weights; pose has nodeCount zero-filled states; prevFrame 1, nextFrame 2,
// prevAction = curAction = -1, t 0. It promises nothing about how many frames an action
// has beyond that: the start-up forces the played action's count itself.
//
// Frames and nodes are made as the sections that fill them are read, never for a count
// alone, so however many actions a file declares, it costs a fixed multiple of its size.
void LoadSkeleton(const std::string& dir, const std::string& fileName, TModel& model);
