// meshreader: reads the mesh sections ("verts", "face") of a model file into a TModel.
#pragma once

#include <string>

#include "model/render.h"

// Opens dir + fileName (dir ends with its separator; the fixed folders keep their
// backslashes and the file layer maps them on Linux), appends the vertex blocks and faces,
// gives every distinct texture name one texture object in order of first appearance
// (looked up as dir + texName; a GL context must be current), and sets minZ and height.
//
// Every failure ends the program through the fatal report: a file that cannot be opened
// ("EInOutError" with the system's message, "File not found" for a missing one), a number
// that does not convert ("EConvertError", the texts of numconv.h), or malformed data
// ("EInOutError", "<path>, line <n>: <what is wrong>"): a vertex count below 1, a negative
// weight count, a face of more than 4 or fewer than 0 corners, a corner index (plus its
// block's base) outside verts once the whole file is read, or a file without any vertex.
// A count larger than the rest of the file fails like any file cut short: on the first
// empty line read past the end, with an empty '' in the conversion message. Weight node
// indices are not judged here; the skeleton reader does that.
//
// A model it accepts (starting empty) satisfies: verts is not empty; every face has count
// 0 to 4, its first count vertIdx entries lie in 0 to verts.size() - 1, and its corner
// slots from count on are zero; textured is true exactly when texName is not "NOTEXTURE";
// an untextured face has texId 0 and zero texCoords, a textured one a texId not 0, shared
// by every face of the same texName; minZ is the least z of verts and height the greatest
// less minZ; baseVerts and anim stay empty.
//
// What a file costs is bounded by what it holds: records are made as their lines are read,
// never ahead for a count, so memory stays a fixed multiple of the file's size.
void LoadMesh(const std::string& dir, const std::string& fileName, TModel& model);

// The least (mode 0) or greatest (mode 1) coordinate on axis 0, 1 or 2 over all verts;
// the model holds at least one vertex.
float ModelBound(const TModel& model, int axis, int mode);
