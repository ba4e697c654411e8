// skin: the drawn vertices of a skinned model from its bind-space vertices and the pose.
// Every vertex k becomes the sum, in weight order and rounded to float at every step, of
// MatrixTransformPoint(bind point, pose[node].world) * weight over the weights of
// baseVerts[k]; a vertex without weights goes to (0, 0, 0). Only x, y, z of verts change.
// The caller has checked that verts is at least as long as baseVerts; weight nodes lie
// below nodeCount (the reader's promise, asserted only).
#pragma once

#include "model/render.h"

// Makes model.skinPack from model.baseVerts. The skeleton reader calls it where it makes
// baseVerts; whoever changes baseVerts afterwards (its points, weights or length) calls it
// again, since the skinning reads the pack alone.
void BuildSkinPack(TModel& model);

// Whether the pack can be skinned into this model: made of a bind list of baseVerts'
// length, for no more nodes than the skeleton has, into at least as many drawn vertices.
bool SkinPackFits(const TModel& model);

// The skinning as the player does it every frame, from the pack; needs SkinPackFits.
void SkinVertices(TModel& model);
