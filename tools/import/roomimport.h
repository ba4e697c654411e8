// roomimport: a static scene made into our room.
//
// ImportRoom fills model (verts, faces; no skeleton) with every mesh of the scene placed by
// its node (each use of a mesh once), the file's up turned onto +z, then scaled by `scale`.
// With fit, the scale is chosen instead so that the room spans ±148 in its wider
// horizontal direction (the program captures only the square ±150 around the origin), it
// is centred on x = y = 0 and raised or lowered so that the floor under the start point
// (0, 0) (the lowest face there that looks up) lies at z = 0; if nothing lies under (0, 0)
// its lowest point goes to z = 0. Faces are cut and wound by SplitPolygon; normals and
// texture coordinates are kept. Returns false with a message for a scene it cannot use.
//
// RoomNotes lists what would trouble the program with the room as built: parts outside
// the captured square, no floor under (0, 0), or one far from z = 0.
#pragma once

#include <string>
#include <vector>

#include <assimp/scene.h>

#include "model/render.h"
#include "tools/import/dmath.h"
#include "tools/import/texconv.h"

struct TRoomOptions {
    double scale = 1;
    bool fit = false;
    TDVec up{0, 1, 0}, front{0, 0, 1};
};

bool ImportRoom(const aiScene& scene, const TRoomOptions& options, TTextureSet& textures, TModel& model,
               std::string& error);
std::vector<std::string> RoomNotes(const TModel& model);

// Height of the lowest face of model that looks up (normal z > 0.5) over the point (x, y);
// false when there is none.
bool FloorUnder(const TModel& model, float x, float y, float& z);
