/*
 * Sets the capture range from the room first, then passes CaptureSteps a callback that draws that
 * room.
 */
#include "tests/support/oracles/capture_oracle.h"

#include "collide/capture.h"
#include "model/render.h"

void CaptureRoomImmediate(const TModel& room) {
    SetCaptureRangeOf(room);
    CaptureSteps(
        [](const void* r) {
            DrawModelForCapture(*static_cast<const TModel*>(r));
            return true;
        },
        &room);
}
