#include "game/camera.h"

#include <cmath>

#include "model/opengl.h"

TVec3 cameraEye = {0.0f, 0.0f, 0.0f};
float CameraFrameTime = 0.0f;

static const double kBehind = 15.0;
static const double kAbove = 10.0;
static const double kSmoothing = 0.0009;  // per millisecond of frame time
static const double kRoughPi = 3.14;      // walking and camera share this, so they agree

void WantedEye(float x, float y, float groundZ, float angle, float& wantedX, float& wantedY, float& wantedZ) {
    const double r = angle * kRoughPi / 180.0;
    wantedX = static_cast<float>(x - std::cos(r) * kBehind);
    wantedY = static_cast<float>(y - std::sin(r) * kBehind);
    wantedZ = static_cast<float>(groundZ + kAbove);
}

void ChaseCamera(float x, float y, float groundZ, float angle) {
    float wantedX, wantedY, wantedZ;
    WantedEye(x, y, groundZ, angle, wantedX, wantedY, wantedZ);
    const double k = kSmoothing * CameraFrameTime;

    // One component at a time, each kept as a float, so the glide is the same every run.
    cameraEye.x = static_cast<float>(cameraEye.x + (wantedX - cameraEye.x) * k);
    cameraEye.y = static_cast<float>(cameraEye.y + (wantedY - cameraEye.y) * k);
    cameraEye.z = static_cast<float>(cameraEye.z + (wantedZ - cameraEye.z) * k);

    // The look-at point sits at the wanted eye's height: a settled view is level. On the
    // very first frame it lies straight above the eye; GLU copes with that degenerate view.
    gluLookAt(cameraEye.x, cameraEye.y, cameraEye.z, x, y, wantedZ, 0.0, 0.0, 1.0);
}
