/*
 * Finds a word in one pass from the left, stopping at the end of the wanted one; FindWord picks
 * the delimiter test that the shared scan runs with, and GetWord cuts the text out at the position
 * found.
 */
#include "model/_StrMan.h"

namespace {

template <typename IsDelimiter>
bool ScanWords(const std::string& line, uint8_t n, int32_t& start, int32_t& length, IsDelimiter isDelimiter) {
    unsigned count = 0;
    bool insideWord = false;
    const size_t size = line.size();
    for (size_t i = 0; i < size; ++i) {
        bool delimiter = isDelimiter(line[i]);
        if (insideWord) {
            if (delimiter) insideWord = false;
            continue;
        }
        if (delimiter) continue;
        // The count rises only at a word's first character: in "a  bc" with n = 2 it reaches 2 at
        // i = 3, end stops at 5, and the result is start 4, length 2.
        if (++count == n) {
            size_t end = i;
            while (end < size && !isDelimiter(line[end])) ++end;
            start = static_cast<int32_t>(i + 1);
            length = static_cast<int32_t>(end - i);
            return true;
        }
        insideWord = true;
    }
    return false;
}

}  // namespace

bool FindWord(const std::string& line, const std::string& delimiters, uint8_t n, int32_t& start, int32_t& length) {
    if (delimiters.empty()) {
        if (n != 1 || line.empty()) return false;
        start = 1;
        length = static_cast<int32_t>(line.size());
        return true;
    }
    if (n == 0) return false;
    // The readers always split on one space; test that without a table.
    if (delimiters.size() == 1) return ScanWords(line, n, start, length, [d = delimiters[0]](char c) { return c == d; });
    bool isDelimiter[256] = {};
    // Where char is signed, a byte above 127 is negative and would index before the table without
    // the cast.
    for (char c : delimiters) isDelimiter[static_cast<unsigned char>(c)] = true;
    return ScanWords(line, n, start, length,
                     [&isDelimiter](char c) { return isDelimiter[static_cast<unsigned char>(c)]; });
}

std::string GetWord(const std::string& line, const std::string& delimiters, uint8_t n) {
    int32_t start = 0, length = 0;
    if (!FindWord(line, delimiters, n, start, length)) return std::string();
    // A successful find gives a start of at least 1, so the subtraction cannot wrap.
    return line.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}
