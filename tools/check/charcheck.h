// charcheck: the problems a character shows only when the program starts or plays it.
//
// CheckCharacter(file): a missing action 0, or one with fewer than 10 key frames (the
// program plays action 0 as 10 key frames whatever the file says: frame 0 the bind pose,
// 1 to 9 the cycle); nodes that carry vertex weights whose bind-pose world matrix (frame 0
// of action 0, built with the program's own transform math) is not the identity, which our
// skinning reproduces only in particular cases; and a figure whose height is far from the
// 14 units the room's scale is made for (its half is the step probe of ground following).
#pragma once

#include "tools/check/nftcheck.h"

constexpr int kCheckFrames = 10;

void CheckCharacter(TCheckedFile& file);
