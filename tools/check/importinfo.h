// importinfo: what keldorin-import recorded about an import, read from the "import.txt"
// beside the model file: one "key value..." a line, numbers in the C locale, unknown keys
// skipped. A missing file is "not recorded", and the checks that need it are skipped.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct TImportInfo {
    bool recorded = false;
    std::string path;
    std::map<std::string, std::vector<std::string>> values;  // key -> the words after it
    std::map<std::string, size_t> lines;                      // key -> its line
};

TImportInfo ReadImportInfo(const std::string& dir);

// The key's first value as a number; false when it is absent or not a number.
bool ImportNumber(const TImportInfo& info, const std::string& key, double& value);
