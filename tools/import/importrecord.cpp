/*
 * Collects entries as ready-made lines and joins them, each with its newline, when the text is
 * wanted. Numbers and free text come in by separate functions, both ending in one push onto the
 * same list, so entries keep the order of the calls.
 */
#include "tools/import/importrecord.h"

#include <charconv>
#include <cmath>

std::string RecordNumber(double value) {
    // Both infinities and NaN become the one word nan, so a reader meets a single spelling.
    if (!std::isfinite(value)) return "nan";
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}

void RecordText(TImportRecord& r, const std::string& key, const std::string& value) {
    std::string v;
    for (char c : value) v += c == '\n' || c == '\r' ? ' ' : c;  // one entry, one line
    r.lines.push_back(key + " " + v);
}

void RecordNumbers(TImportRecord& r, const std::string& key, const std::vector<double>& values) {
    std::string line = key;
    for (double v : values) line += " " + RecordNumber(v);
    r.lines.push_back(line);
}

std::string RecordText(const TImportRecord& r) {
    std::string s;
    for (const std::string& l : r.lines) s += l + "\n";
    return s;
}
