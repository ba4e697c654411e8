// numconv: decimal text to numbers with '.' as the separator, whatever the locale.
//
// An integer is an optional sign and decimal digits that fit a signed 32-bit value. A real
// is an optional sign, digits with an optional '.' fraction and an optional exponent,
// rounded to the nearest 32-bit float. No spaces, no hex, no "inf" or "nan".
// StrToInt and StrToFloat end the program through the fatal report ("EConvertError",
// "'<text>' is not a valid integer value" / "... floating point value").
#pragma once

#include <cstdint>
#include <string>

// The separator the conversions accept; the readers set it to '.' before reading.
extern char DecimalSeparator;

bool TryStrToInt(const std::string& text, int32_t& value);
bool TryStrToFloat(const std::string& text, float& value);
int32_t StrToInt(const std::string& text);
float StrToFloat(const std::string& text);
