// texcheck: the textures a model names, judged by the rules of the program's BMP reader.
//
// CheckTextures(file) looks at every distinct texture name, at the line of its first face:
// a file that is missing, or one the reader refuses (not a BMP at all, such as a PNG
// renamed to .bmp; an information header other than 40 bytes; compression; a depth other
// than 24 bits; a width whose rows need padding; a size not above 0; pixel data cut short).
// Each problem comes with the ImageMagick command that makes a usable file: BMP3 writes
// the 40-byte header and 24 bits, and -resize to a width that is a multiple of 4.
#pragma once

#include "tools/check/nftcheck.h"

void CheckTextures(TCheckedFile& file);
