// meshreader: reads the mesh sections ("verts", "face") of a model file into a TModel.
//
// LoadMesh(dir, fileName, model) opens dir + fileName (dir ends with its separator; the
// fixed folders keep their backslashes and the file layer maps them on Linux), appends the
// vertex blocks and faces, gives every distinct texture name one texture object in order of
// first appearance (textures are looked up as dir + texName; a GL context must be current),
// and sets minZ and height. Any failure ends the program through the fatal report: a file
// that cannot be opened ("EInOutError" with the system's message, "File not found" for a
// missing one), a number that does not convert ("EConvertError", the fixed texts of
// numconv.h), or malformed data ("EInOutError", "<path>, line <n>: <what is wrong>"): a
// vertex count below 1, a negative weight count, any count larger than the lines left in
// the file, a face of more than 4 or fewer than 0 corners, a corner index (plus its block's
// base) outside verts once the whole file is read, or a file without any vertex. Weight
// node indices are not judged here; the skeleton reader does that.
//
// ModelBound(model, axis, mode): least (mode 0) or greatest (mode 1) coordinate on axis
// 0, 1 or 2 over all verts; the model holds at least one vertex.
#pragma once

#include <string>

#include "model/render.h"

void LoadMesh(const std::string& dir, const std::string& fileName, TModel& model);
float ModelBound(const TModel& model, int axis, int mode);
