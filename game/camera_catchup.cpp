#include "game/camera_catchup.h"

#include <cmath>

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "game/camera.h"
#include "game/gameobj.h"

int32_t CameraCaughtUp = 0;

static const double kLostDistance = 30.0;  // twice the distance behind; a walk lags ~24.4
static const float kLostMs = 2000.0f;
// Where on the line from the player to the wanted point a free spot is looked for, nearest
// to the point first; the nearest is still outside the 10 units that the separation keeps.
static const double kSpots[] = {1.0, 0.9, 0.8, 0.7};

static float lostMs = 0.0f;

bool InRoom(float x, float y) {
    // Nothing is drawn outside the room's walls, so there no layer holds a surface; inside
    // every spot has one at some height (a single layer can see nothing where all it has below
    // is out of its reach: the top of the stairs, seen from the floor's layer).
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        float depth = 1.0f;
        if (LayerSample(layer, x, y, depth) && depth < 1.0f) return true;
    }
    return false;
}

// A spot in the room where the camera's push-out, on the player's layer, would not move it.
static bool FreeSpot(float x, float y) {
    if (!InRoom(x, y)) return false;
    float px = x, py = y, ground = playerObj.groundZ, z = ground;
    const int32_t passes = CollidePasses;  // the frame's own count stays what it was
    CollideHeightField(PushKernel, px, ground, z, py, playerObj.model.height);
    CollidePasses = passes;
    return px == x && py == y;
}

void CatchUpLostCamera(float frameTime) {
    float wantedX, wantedY, wantedZ;
    WantedEye(playerObj.x, playerObj.y, playerObj.groundZ, playerObj.angle, wantedX, wantedY, wantedZ);
    if (std::hypot(cameraEye.x - wantedX, cameraEye.y - wantedY) <= kLostDistance) {
        lostMs = 0.0f;
        return;
    }
    lostMs += frameTime;
    if (lostMs <= kLostMs) return;
    for (double along : kSpots) {
        const float x = static_cast<float>(playerObj.x + (wantedX - playerObj.x) * along);
        const float y = static_cast<float>(playerObj.y + (wantedY - playerObj.y) * along);
        if (!FreeSpot(x, y)) continue;
        cameraEye.x = x;
        cameraEye.y = y;
        lostMs = 0.0f;
        ++CameraCaughtUp;
        return;
    }
}
