// charimport: a rigged, animated scene made into our character: mesh, skeleton and walk.
//
// ImportCharacter fills model (verts, faces, anim with one action of 10 key frames at
// speed 8) from the scene, in phases:
// - Rig: the weighted nodes and their ancestors, in tree order, then one skin node per
//   weighted node (per bind placement, where meshes disagree), child of it. A skin node's
//   world matrix is the identity in the bind pose and the node's world motion since the
//   bind pose in every other key frame, so our skinning is ordinary linear-blend skinning
//   and reproduces the file's own; vertices are weighted to skin nodes. At most 4 weights
//   a vertex, the largest, normalised to sum 1 (how many vertices lost weights, and the
//   largest weight dropped, is said). A vertex with no weight (and every vertex of a mesh
//   without bones) follows its mesh's node rigidly. The bind pose is the one the meshes are
//   modelled in: where the library's skinning at rest puts them when all of a mesh's bones
//   agree on it, else where their nodes place them.
// - Sizes: a bind pose whose extent is far from its skeleton's (a skin 100 times its
//   bones: a centimetre model under an armature scaled 0.01) is placed by its nodes
//   instead, with the bones' rest pose as their bind pose, when that brings the two
//   together; otherwise the import is refused with a message.
// - Clip: chosen and timed by charclip (from its first key to its last, or --range).
// - Orientation: charorient, from the command line, the file, or the walk itself.
// - Placement: up turned onto +z and front onto -y, scaled so the bind pose stands `height`
//   tall, its lowest point at z = 0 and its box centred on x = y = 0.
// - Key frames: 0 is the bind pose; 1..9 are the clip at 9 even times over one cycle (the
//   player blends 9 back to 1), key frame 1 at the cycle's first tick. The travel of the
//   skinned skeleton's root (the node above every weighted node) over the cycle is taken
//   out evenly, none of it at key frame 1 (the game moves the character), and the figure is
//   moved to kRunSole (character.h) like our generated runner, so the walking soles touch
//   the floor that ground following reports one unit above the surface.
// - Mesh and textures: vertices mesh by mesh in the scene's mesh order, each mesh whole;
//   a mesh whose material names no picture takes options.texture when given.
// Returns false with a message for a scene it cannot use; warnings go to standard error.
#pragma once

#include <string>
#include <vector>

#include <assimp/scene.h>

#include "model/render.h"
#include "tools/import/charorient.h"
#include "tools/import/dmath.h"
#include "tools/import/texconv.h"

struct TCharacterOptions {
    std::string clip;  // name or index; empty: the first clip named like a walk, else clip 0
    double height = 14;
    TAxesHint axes;
    bool range = false;
    double rangeStart = 0, rangeEnd = 0;  // seconds into the clip
    std::string texture;                  // a picture for meshes whose material names none
    const aiScene* clips = nullptr;       // where the clips come from (--anim); null: the scene
    bool still = false;                   // a figure without skeleton may stand still
    bool vertexFormat = false;            // a format that animates vertices (MD2, MD3)
};

struct TCharacterReport {
    std::string clipName;
    int clipIndex = -1;     // -1: the file has no clip; every key frame is the bind pose
    int clipCount = 0;
    double sourceSeconds = 0;  // length of the cycle in the source
    double stride = 0;         // forward travel over the cycle, in our units
    std::string root;          // the node whose travel was taken out
    int boneNodes = 0, skinNodes = 0;
    double scale = 1;
    TAxesChoice axes;
    double extent[3] = {0, 0, 0};  // after turning and scaling
    std::vector<std::string> clips;  // one line per clip of the file
};

bool ImportCharacter(const aiScene& scene, const TCharacterOptions& options, TTextureSet& textures, TModel& model,
                    TCharacterReport& report, std::string& error);
