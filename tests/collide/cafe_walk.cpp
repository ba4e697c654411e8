#include "tests/collide/cafe_walk.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "game/camera.h"
#include "game/game.h"
#include "game/gameobj.h"
#include "shell/keys.h"
#include "tests/support/scene_setup.h"

namespace {

std::vector<TCollideCall>* recording = nullptr;

}  // namespace

// Where the linker sends every call of CollideHeightField: the call's inputs are kept while a
// walk is recorded, then the resolver itself runs.
extern "C" void __wrap__Z18CollideHeightFieldRK11TPushKernelRfS2_S2_S2_f(const TPushKernel& kernel, float& x,
                                                                          float& groundZ, float& z, float& y,
                                                                          float probeHeight) {
    if (recording != nullptr)
        recording->push_back(
            TCollideCall{x, groundZ, z, y, probeHeight, CollisionFrameTime, &x != &playerObj.x});
    CollideHeightFieldItself(kernel, x, groundZ, z, y, probeHeight);
}

const std::vector<TCollideCall>& RecordCafeWalk() {
    static std::vector<TCollideCall> calls;
    static bool recorded = false;
    if (recorded) return calls;
    struct TLeg {
        float x, y;
        int frames;  // frames walked toward (x, y), stopping short of it
    };
    const TLeg legs[] = {
        {-140, 0, 400},  {-83, 25, 300},  {-83, 80, 300}, {-40, 90, 200}, {10, 85, 200},
        {10, 40, 150},   {-40, 90, 200},  {-83, 78, 200}, {-83, 28, 300}, {-70, 10, 100},
        {52, -40, 500},  {62, 22, 300},   {100, 0, 200},  {32, -60, 300}, {32, -100, 200},
        {-30, -90, 300}, {-32, -70, 100}, {85, 100, 600}, {0, 0, 400},
    };
    const float frameTimes[] = {16, 17, 15, 16, 33};
    const double roughPi = 3.14;  // the game's: the heading set is the one it walks along
    const float stride = 0.022f;  // the game's walking speed, units per millisecond

    if (chdir(kRunDir.c_str()) != 0) std::abort();
    GameStartUp();
    static TKeyArray keys{};
    activeKeys = &keys;
    keys[38] = 1;  // the up arrow, held all the way
    recording = &calls;
    int frame = 0;
    for (const TLeg& leg : legs) {
        for (int i = 0; i < leg.frames; ++i, ++frame) {
            const float dx = leg.x - playerObj.x, dy = leg.y - playerObj.y;
            const float ms = frameTimes[frame % 5];
            if (std::sqrt(dx * dx + dy * dy) < stride * ms) break;
            playerObj.angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / roughPi);
            GameInput();
            GameUpdate(ms);
        }
    }
    recording = nullptr;
    activeKeys = nullptr;
    recorded = true;
    return calls;
}
