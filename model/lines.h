// lines: how a line of a model file becomes numbers and names, the rules both readers share.
// Tuned to the format: keywords are found by their initials, counts and vertex lines are
// converted where they stand in the file's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/fastwords.h"
#include "platform/numconv.h"
#include "platform/textfile.h"

// Passes over whole lines, counting them in lineNumber, as long as the first byte above code
// 32 of the line is none of `initials` (lines with no such byte included), and stops at the
// start of the first line whose first such byte is one of them, or at the end.
// Dropping CRs and trimming codes 0 to 32 at both ends keeps that first byte first, so a
// reader that only looks for lines equal to words starting with `initials` loses none.
void SkipLinesNotStartingWith(TTextFile& file, std::string_view initials);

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
inline std::string_view NextLine(TModelFile& in);

// The next line converted whole as an integer.
inline int32_t NextInt(TModelFile& in);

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
inline void NextReals(TModelFile& in, int first, int count, float* out);

// The next line's word 1 converted as an integer, then word 2 as a real: the same values and
// the same first failure as StrToInt(Word(words, 1)) and RealWord(words, 2) in turn.
void NextIntAndReal(TModelFile& in, int32_t& integer, float& real);

// Ends the program with "<path>, line <n>: <what>", or "<path>: <what>" for line 0.
[[noreturn]] void Malformed(const TModelFile& in, size_t line, const std::string& what);

// The readers take most of a file through the three below: kept here, so that they are
// inlined into the readers' loops.

inline std::string_view NextLine(TModelFile& in) {
    const std::string_view raw = TextNextLine(in.file, in.scratch);
    // A line of the file's own data may be read on into the data's slack; a copy may not.
    in.slack = raw.data() != nullptr && raw.data() != in.scratch.data() ? kTextSlack : 0;
    // Most lines have nothing to trim; the test for that is cheaper than the trimming loops.
    const bool plain = !raw.empty() && static_cast<unsigned char>(raw.front()) > 32 &&
                       static_cast<unsigned char>(raw.back()) > 32;
    in.line = plain ? raw : TrimView(raw);
    return in.line;
}

inline int32_t NextInt(TModelFile& in) {
    // The usual line, a minus at most and up to nine digits right before its LF (or the end of
    // the data), converted where it stands: what StrToInt gives it, without cutting it out and
    // trimming it first. Anything else goes the usual way.
    TTextFile& file = in.file;
    if (!file.carriageReturns && file.pos < file.size) {
        const char* const start = file.data.get() + file.pos;
        const char* const end = file.data.get() + file.size;
        const bool negative = *start == '-';
        const char* const digits = start + (negative ? 1 : 0);
        const char* p = digits;
        uint32_t value = 0;
        for (; p != end && p - digits < 9 && static_cast<unsigned>(*p - '0') < 10; ++p)
            value = value * 10 + static_cast<unsigned>(*p - '0');
        if (p != digits && (p == end || *p == '\n')) {
            ++file.lineNumber;
            file.pos = static_cast<size_t>(p - file.data.get()) + (p != end ? 1 : 0);
            in.slack = kTextSlack;
            in.line = std::string_view(start, static_cast<size_t>(p - start));
            return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
        }
    }
    return StrToInt(NextLine(in));
}

inline void NextReals(TModelFile& in, int first, int count, float* out) {
    const std::string_view line = NextLine(in);
    if (first == 1) {
        // The usual line: every word taken by the fast conversion, at once.
        const char* p = line.data();
        const char* const end = p + line.size();
        if (FastFloatWords(p, end, end + in.slack, count, out) == count) return;
    }
    RealWords(line, first, count, out, in.slack);
}
