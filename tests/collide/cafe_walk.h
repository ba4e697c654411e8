// cafe_walk: a recorded walk through the generated café, for the resolver's replay test and
// its benchmark.
//
// RecordCafeWalk(probe) walks a player frame by frame, as the game moves it (0.022 units a
// millisecond along its heading), with the game's chase camera behind it and kept 5 units
// off it, into the west wall, up the stairs onto the gallery, against its parapet and down
// again, along and into the counter, against the stage's ledge and up its steps, and into
// a corner, and records the inputs of every resolver call, the player's and then the
// camera's, in the game's order. The layers and PushKernel must hold the captured café.
// The walk advances with the pass-by-pass resolver, so the record does not depend on the
// code under test.
#pragma once

#include <cmath>
#include <vector>

#include "collide/_vec2d.h"
#include "collide/heightfield.h"
#include "tests/support/oracles/heightfield_oracle.h"
#include "game/camera.h"

struct TCollideCall {
    float x, groundZ, z, y;
    float probe, frameTime;
    bool camera;
};

inline std::vector<TCollideCall> RecordCafeWalk(float probe) {
    struct TLeg {
        float x, y;
        int frames;  // frames walked toward (x, y), stopping short of it
    };
    const TLeg legs[] = {
        {-140, 0, 400},  {-83, 25, 300},   {-83, 80, 300}, {-40, 90, 200},  {10, 85, 200},
        {10, 40, 150},   {-40, 90, 200},   {-83, 78, 200}, {-83, 28, 300},  {-70, 10, 100},
        {52, -40, 500},  {62, 22, 300},    {100, 0, 200},  {32, -60, 300},  {32, -100, 200},
        {-30, -90, 300}, {-32, -70, 100},  {85, 100, 600}, {0, 0, 400},
    };
    const float frameTimes[] = {16, 17, 15, 16, 33};
    const double roughPi = 3.14;  // the game's, for heading and camera alike
    const float stride = 0.022f;  // units per millisecond

    std::vector<TCollideCall> calls;
    float x = 0, y = 0, groundZ = 0, z = 0, angle = 0;
    cameraEye = TVec3{-15.0f, 0.0f, 10.0f};
    int frame = 0;
    for (const TLeg& leg : legs) {
        for (int i = 0; i < leg.frames; ++i, ++frame) {
            const float dx = leg.x - x, dy = leg.y - y;
            const float ms = frameTimes[frame % 5];
            if (std::sqrt(dx * dx + dy * dy) < stride * ms) break;
            angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / roughPi);
            const double r = angle * roughPi / 180.0;
            x = static_cast<float>(x + std::cos(r) * (stride * ms));
            y = static_cast<float>(y + std::sin(r) * (stride * ms));
            CameraFrameTime = ms;
            CollisionFrameTime = ms;
            ChaseCamera(x, y, groundZ, angle);
            TVec2 a = {x, y}, b = {cameraEye.x, cameraEye.y};
            SeparateCircles(a, b, 5.0f, 5.0f, 0, -1);
            cameraEye.x = b.x;
            cameraEye.y = b.y;
            calls.push_back(TCollideCall{x, groundZ, z, y, probe, ms, false});
            CollideHeightFieldPassByPass(PushKernel, x, groundZ, z, y, probe);
            float ground = groundZ, scratch = groundZ;
            calls.push_back(TCollideCall{cameraEye.x, ground, scratch, cameraEye.y, probe, ms, true});
            CollideHeightFieldPassByPass(PushKernel, cameraEye.x, ground, scratch, cameraEye.y, probe);
        }
    }
    return calls;
}
