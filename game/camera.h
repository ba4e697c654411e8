// camera: the smoothed chase camera.
//
// ChaseCamera(x, y, groundZ, angle) glides cameraEye toward the point 15 units behind the
// target along its heading (degrees, turned to radians with 3.14) and 10 above its ground,
// by the fraction 0.0009 * CameraFrameTime, and multiplies the current matrix by a look-at
// from the eye to (x, y, groundZ + 10) with z up. The caller loads the identity first.
#pragma once

#include "anim/transform.h"

extern TVec3 cameraEye;
extern float CameraFrameTime;

void ChaseCamera(float x, float y, float groundZ, float angle);
