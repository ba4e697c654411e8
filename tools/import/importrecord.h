// importrecord: import.txt, what an import found out about its file, for the checker and
// the preview: one "key value..." line per entry, keys lower-case, numbers in the C locale
// with nine significant digits (a 32-bit float reads back exactly). Readers ignore keys
// they do not know.
#pragma once

#include <string>
#include <vector>

struct TImportRecord {
    std::vector<std::string> lines;
};

void RecordText(TImportRecord& r, const std::string& key, const std::string& value);
void RecordNumbers(TImportRecord& r, const std::string& key, const std::vector<double>& values);
std::string RecordText(const TImportRecord& r);
std::string RecordNumber(double value);  // "%.9g", whatever the locale
