// charimport: a rigged, animated scene made into our character: mesh, skeleton and walk.
//
// ImportCharacter fills model (verts, faces, anim with one action of 10 key frames at
// speed 8) from the scene:
// - Placement: the file's up turned onto +z and its front onto -y, scaled so the bind
//   pose stands `height` tall, its lowest point at z = 0 and its box centred on x = y = 0.
//   The bind pose is the one the meshes are modelled in: where the library's skinning at
//   rest puts them when all of a mesh's bones agree on it, else where their nodes place them.
// - Weights: at most 4 per vertex, the largest, normalised to sum 1. A vertex with no
//   weight (and every vertex of a mesh without bones) follows its mesh's node rigidly.
// - Skeleton: the weighted nodes and their ancestors, in tree order, then one skin node per
//   weighted node (per bind placement, where meshes disagree), child of it. A skin node's
//   world matrix is the identity in the bind pose and the node's world motion since the
//   bind pose in every other key frame, so our skinning is ordinary linear-blend skinning
//   and reproduces the file's own; vertices are weighted to skin nodes.
// - Key frames: 0 is the bind pose; 1..9 are the clip at 9 even times over one cycle (the
//   player blends 9 back to 1), with the clip's forward (-y) travel over the cycle taken out
//   evenly (the game moves the character) and moved to kRunSole (character.h) like our
//   generated runner, so the walking soles touch the floor that ground following reports
//   one unit above the surface.
// Vertices are written mesh by mesh in the scene's mesh order, each mesh whole.
// Returns false with a message for a scene it cannot use; warnings go to standard error.
#pragma once

#include <string>

#include <assimp/scene.h>

#include "model/render.h"
#include "tools/import/dmath.h"
#include "tools/import/texconv.h"

struct TCharacterOptions {
    std::string clip;  // name or index; empty: the first clip named like a walk, else clip 0
    double height = 14;
    TDVec up{0, 1, 0}, front{0, 0, 1};
    bool range = false;
    double rangeStart = 0, rangeEnd = 0;  // seconds into the clip
};

struct TCharacterReport {
    std::string clipName;
    int clipIndex = -1;     // -1: the file has no clip; every key frame is the bind pose
    int clipCount = 0;
    double sourceSeconds = 0;  // length of the cycle in the source
    double stride = 0;         // forward travel over the cycle, in our units
    int boneNodes = 0, skinNodes = 0;
    double scale = 1;
};

bool ImportCharacter(const aiScene& scene, const TCharacterOptions& options, TTextureSet& textures, TModel& model,
                    TCharacterReport& report, std::string& error);
