// anim_oracles: the animation player's pose and skinning written plainly, node by node and
// weight by weight with the transform operations, as the references that BlendPose,
// SkinVertices and AnimateModel are held to bit for bit. Test-only: the program ships the
// fast forms alone.
#pragma once

#include <cstdint>

#include "model/render.h"

// BlendPose's result: every node's position blended, its rotation by QuatSlerp, its local
// matrix, then every world matrix through the hierarchy in index order.
void BlendPosePlain(TSkelAnim& anim);

// SkinVertices' result, from baseVerts itself (no pack): one MatrixTransformPoint a weight.
void SkinVerticesPlain(TModel& model);

// AnimateModel's step with the two above: the same playback step, then the plain pose and
// skinning. It needs no skin pack.
void AnimateModelPlain(TModel& model, int32_t action);
