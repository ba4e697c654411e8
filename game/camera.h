// camera: the smoothed chase camera.
#pragma once

#include "anim/transform.h"

// The eye in world units, z up; starts at the origin. ChaseCamera glides it, and the frame
// update moves its x and y afterwards (off the player, out of walls, back into the room).
extern TVec3 cameraEye;

// The frame time in ms (at most 100), written by the frame update before ChaseCamera.
extern float CameraFrameTime;

// Glides the eye toward the point 15 behind the target along its heading (degrees, turned
// into radians with 3.14) and 10 above its ground, by the fraction 0.0009 x CameraFrameTime,
// one component at a time; then multiplies the current matrix by a look-at from the eye to
// (x, y, groundZ + 10) with z up. The caller loads the identity first.
void ChaseCamera(float x, float y, float groundZ, float angle);

// The point the eye glides toward: 15 behind the target along its heading, 10 above its ground.
void WantedEye(float x, float y, float groundZ, float angle, float& wantedX, float& wantedY, float& wantedZ);
