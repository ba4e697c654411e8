// StrMan: words of a line by number. A word is a maximal run of characters none of which is
// in `delimiters` (byte compare); leading, trailing and repeated delimiters make no empty word.
#pragma once

#include <cstdint>
#include <string>

// Finds word n, counted from 1, and gives its 1-based start and its length; false (outputs
// untouched) when there is none or n is 0. With no delimiters a non-empty line is one word.
bool FindWord(const std::string& line, const std::string& delimiters, uint8_t n, int32_t& start, int32_t& length);

// Word n as a new string, or "" when FindWord finds none.
std::string GetWord(const std::string& line, const std::string& delimiters, uint8_t n);
