// player: moves a skinned model one frame forward. It allocates nothing.
#pragma once

#include <cstdint>

#include "model/render.h"

// Length of the last frame in milliseconds, written by the frame update, read here only.
extern float AnimFrameTime;

// Advances the clock by AnimFrameTime * speed / 1000 and steps to the next key frame when
// it passes 1 (at most one step a call, the rest dropped; after frameCount - 1 comes 1,
// never the bind pose 0), then blends the two key frames of every node, rebuilds the local
// and world matrices and skins every vertex from baseVerts. The caller guarantees a loaded
// skeleton (skelreader.h) and an action with at least three stored key frames and
// frameCount no larger than the frames stored; a call that breaks the cheap part of that
// (action, pose, node or vertex list out of range, a key frame missing) changes nothing,
// or holds the pose while the clock runs on.
// The skinning reads the model's skin pack (skin.h): a call on a model whose pack was not
// made of its baseVerts, as the skeleton reader or BuildSkinPack makes it, changes nothing.
void AnimateModel(TModel& model, int32_t action);

// The checks and the clock of AnimateModel alone: false when the pose is to be held (the
// caller's side broken, or a key frame missing), true when the pose is to be blended.
bool StepPlayback(TModel& model, int32_t action);
