// player: moves a skinned model one frame forward.
//
// AnimateModel(model, action) advances the playback clock by AnimFrameTime (ms) times the
// action's speed / 1000, steps to the next key frame when the clock passes 1 (at most one
// step a call, the rest dropped, wrapping from frameCount-1 back to 1, never 0), blends
// the two key frames of every node (positions linearly, rotations by QuatSlerp), rebuilds
// local and world matrices through the hierarchy and skins every vertex from baseVerts.
// It allocates nothing. The caller guarantees a loaded skeleton (skelreader.h) and an
// action with at least three stored frames and frameCount <= frames stored.
#pragma once

#include <cstdint>

#include "model/render.h"

// Length of the last frame in milliseconds, written by the frame update, read here only.
extern float AnimFrameTime;

void AnimateModel(TModel& model, int32_t action);
