// fastwords: the reals of a model line converted as the line is split, for the usual short
// numbers of the format; every word it does not take is left to TryStrToFloat, which gives
// the same float for the words it does take.
#pragma once

// The word that starts at p and ends at the first space or at end, converted as TryStrToFloat
// converts it, when the fast path takes it on its own: gives the word's end (end, or the
// space) and sets value; gives nullptr (value untouched) when the word must be converted the
// usual way, which judges it. Reads nothing outside [p, end).
const char* FastFloatWord(const char* p, const char* end, float& value);

// FastFloatWord on the words of a line in turn: from p (a word's start or a space before
// it) it passes over spaces and converts words as long as FastFloatWord takes each, at most
// count of them, into out. Gives how many it converted and moves p to the end of the last
// one, so that a word it did not take is still to come. Bytes from end up to readable
// (readable is end, or further into the same memory, such as a text file's slack) may be
// read to take eight digits at a time, but are no part of the line.
int FastFloatWords(const char*& p, const char* end, const char* readable, int count, float* out);
