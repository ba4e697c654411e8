// render: the model records and the drawing of meshes.
//
// One loaded model is one TModel. The mesh reader (meshreader.h) fills faces, verts, minZ
// and height; for the character the skeleton reader (skelreader.h) then fills anim and
// baseVerts; the animation player (anim/player.h) rewrites the pose and the x, y, z of
// verts every frame. Lists are std::vector: growing one with resize() keeps its elements
// and value-initialises (zero-fills) the new ones, which the readers rely on.
//
// Invariants the rest of the program relies on, which the readers enforce for every file
// they accept: face counts are 0..4 and corner indices lie inside verts; weight nodes lie
// in 0..nodeCount-1; a node's parent is -1 or an earlier node; every key frame holds
// nodeCount node states; baseVerts has the length of verts once the skeleton is loaded.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anim/transform.h"

struct TWeight {
    int32_t node;
    float weight;
};

struct TVert {
    float x, y, z;
    std::vector<TWeight> weights;
};

// One face of at most four corners; corners past count stay zero.
struct TPoligon {
    std::string texName;
    int32_t count;
    int32_t vertIdx[4];
    float normals[4][3];
    float texCoords[4][2];
    uint32_t texId;
    uint8_t textured;
};

struct TNode {
    std::string name;
    int32_t parent;
};

struct TNodeState {
    TVec3 pos;
    TVec3 rot;
    TMatrix4 world;
    TMatrix4 local;
    TQuat quat;
};

struct TFrame {
    std::vector<TNodeState> nodes;
};

struct TAction {
    std::string name;
    float speed;
    int32_t frameCount;
    std::vector<TFrame> frames;
};

struct TSkelAnim {
    std::vector<TAction> actions;
    std::vector<TNodeState> pose;
    std::vector<TNode> nodes;
    int32_t nodeCount;
    int32_t prevFrame;
    int32_t nextFrame;
    int32_t prevAction;
    int32_t curAction;
    float t;
};

// The player's own copy of baseVerts, laid out for skinning: the vertices of one to four
// weights in four groups, each with its bind point, where it goes and its weights side by
// side (as byte offsets, which the skinning loops add without a multiply). Made by
// BuildSkinPack (anim/skin.h), which the skeleton reader calls where it makes baseVerts,
// and by whoever changes baseVerts afterwards. Never stored.
struct TSkinVert {
    float x, y, z;
    uint32_t vertOffset;  // of its record in verts, in bytes
};

struct TSkinWeight {
    float weight[4];  // the weight four times, as the four lanes that use it read it
    uint32_t nodeOffset;  // of its node's matrix in the player's table, in bytes
};

struct TSkinPack {
    size_t vertCount = 0;   // the length of the baseVerts it was made of
    int32_t nodeLimit = 0;  // one past the highest node its groups name
    std::vector<TSkinVert> verts[4];  // [c - 1]: the vertices of c weights
    std::vector<TSkinWeight> weights[4];  // their weights, c a vertex, in the file's order
    std::vector<uint32_t> others;     // vertices of no weight or of more than four
};

struct TModel {
    std::vector<TPoligon> faces;
    std::vector<TVert> verts;
    std::vector<TVert> baseVerts;
    TSkelAnim anim;
    float minZ;
    float height;
    TSkinPack skinPack;
};

// Both drawings need a current GL context and leave the matrix stacks alone. Textured faces
// are drawn unlit with their texture, untextured faces lit by light 0 in the default
// material; the texture and lighting state afterwards is the last face's.

// Sends every face in immediate mode in the model's own coordinates (z up).
void DrawModel(const TModel& model);

// Sends the same faces turned for the height-field capture: a vertex (x, y, z) goes out as
// (-x, z, y), a normal likewise (a proper rotation, so windings and culling are unchanged).
void DrawModelForCapture(const TModel& model);
