// view: the perspective of the main view, set by the window for its client size and by the
// start-up for the fixed 640 x 480 once the capture is done.
#pragma once

#include <cstdint>

// A vertical field of view of 90 degrees, the aspect width / height, near 1, far 1000, and
// the viewport (0, 0, width, height). Leaves the modelview matrix current and unchanged. A
// zero height gives an infinite (or NaN) aspect: exceptions are masked, and the next non-zero
// size brings the picture back.
void SetViewProjection(int32_t width, int32_t height);
