// skin: the drawn vertices of a skinned model from its bind-space vertices and the pose.
// Every vertex k becomes the sum, in weight order and rounded to float at every step, of
// MatrixTransformPoint(bind point, pose[node].world) * weight over the weights of
// baseVerts[k]; a vertex without weights goes to (0, 0, 0). Only x, y, z of verts change.
// The caller has checked that verts is at least as long as baseVerts; weight nodes lie
// below nodeCount (the reader's promise, asserted only).
#pragma once

#include "model/render.h"

// The skinning as the player does it every frame.
void SkinVertices(TModel& model);

// The same skinning computed plainly, one MatrixTransformPoint per weight; the result
// SkinVertices must match bit for bit.
void SkinVerticesPlain(TModel& model);
