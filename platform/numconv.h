// numconv: decimal text to numbers, with a decimal separator that ignores the locale.
//
// An integer is an optional sign and decimal digits that fit a signed 32-bit value. A real
// is an optional sign, digits with an optional fraction after the separator (digits on at
// least one side of it) and an optional exponent (e or E, optional sign, digits), rounded
// to the nearest 32-bit float; a value too large for a float is refused, one too small
// becomes the nearest float (0 or a denormal). No spaces, no hex, no "inf" or "nan".
// Nothing here reads the C locale. StrToInt and StrToFloat end the program through the
// fatal report ("EConvertError", "'<text>' is not a valid integer value" / "'<text>' is not
// a valid floating point value").
#pragma once

#include <cstdint>
#include <string>

// The separator the real conversions accept; the readers set it to '.' before reading.
extern char DecimalSeparator;

bool TryStrToInt(const std::string& text, int32_t& value);
bool TryStrToFloat(const std::string& text, float& value);
int32_t StrToInt(const std::string& text);
float StrToFloat(const std::string& text);
