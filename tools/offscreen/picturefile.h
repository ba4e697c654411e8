// picturefile: what the drawing tools write, every write checked, nothing half-written left.
//
// WritePngFile and WriteTextFile write into PATH.partial beside PATH and rename it into place
// once every byte is written and the file closed: a full disk, a missing folder or a file
// size limit gives false (and a message on standard error) and leaves no file behind.
//
// StageFolder(out) makes a new, empty folder beside `out` (out.partial-PID) for a tool that
// writes several files; CommitFolder moves its files into `out` (creating it, or replacing
// same-named files in a folder that is already there) and removes the stage; DropFolder
// removes the stage and all it holds. A tool that refuses or fails therefore leaves `out`
// as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
bool WriteTextFile(const std::string& path, const std::string& text);

// Writes `bytes` the same way; the two above are built on it.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

std::string StageFolder(const std::string& out);
bool CommitFolder(const std::string& stage, const std::string& out);
void DropFolder(const std::string& stage);
