// textfile: text files read by lines, and the path mapping for this system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
inline std::string_view TextNextLine(TTextFile& file, std::string& scratch);

// The next line as a string: in place (reusing the string's storage) or as a new one.
void TextReadLine(TTextFile& file, std::string& line);
std::string TextReadLine(TTextFile& file);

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
inline std::string_view TrimView(std::string_view line);

// Kept in this header so that readers, which take a line at a time, take the usual one
// (data without CRs) without a call.

// The first LF from p on (or end): sixteen bytes a step where the processor has SSE2 (the
// Windows build asks for it too), byte by byte elsewhere.
inline const char* TextFindLineFeed(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        if (lfs != 0) return p + __builtin_ctz(lfs);
        p += 16;
    }
#endif
    while (p != end && *p != '\n') ++p;
    return p;
}

// TextNextLine for data with CRs, and past the end.
std::string_view TextNextLineCarefully(TTextFile& file, std::string& scratch);

inline std::string_view TextNextLine(TTextFile& file, std::string& scratch) {
    if (file.carriageReturns || file.pos >= file.size) return TextNextLineCarefully(file, scratch);
    ++file.lineNumber;
    const char* const start = file.data.get() + file.pos;
    const char* const end = file.data.get() + file.size;
    const char* const p = TextFindLineFeed(start, end);
    const size_t length = static_cast<size_t>(p - start);
    file.pos += p != end ? length + 1 : length;
    return std::string_view(start, length);
}

inline std::string_view TrimView(std::string_view line) {
    size_t first = 0, last = line.size();
    while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
    return line.substr(first, last - first);
}
