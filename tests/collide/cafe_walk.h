// cafe_walk: a walk through the generated café as the game plays it, for the resolver's
// replay test and its benchmark.
//
// RecordCafeWalk() starts the game in the run folder (GameStartUp: the café captured into the
// layers, the push kernel built, the character loaded) and plays frames through the game's
// own GameInput and GameUpdate at a fixed cycle of frame times. A player that holds the up
// arrow and turns straight toward each point of a route walks into the west wall, up the
// stairs onto the gallery, against its parapet and down again, along and into the counter,
// against the stage's ledge and up its steps, and into a corner, with the game's camera
// behind it. The inputs of every resolver call of those frames are recorded, the player's
// and then the camera's, in the game's order. A GL context must be current; the walk is
// played once in a process and its record kept.
//
// The game's calls of CollideHeightField reach the recorder because the program that links
// this is linked with the resolver wrapped (--wrap, see tests/collide/CMakeLists.txt);
// CollideHeightFieldItself is the resolver past the recorder, for replays and timings.
#pragma once

#include <vector>

#include "collide/heightfield.h"

struct TCollideCall {
    float x, groundZ, z, y;
    float probe, frameTime;
    bool camera;
};

const std::vector<TCollideCall>& RecordCafeWalk();

void CollideHeightFieldItself(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y,
                              float probeHeight) __asm__("__real__Z18CollideHeightFieldRK11TPushKernelRfS2_S2_S2_f");
