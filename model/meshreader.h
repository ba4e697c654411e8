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
// vertex count below 1, a negative weight count, a face of more than 4 or fewer than 0
// corners, a corner index (plus its block's base) outside verts once the whole file is
// read, or a file without any vertex. A count larger than the rest of the file fails like
// any file cut short: on the first empty line read past the end, with an empty '' in the
// conversion message. Weight node indices are not judged here; the skeleton reader does that.
//
// ModelBound(model, axis, mode): least (mode 0) or greatest (mode 1) coordinate on axis
// 0, 1 or 2 over all verts; the model holds at least one vertex.
//
// The line rules that the skeleton reader shares: TModelFile is one model file being read.
// OpenModelFile sets '.' as the decimal separator and opens dir + fileName, or ends the
// program with the system's message. NextLine reads the next line, trimmed of codes 0 to
// 32 at both ends ("" past the end; valid until the next read); NextInt converts such a
// line whole; RealWord converts word n of a line (words split at spaces only). Malformed
// ends the program with "<path>, line <n>: <what>", or "<path>: <what>" for line 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/render.h"
#include "platform/textfile.h"

void LoadMesh(const std::string& dir, const std::string& fileName, TModel& model);
float ModelBound(const TModel& model, int axis, int mode);

struct TModelFile {
    TTextFile file;
    std::string line;  // the line read last
    std::string path;
};

void OpenModelFile(TModelFile& in, const std::string& dir, const std::string& fileName);
const std::string& NextLine(TModelFile& in);
int32_t NextInt(TModelFile& in);
float RealWord(const std::string& line, uint8_t word);
[[noreturn]] void Malformed(const TModelFile& in, size_t line, const std::string& what);
