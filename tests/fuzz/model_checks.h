// model_checks: the promises of the model readers, checked on every model a fuzz target's
// file was accepted as. PrepareModelDir makes the GL context that textures need and puts a
// small texture, "t.bmp", beside the input, so that faces which name it load for real.
#pragma once

#include "model/render.h"

void PrepareModelDir();
// Deletes the texture objects a model's faces hold, so that a long run does not pile them up
// in the GL context.
void ReleaseTextures(const TModel& model);
// What LoadMesh promises: faces of 0..4 corners inside verts, the corners past count zero,
// one texture object per distinct name, minZ and height the z extent of at least one vertex.
void CheckMesh(const TModel& model);
// What LoadSkeleton adds: nodes and parents, key frames of nodeCount states, weights naming
// nodes, baseVerts beside verts, and the playback state it starts with.
void CheckSkeleton(const TModel& model);
