// gifwrite: pictures of one size as a looping animated GIF (giflib).
//
// EncodeGif(frames, delay, bytes): every frame in one palette of 256 colours chosen by
// giflib's median cut over frames spread across the walk, each pixel its nearest entry (no
// dithering, so what stands still stays still), each frame shown for `delay` hundredths of
// a second, looping for ever. False when the frames are empty or differ in size.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/canvas.h"

bool EncodeGif(const std::vector<TCanvas>& frames, int delay, std::string& bytes);
