// meshfaces: one mesh's faces appended to a model in our format.
//
// AppendFaces adds the faces of mesh, whose vertices sit in model.verts from base on
// (already placed), with the texture name given (or "NOTEXTURE"). Corner normals are the
// mesh's own normals turned by normalTurn (the transform the positions went through);
// texture coordinates come from the mesh's first set and are written for textured faces
// only (a textured material without texture coordinates is drawn untextured). Faces are
// cut and wound by SplitPolygon (polyfill.h); returns how many faces were dropped as
// degenerate.
#pragma once

#include <string>

#include <assimp/scene.h>

#include "model/render.h"
#include "tools/import/dmath.h"

int AppendFaces(TModel& model, const aiMesh& mesh, int base, const TDMat& normalTurn, const std::string& texName);
