/*
 * Prints failure messages and parses numbers for command-line tools.
 */
#include "tools/import/cliwords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int ImportFailed(const std::string& input, const std::string& why) {
    std::fprintf(stderr, "keldorin-import: %s: %s\n", input.c_str(), why.c_str());
    return 1;
}

bool ReadNumberWord(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // "12x" stops at the x and fails, though value already holds 12.
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}
