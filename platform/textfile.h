// textfile: text files read by lines, and the path mapping for this system.
//
// TextOpen reads the whole file through CreateFileA/ReadFile; it returns 0 or the
// operating system's error code as Windows numbers them (2 not found, 3 bad name or path,
// 4 too many open files, 5 access denied, a directory included). Lines end with LF or
// CR LF; a CR not followed by LF is dropped from the line; a byte 26 (Ctrl+Z) ends the
// data. TextReadLine past the end gives "" (lineNumber still counts up); the form that
// takes a string fills it in place, reusing its storage. TextEof says
// whether the data is used up. TextLinesLeft is the number of lines not yet read: readers
// use it to bound what they allocate for a count the rest of the file may not hold;
// TextBytesLeft, the bytes not yet read, serves the same end. Trim removes the
// characters with codes 0 to 32 from both ends (TrimInPlace likewise, in place). NativePath turns the program's '\'
// separators into this system's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TTextFile {
    std::vector<char> data;
    size_t pos;
    size_t lineNumber;  // number of the line read last, from 1
    size_t lineCount;   // lines in the data, a last line without LF included
};

std::string NativePath(const std::string& path);
int TextOpen(TTextFile& file, const std::string& path);
bool TextEof(const TTextFile& file);
std::string TextReadLine(TTextFile& file);
void TextReadLine(TTextFile& file, std::string& line);
size_t TextLinesLeft(const TTextFile& file);
size_t TextBytesLeft(const TTextFile& file);
void TextClose(TTextFile& file);
std::string Trim(const std::string& line);
void TrimInPlace(std::string& line);
