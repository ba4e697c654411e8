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
// "nan". False (value untouched) when refused. The usual short numbers are converted
// exactly by a fast path; the rest have their grammar checked on its own and go to
// std::from_chars, with the same result (docs/why-identical.md).
bool TryStrToFloat(std::string_view text, float& value);

// The word that starts at p and ends at the first space or at end, converted as TryStrToFloat
// converts it, when the fast path takes it on its own: gives the word's end (end, or the
// space) and sets value; gives nullptr (value untouched) when the word must be converted the
// usual way, which judges it. Reads nothing outside [p, end). For readers that convert words
// as they split a line, without finding each word's end first.
const char* FastFloatWord(const char* p, const char* end, float& value);

// FastFloatWord on the words of a line in turn: from p (a word's start or a space before
// it) it passes over spaces and converts words as long as FastFloatWord takes each, at most
// count of them, into out. Gives how many it converted and moves p to the end of the last
// one, so that a word it did not take is still to come. Bytes from end up to readable
// (readable is end, or further into the same memory) may be read to take eight at a time,
// but are no part of the line.
int FastFloatWords(const char*& p, const char* end, const char* readable, int count, float* out);

// As the Try forms, but a refused text ends the program through the fatal report
// ("EConvertError", "'<text>' is not a valid integer value" or "'<text>' is not a valid
// floating point value").
int32_t StrToInt(std::string_view text);
float StrToFloat(std::string_view text);
