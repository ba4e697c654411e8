// pose: the blended pose of one call of the player, from the two key frames that the
// playback state names (prevAction/prevFrame and curAction/nextFrame, blend factor t).
// For every node: the position blended linearly, the rotation by QuatSlerp, the local
// matrix from both, and the world matrix through the hierarchy in index order (a parent
// listed after its child contributes its world matrix of the previous call). The caller
// has checked that both key frames exist and hold nodeCount states, and that pose and
// nodes hold nodeCount entries.
#pragma once

#include "model/render.h"

// The pose as the player makes it every frame. It keeps each node's arc between its two
// key rotations from call to call (checked against the rotations bit for bit), so only the
// blend factor's part of the blend is recomputed until the key frames change.
void BlendPose(TSkelAnim& anim);
