// textfile: text files read by lines, and the path mapping for this system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Bytes that data holds past size, so that a line can be read a word at a time without a test
// for its last bytes; what they hold means nothing.
const size_t kTextSlack = 16;

// One file held whole in memory and read line by line. Lines end with LF or CR LF; a CR not
// followed by LF is dropped from the line; a byte 26 (Ctrl+Z) ends the data.
struct TTextFile {
    std::unique_ptr<char[]> data;
    size_t size;  // bytes of text in data, which holds kTextSlack bytes more
    size_t pos;
    size_t lineNumber;  // number of the line read last, from 1
    bool carriageReturns;  // whether the data holds a CR at all: without one, lines are plain
    // The lines in the data, counted when first asked for (TextLineCount): most readers never ask.
    mutable size_t lineCount;
    mutable bool linesCounted;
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

// Passes over whole lines, counting them in lineNumber, as long as the first byte above
// code 32 of the line is none of `initials` (lines with no such byte included), and stops
// at the start of the first line whose first such byte is one of them, or at the end.
// Dropping CRs and trimming codes 0 to 32 at both ends keeps that first byte first, so a
// reader that only looks for lines equal to words starting with `initials` loses none.
void TextSkipLinesNotStartingWith(TTextFile& file, std::string_view initials);

// The lines in the data, a last line without LF included.
size_t TextLineCount(const TTextFile& file);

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
