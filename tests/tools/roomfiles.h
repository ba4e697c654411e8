// roomfiles: small rooms the tests build themselves and write with the library's exporters
// (glTF, COLLADA, OBJ), so that the importer reads them as it reads a user's file.
//
// Coordinates are the file's own, y up, in whatever unit the room is made in. A quad is
// four corners wound counter-clockwise seen from where it faces; its corners carry that
// face normal. Walls face outward, as a building modelled from outside does, so that only
// a two-sided material or --two-sided makes them visible from inside.
#pragma once

#include <string>
#include <vector>

#include <assimp/types.h>

struct TQuad {
    aiVector3D p[4];
};

struct TTestMaterial {
    std::string name;
    aiColor3D colour;
    bool twoSided = false;
};

struct TTestPart {
    std::string name;
    int material = 0;
    std::vector<TQuad> quads;
};

struct TTestRoom {
    std::vector<TTestMaterial> materials;
    std::vector<TTestPart> parts;
};

// A horizontal quad over x0..x1, z0..z1 at height y, facing up or down.
TQuad Flat(float x0, float x1, float z0, float z1, float y, bool up);
// The four walls of the box x ±hx, z ±hz from y0 to y1, facing outward.
std::vector<TQuad> Walls(float hx, float hz, float y0, float y1);
// Ground around the footprint x ±hx, z ±hz out to ±out, facing up at height y (a yard with
// the building's footprint left open).
std::vector<TQuad> Yard(float hx, float hz, float out, float y);

// Writes the room with the exporter of that id ("gltf2", "collada", "obj"); the error is
// the library's.
bool WriteRoom(const TTestRoom& room, const std::string& formatId, const std::string& path, std::string& error);
