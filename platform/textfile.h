// textfile: text files read by lines, and the path mapping for this system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// One file held whole in memory and read line by line. Lines end with LF or CR LF; a CR not
// followed by LF is dropped from the line; a byte 26 (Ctrl+Z) ends the data.
struct TTextFile {
    std::unique_ptr<char[]> data;
    size_t size;  // bytes of text in data
    size_t pos;
    size_t lineNumber;  // number of the line read last, from 1
    size_t lineCount;   // lines in the data, a last line without LF included
};

// The program's '\' separators turned into this system's.
std::string NativePath(const std::string& path);

// Reads the whole file through CreateFileA/ReadFile. Returns 0, or the operating system's
// error code as Windows numbers them (2 not found, 3 bad name or path, 4 too many open
// files, 5 access denied, a directory included). The file costs its own size, read in
// place into a buffer sized from the file (three times at most for a file that grows or
// whose size is unknown).
int TextOpen(TTextFile& file, const std::string& path);

// Whether the data is used up.
bool TextEof(const TTextFile& file);

// The next line as a view into the file's data, valid until the file is closed; a line with
// a lone CR is copied without it into scratch, and the view is then of scratch (valid
// until scratch changes). Past the end it gives "" and lineNumber still counts up.
std::string_view TextNextLine(TTextFile& file, std::string& scratch);

// The next line as a string: in place (reusing the string's storage) or as a new one.
void TextReadLine(TTextFile& file, std::string& line);
std::string TextReadLine(TTextFile& file);

// The lines and the bytes not yet read: readers bound by them what they make for a count
// that the rest of the file may not hold.
size_t TextLinesLeft(const TTextFile& file);
size_t TextBytesLeft(const TTextFile& file);

// Releases the data.
void TextClose(TTextFile& file);

// Without the characters of codes 0 to 32 at both ends: as a new string, in place, or as a
// view of the same characters.
std::string Trim(const std::string& line);
void TrimInPlace(std::string& line);
std::string_view TrimView(std::string_view line);
