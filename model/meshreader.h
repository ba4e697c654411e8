// meshreader: reads the mesh sections ("verts", "face") of a model file into a TModel,
// and the line rules that the skeleton reader shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/render.h"
#include "platform/textfile.h"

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

// One model file being read.
struct TModelFile {
    TTextFile file;
    std::string scratch;    // a line that had to be copied (see TextNextLine)
    std::string_view line;  // the line read last, trimmed
    size_t slack;           // bytes past the end of line that may be read (kTextSlack or 0)
    std::string path;
};

// Sets '.' as the decimal separator and opens dir + fileName, or ends the program with the
// system's message.
void OpenModelFile(TModelFile& in, const std::string& dir, const std::string& fileName);

// The next line, trimmed of codes 0 to 32 at both ends; "" past the end. Valid until the
// next read.
std::string_view NextLine(TModelFile& in);

// The next line converted whole as an integer.
int32_t NextInt(TModelFile& in);

// The first kMaxWords words of a line, split at spaces only (a tab is part of a word), as
// views into the line: word n here is GetWord(line, " ", n).
const int kMaxWords = 7;
struct TWords {
    std::string_view word[kMaxWords];
    int count;
};
void SplitWords(std::string_view line, TWords& words);

// Word n, counted from 1, or "" when the line has fewer.
std::string_view Word(const TWords& words, int n);

// Word n converted as a real.
float RealWord(const TWords& words, int n);

// Words first to first + count - 1 of a line converted as reals into out, in order: the same
// values and the same first failure as RealWord on each in turn, without splitting first.
// slack bytes past the line's end may be read (see FastFloatWords), though they are no part
// of it.
void RealWords(std::string_view line, int first, int count, float* out, size_t slack = 0);

// The next line's words first to first + count - 1 as RealWords converts them.
void NextReals(TModelFile& in, int first, int count, float* out);

// The next line's word 1 converted as an integer, then word 2 as a real: the same values and
// the same first failure as StrToInt(Word(words, 1)) and RealWord(words, 2) in turn.
void NextIntAndReal(TModelFile& in, int32_t& integer, float& real);

// Ends the program with "<path>, line <n>: <what>", or "<path>: <what>" for line 0.
[[noreturn]] void Malformed(const TModelFile& in, size_t line, const std::string& what);
