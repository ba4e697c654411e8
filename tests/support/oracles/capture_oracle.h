// capture_oracle: the start-up capture drawn the plain way, DrawModelForCapture of every
// face at every one of the 90 steps: the reference whose layers CaptureRoom's batched
// draw must equal bit for bit. Test-only.
#pragma once

struct TModel;

// The layers of the room between the levels CaptureRoom takes for it, through CaptureSteps,
// which sets the state the pictures need and puts back the caller's.
void CaptureRoomImmediate(const TModel& room);
