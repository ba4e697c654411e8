// cliwords: what the importer's commands share in reading their command lines and in saying why
// an import stopped.
#pragma once

#include <string>

// Prints "keldorin-import: INPUT: WHY" on standard error; returns 1, the status of a failed import.
int ImportFailed(const std::string& input, const std::string& why);

// A whole word that is a finite number (C locale); false for anything else, "1e999" and "nan" included.
bool ReadNumberWord(const std::string& text, double& value);
