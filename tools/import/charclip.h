// charclip: which clip of a file a character walks with, and over which ticks.
//
// ChooseClip takes a clip by index or by name: exactly, in any case, or by the part after
// the last '|' (FBX clips come as "Armature|Walk"); without a wish the first clip named like
// a walk, else clip 0. Returns -1 when the scene has no clip; -2 with a message naming the
// clips and the nearest name when nothing matches.
//
// ClipSpan gives the cycle in ticks: from the clip's first key to its last (Blender writes
// frame N at N/24 s, so a walk on frames 1 to 25 starts at 1/24 s), or the seconds of
// --range. Some readers (Half-Life's) give a duration in the wrong unit: when it lies
// beyond the last key by more than a key step, the cycle ends one step after the last key,
// where a looping clip comes back to its first. ClipLines describes every clip for the user.
#pragma once

#include <string>
#include <vector>

#include <assimp/scene.h>

int ChooseClip(const aiScene& scene, const std::string& wanted, std::string& error);
void ClipSpan(const aiAnimation& clip, double& firstTick, double& endTick);
std::vector<std::string> ClipLines(const aiScene& scene);
