#include "model/lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/fastwords.h"
#include "platform/fatal.h"
#include "platform/numconv.h"

namespace {

bool IsInitial(char c, std::string_view initials) {
    bool initial = false;
    for (char i : initials) initial = initial || c == i;
    return initial;
}

#if defined(__SSE2__)
unsigned CountBits16(unsigned bits) {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return (bits + (bits >> 8)) & 0x1Fu;
}
#endif

}  // namespace

void SkipLinesNotStartingWith(TTextFile& file, std::string_view initials) {
    const char* const data = file.data.get();
    const char* const end = data + file.size;
    const char* p = data + file.pos;
    size_t lineNumber = file.lineNumber;
#if defined(__SSE2__)
    // The initials as up to four lanes of bytes; a byte of 32 or less needs a closer look too.
    const bool wide = initials.size() <= 4;
    auto lane = [initials](size_t i) { return _mm_set1_epi8(initials.empty() ? ' ' : initials[std::min(i, initials.size() - 1)]); };
    const __m128i initial0 = lane(0), initial1 = lane(1), initial2 = lane(2), initial3 = lane(3);
    const __m128i lf = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' ');
#endif
    while (p < end) {
        // p is at the start of a line.
        const char* first = p;
        while (first < end && static_cast<unsigned char>(*first) <= 32 && *first != '\n') ++first;
        if (first < end && *first != '\n' && IsInitial(*first, initials)) break;
        const char* q = first;
#if defined(__SSE2__)
        // This line goes, and so do the lines after it that begin with a byte above 32 that is no
        // initial: sixteen bytes a step, each LF tested with the byte after it (the slack past
        // the end makes that byte readable; it is 0 there, so the end is looked at closely).
        bool closer = false;
        while (wide && end - q >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
            const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(next, space), next);
            const __m128i look = _mm_or_si128(
                _mm_or_si128(low, _mm_cmpeq_epi8(next, initial0)),
                _mm_or_si128(_mm_cmpeq_epi8(next, initial1), _mm_or_si128(_mm_cmpeq_epi8(next, initial2),
                                                                          _mm_cmpeq_epi8(next, initial3))));
            const __m128i lfs = _mm_cmpeq_epi8(bytes, lf);
            const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(lfs));
            const unsigned close = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lfs, look)));
            if (close != 0) {
                const unsigned at = static_cast<unsigned>(__builtin_ctz(close));
                lineNumber += CountBits16(ends & ((2u << at) - 1));
                p = q + at + 1;
                closer = true;
                break;
            }
            lineNumber += CountBits16(ends);
            q += 16;
        }
        if (closer) continue;
#endif
        const char* const lineFeed = TextFindLineFeed(q, end);
        p = lineFeed != end ? lineFeed + 1 : end;
        ++lineNumber;
    }
    file.pos = static_cast<size_t>(p - data);
    file.lineNumber = lineNumber;
}

void OpenModelFile(TModelFile& in, const std::string& dir, const std::string& fileName) {
    DecimalSeparator = '.';
    in.path = dir + fileName;
    int code = TextOpen(in.file, in.path);
    if (code != 0) RaiseFatal("EInOutError", InOutErrorText(code));
}

void SplitWords(std::string_view line, TWords& words) {
    words.count = 0;
    const size_t size = line.size();
    size_t i = 0;
    while (words.count < kMaxWords) {
        while (i < size && line[i] == ' ') ++i;
        if (i == size) break;
        size_t start = i;
        while (i < size && line[i] != ' ') ++i;
        words.word[words.count++] = line.substr(start, i - start);
    }
}

std::string_view Word(const TWords& words, int n) { return n >= 1 && n <= words.count ? words.word[n - 1] : std::string_view(); }

float RealWord(const TWords& words, int n) { return StrToFloat(Word(words, n)); }

void RealWords(std::string_view line, int first, int count, float* out, size_t slack) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int n = 1; n < first; ++n) {
        while (p != end && *p == ' ') ++p;
        while (p != end && *p != ' ') ++p;
    }
    int done = 0;
    while (done < count) {
        // Most words convert as they are found; the rest are found first and judged in full.
        done += FastFloatWords(p, end, end + slack, count - done, out + done);
        if (done == count) break;
        while (p != end && *p == ' ') ++p;
        if (p == end) break;
        const char* start = p;
        while (p != end && *p != ' ') ++p;
        out[done++] = StrToFloat(std::string_view(start, static_cast<size_t>(p - start)));
    }
    // A missing word converts as "", which ends the program as any bad number does.
    for (; done < count; ++done) out[done] = StrToFloat(std::string_view());
}


void NextIntAndReal(TModelFile& in, int32_t& integer, float& real) {
    const std::string_view line = NextLine(in);
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    size_t end = start;
    while (end < line.size() && line[end] != ' ') ++end;
    integer = StrToInt(line.substr(start, end - start));
    // Word 2 of the line is word 1 of what follows word 1.
    RealWords(line.substr(end), 1, 1, &real, in.slack);
}

void Malformed(const TModelFile& in, size_t line, const std::string& what) {
    std::string where = line == 0 ? in.path : in.path + ", line " + std::to_string(line);
    RaiseFatal("EInOutError", where + ": " + what);
}
