// camera_catchup: a chase camera that was left behind is brought back to the player.
//
// The camera's push-out can hold it where it is while the player walks away: pressed against
// furniture that stands between it and the point it glides to (a stool, the counter's end),
// or on the stage, whose edge the player's layer takes for a wall. A camera farther than 30
// units from its wanted point (15 behind the player) for longer than 2 s is moved to a free
// spot in the room on the line from the player to that point, the nearest to the point that
// is free. Every other frame is left exactly as it was: a camera that follows, even one that
// lags far behind for a moment, never notices this.
#pragma once

#include <cstdint>

// Whether anything at all was captured under (x, y): inside the room.
bool InRoom(float x, float y);

// After the frame's push-outs, with the frame's time in ms: counts the time the camera has
// been far from its wanted point and, past the limit, moves its x and y (its height glides
// on). The count starts again whenever the camera is near enough, and after a move.
void CatchUpLostCamera(float frameTime);

// Frames in which the camera was moved back to the player; tests read it.
extern int32_t CameraCaughtUp;
