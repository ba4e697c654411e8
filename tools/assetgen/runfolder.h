// runfolder: which files in the run folder the generator may write.
//
// The generator marks what it writes: a model file's first line is kGeneratedLine, a
// texture's two reserved header fields hold kGeneratedBmpMark. GeneratorMayWrite(path,
// stamp) is true when the file is absent or carries the mark, or, for files written before
// there was a mark, when the generator's stamp (touched right after each of its runs) and
// the file are less than 10 seconds apart: nobody has changed it since. That rule holds
// only until the first run of a generator that marks: NoteMarking(stamp) records that run
// (in a file beside the stamp), after which only the mark counts. Anything else is the
// user's own (a room or character put there, a texture replaced): a rebuild leaves it.
#pragma once

#include <cstdint>
#include <string>

extern const char* const kGeneratedLine;
constexpr uint32_t kGeneratedBmpMark = 0x6e67644b;  // "Kdgn" in the file's byte order

bool GeneratorMayWrite(const std::string& path, const std::string& stamp);
bool NoteMarking(const std::string& stamp);
