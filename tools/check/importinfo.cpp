/*
 * Splits each line of a text file into a key and its words, and keeps the line number under the
 * same key, so a caller can read a value and name its place.
 */
#include "tools/check/importinfo.h"

#include <fstream>
#include <sstream>

#include "platform/numconv.h"

TImportInfo ReadImportInfo(const std::string& dir) {
    TImportInfo info;
    info.path = dir + "import.txt";
    std::ifstream in(info.path);
    if (!in) return info;
    info.recorded = true;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string key, word;
        if (!(words >> key)) continue;
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        // A repeated key replaces both entries, so words and line number stay a pair.
        info.values[key] = rest;
        info.lines[key] = number;
    }
    return info;
}

bool ImportNumber(const TImportInfo& info, const std::string& key, double& value) {
    auto it = info.values.find(key);
    float v = 0;
    if (it == info.values.end() || it->second.empty() || !TryStrToFloat(it->second[0], v)) return false;
    value = v;
    return true;
}
