// textfile: text files read by lines, and the path mapping for this system.
//
// TextOpen reads the whole file; it returns 0 or the operating system's error code as
// Windows numbers them (2 not found, 3 bad name, 4 too many open files, 5 access denied).
// Lines end with LF or CR LF; a CR not followed by LF is dropped from the line; a byte 26
// (Ctrl+Z) ends the data. TextReadLine past the end gives "", and TextEof says whether
// the data is used up. NativePath turns the program's '\' separators into this system's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TTextFile {
    std::vector<char> data;
    size_t pos;
    size_t lineNumber;  // number of the line read last, from 1
};

std::string NativePath(const std::string& path);
int TextOpen(TTextFile& file, const std::string& path);
bool TextEof(const TTextFile& file);
std::string TextReadLine(TTextFile& file);
void TextClose(TTextFile& file);
