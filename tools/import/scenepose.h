// scenepose: the scene's node tree flattened, and its pose at any time of a clip.
//
// TSceneNodes lists every node of the scene in depth-first order (a parent before its
// children) with its parent's index (-1 for the root). GlobalsAt evaluates each node's
// local transform at a time in ticks (from the clip's channel when it has one: positions
// and scales blended linearly, rotations by the shorter-arc slerp, held at the first and
// last key outside them; otherwise the node's own transform) and multiplies them down the
// tree, in double. A null clip gives the rest pose.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "tools/import/dmath.h"

struct TSceneNodes {
    std::vector<const aiNode*> nodes;
    std::vector<int> parent;
    std::map<std::string, int> byName;  // the first node of each name
};

TSceneNodes FlattenNodes(const aiScene& scene);

// Some readers (the library's Half-Life one) hand over the bones as siblings while their
// transforms are relative to their real parents, so the rest pose does not match the bind
// pose the bones' offsets give. For a skeleton that came so (no weighted bone under another
// one), RelinkBones finds, for each bone whose rest placement misses its bind placement, the
// earlier sibling (or sibling pair, through a bone without weights) that makes them meet and
// makes it the parent. Returns how many parent links it changed.
int RelinkBones(const aiScene& scene, TSceneNodes& tree);
std::vector<TDMat> GlobalsAt(const TSceneNodes& tree, const aiAnimation* clip, double ticks);
double TicksPerSecond(const aiAnimation& clip);
