// numconv: decimal text to numbers, with a decimal separator that ignores the locale.
// Nothing here reads the C locale.
#pragma once

#include <cstdint>
#include <string_view>

// The separator the real conversions accept; the readers set it to '.' before reading.
extern char DecimalSeparator;

// An optional sign and decimal digits that fit a signed 32-bit value; false (value
// untouched) for anything else.
bool TryStrToInt(std::string_view text, int32_t& value);

// An optional sign, digits with an optional fraction after the separator (digits on at
// least one side of it) and an optional exponent (e or E, optional sign, digits), rounded
// to the nearest 32-bit float, ties to even. A value too large for a float is refused, one
// too small becomes the nearest float (0 or a denormal). No spaces, no hex, no "inf" or
// "nan". False (value untouched) when refused.
bool TryStrToFloat(std::string_view text, float& value);

// As the Try forms, but a refused text ends the program through the fatal report
// ("EConvertError", "'<text>' is not a valid integer value" or "'<text>' is not a valid
// floating point value").
int32_t StrToInt(std::string_view text);
float StrToFloat(std::string_view text);
