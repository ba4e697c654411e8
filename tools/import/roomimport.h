// roomimport: a static scene made into our room.
//
// ImportRoom fills model (verts, faces; no skeleton) with every mesh of the scene placed by
// its node (each use of a mesh once), the file's up turned onto +z, leaving out the parts
// named in `drop` (a part is one placed mesh; a name matches the mesh, its node or any node
// above it). Faces are cut and wound by SplitPolygon; normals and texture coordinates are
// kept. A face is written a second time, wound the other way with its normals reversed,
// when its material is marked two-sided or twoSided is set: a building's walls and roof are
// then seen from inside as well. A material with a colour and no picture gets a small
// texture of that colour.
//
// The scale: `scale`, or with `units` the one that makes our 14-unit character a 1.8 m
// person (kUnitsPerMetre), or with fit and neither of them the one that brings the room
// within ±148 of the start in x and y (the program captures only the square ±150).
// The placement: with hasStart the file's point `start` goes to (0, 0, 0); otherwise, with
// fit, the room's plan is centred on x = y = 0 and the floor under the start (the lowest
// face there that looks up) goes to z = 0 (the room's lowest point when nothing lies
// under it). Without either, the file's origin stays where it is.
//
// With `levels` (one or two heights), two vertices that no face uses (level guides) are
// added at the start's plan x and the room's least and greatest y widened so that one of
// the ten capture levels (which the program spreads over the least to the greatest y of all
// vertices, each plus 7) lies at each height.
//
// The report says what was done and what the user may want to mend; ImportRoom returns
// false with a message for a scene it cannot use.
#pragma once

#include <string>
#include <vector>

#include <assimp/scene.h>

#include "model/render.h"
#include "tools/import/dmath.h"
#include "tools/import/texconv.h"

constexpr double kUnitsPerMetre = 14 / 1.8;  // our 14-unit character as a 1.8 m person

struct TRoomOptions {
    double scale = 1;
    bool fit = false;
    std::string units;  // "m", "cm", "in", "ft" or empty: the file's unit, given by the user
    bool hasStart = false;
    TDVec start{0, 0, 0};  // in the file's own coordinates
    bool twoSided = false;
    std::vector<std::string> drop;
    std::vector<double> levels;  // at most two
    TDVec up{0, 1, 0}, front{0, 0, 1};
};

struct TRoomPart {
    std::string name;    // node name, with the mesh's own name after a slash when it has one
    TDVec size;          // extent along our x, y and z, in the file's units
    size_t faces = 0;    // polygons of the source
    bool dropped = false;
};

struct TRoomReport {
    std::vector<TRoomPart> parts;   // every placed mesh, largest extent first
    size_t doubled = 0;             // faces written a second time, the other way round
    size_t doubledByFile = 0;       // of them, faces whose material the file marks two-sided
    double scale = 1;               // units of ours per unit of the file
    std::string units = "none";     // the file's unit as taken
    double metresPerUnit = 0;       // 0 when the unit is not known
    TDVec start{0, 0, 0};           // the file's point now at (0, 0, 0)
    bool startFound = false;        // the start came from the floor --fit found
    bool floorUnderStart = false;
    double aboveLowestFloor = 0;    // the start's height over the room's lowest upward face, ours
    bool below = false;             // faces lie more than a step below the start, under the face it is on
    float belowZ = 0;               // the lowest of them, ours
    bool hasSuggestion = false;     // a start on the room's lowest floor, for the warnings
    TDVec suggestion{0, 0, 0};      // in the file's coordinates
    std::vector<std::string> colourTextures;  // textures made of a material's colour
    bool guides = false;            // level-guide vertices were added
};

bool ImportRoom(const aiScene& scene, const TRoomOptions& options, TTextureSet& textures, TModel& model,
                TRoomReport& report, std::string& error);

// The file's unit where the format defines one, else empty: glTF is in metres, COLLADA
// arrives in metres (the library applies the file's unit), FBX states its centimetres per
// unit (UnitScaleFactor).
std::string FormatUnits(const std::string& path, const aiScene& scene);
// Metres per unit for "m", "cm", "in" and "ft"; 0 for anything else.
double MetresPer(const std::string& units);

// Height of the lowest face of model that looks up (normal z > 0.5) over the point (x, y);
// false when there is none.
bool FloorUnder(const TModel& model, float x, float y, float& z);
