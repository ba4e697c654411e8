// character: the runner, a skinned humanoid with its run cycle, built as a TModel.
//
// BuildCharacter(model) fills verts (weighted to skin nodes), faces (textures skin.bmp,
// shirt.bmp, trousers.bmp, shoes.bmp, head.bmp of textures.h) and anim: kBoneCount bones,
// each parent before its children, then one "skin" node per bone, and one action "run"
// (speed 8, 10 key frames). The figure is 14 units tall, faces -y with z up, and its
// lowest point is z = 0.
//
// The skin nodes make our file format reproduce ordinary linear-blend skinning: every
// bone's bind pose has no rotation, and its skin node's local transform is, in every key
// frame, the inverse of the bone's bind-pose world transform (a pure translation). In the
// bind pose every skin node's world matrix is then the identity, so the bind-space point
// the reader keeps per vertex is the vertex itself.
//
// Key frame 0 is the bind pose; key frames 1..9 sample one run cycle at phases 0, 1/9, ...,
// 8/9, and the player's blend from 9 back to 1 closes it. At 8 key frames a second the
// cycle lasts 1.125 s; at 22 units/s that is 24.75 units, two strides of 12.4: the planted
// foot moves back by 2.75 units per key frame. In every run pose the lowest point is at
// kRunSole.
#pragma once

#include "model/render.h"

constexpr int kBoneCount = 21;
constexpr int kRunFrames = 10;
// Ground following reports the ground one unit above the surface it sees (the capture's
// near plane lies one unit below its eye), and the figure is drawn with its lowest bind
// point at that height. The run poses therefore carry the soles one unit lower, so the
// running figure touches the floor instead of hovering over it.
constexpr float kRunSole = -1.0f;

void BuildCharacter(TModel& model);

// Bone indices the tests look at.
enum TBone { kHips = 0, kFootL = 15, kToeL = 16, kFootR = 19, kToeR = 20 };
