// values: prints the bits of results that the modules compute from fixed inputs, one per line.
//
// The Linux and the 32-bit Windows builds of this program print the same lines when both
// compute the same values; scripts/windows.sh runs both and compares them, and every Linux
// build, whatever -march it adds, prints values_linux.txt (regenerate that file only when the
// computation itself changes on purpose). The inputs are
// made from integers by a fixed generator, so they are the same bits on both systems.
// Covered: the rotation and matrix math, the skinned poses of a large character, the
// decimal conversion, the push kernel, circle separation and ground following against a
// made-up height field.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/player.h"
#include "anim/transform.h"
#include "collide/_vec2d.h"
#include "collide/capture.h"
#include "collide/heightfield.h"
#include "collide/stepshift.h"
#include "platform/numconv.h"
#include "tests/anim/large_character.h"

namespace {

uint32_t seed = 12345u;

uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;  // 24 bits
}

// A float in [lo, hi) made exactly from 24 random bits.
float Uniform(float lo, float hi) {
    const float unit = static_cast<float>(Next()) / 16777216.0f;
    return lo + (hi - lo) * unit;
}

void Put(const char* label, int index, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::printf("%s %d %08" PRIX32 "\n", label, index, bits);
}

void PutQuat(const char* label, int index, const TQuat& q) {
    Put(label, index * 4, q.x);
    Put(label, index * 4 + 1, q.y);
    Put(label, index * 4 + 2, q.z);
    Put(label, index * 4 + 3, q.w);
}

void PutMatrix(const char* label, int index, const TMatrix4& m) {
    for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) Put(label, index * 16 + e, m[e]);
}

void Transforms() {
    for (int i = 0; i < 500; ++i) {
        const TVec3 a = {Uniform(-4, 4), Uniform(-4, 4), Uniform(-4, 4)};
        const TVec3 b = {Uniform(-4, 4), Uniform(-4, 4), Uniform(-4, 4)};
        TQuat qa, qb, mid;
        EulerToQuat(qa, a);
        EulerToQuat(qb, b);
        PutQuat("quat", i, qa);
        QuatSlerp(mid, qa, qb, Uniform(0, 1));
        PutQuat("slerp", i, mid);
        TMatrix4 m{}, n{};
        QuatToMatrix(m, mid);
        PutMatrix("quatmatrix", i, m);
        EulerToMatrix(n, b);
        MatrixSetTranslation(n, {Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50)});
        PutMatrix("eulermatrix", i, n);
        MatrixMultiply(m, n);
        PutMatrix("product", i, m);
        TVec3 v = {Uniform(-20, 20), Uniform(-20, 20), Uniform(-20, 20)};
        VectorInverseTranslate(n, v);
        VectorInverseRotate(n, v);
        Put("inverse", i * 3, v.x);
        Put("inverse", i * 3 + 1, v.y);
        Put("inverse", i * 3 + 2, v.z);
    }
}

// The player on a character of 110 nodes and 3,949 weights, over frames of all lengths:
// every node's pose and both of its matrices, whole, and every drawn vertex.
void SkinnedPoses() {
    TModel character = BuildLargeCharacter();
    int shown = 0;
    for (int call = 0; call < 48; ++call) {
        AnimFrameTime = Uniform(0, 100);
        AnimateModel(character, 0);
        if (call % 8 != 7) continue;
        Put("poset", shown, character.anim.t);
        for (const TNodeState& s : character.anim.pose) {
            const int i = static_cast<int>(&s - character.anim.pose.data()) + shown * kLargeNodes;
            Put("posepos", i * 3, s.pos.x);
            Put("posepos", i * 3 + 1, s.pos.y);
            Put("posepos", i * 3 + 2, s.pos.z);
            PutQuat("posequat", i, s.quat);
            for (int e = 0; e < 16; ++e) {
                Put("poselocal", i * 16 + e, s.local[e]);
                Put("poseworld", i * 16 + e, s.world[e]);
            }
        }
        for (const TVert& v : character.verts) {
            const int k = static_cast<int>(&v - character.verts.data()) + shown * kLargeVerts;
            Put("skinned", k * 3, v.x);
            Put("skinned", k * 3 + 1, v.y);
            Put("skinned", k * 3 + 2, v.z);
        }
        ++shown;
    }
}

void Conversions() {
    DecimalSeparator = '.';
    for (int i = 0; i < 2000; ++i) {
        char text[64];
        const int exponent = static_cast<int>(Next() % 80) - 40;
        std::snprintf(text, sizeof text, "%s%u.%07ue%d", (Next() & 1) ? "-" : "", Next() % 100000u,
                      Next() % 10000000u, exponent);
        float value = 0;
        if (TryStrToFloat(text, value)) Put("strtofloat", i, value);
        else std::printf("strtofloat %d refused\n", i);
    }
}

void Kernel() {
    static TPushKernel kernel;
    BuildPushKernel(kernel, 16);
    for (int r = 0; r < kKernelSize; ++r)
        for (int c = 0; c < kKernelSize; ++c) {
            const TPushCell& cell = kernel.cells[r][c];
            const int i = r * kKernelSize + c;
            std::printf("kernelactive %d %d\n", i, cell.active);
            if (!cell.active) continue;
            Put("kerneldist", i, cell.dist);
            Put("kerneldx", i, cell.dx);
            Put("kerneldy", i, cell.dy);
        }
}

void Circles() {
    for (int i = 0; i < 1000; ++i) {
        TVec2 a = {Uniform(-10, 10), Uniform(-10, 10)};
        TVec2 b = {Uniform(-10, 10), Uniform(-10, 10)};
        const bool hit = SeparateCircles(a, b, 5, 5, -1, -1);
        std::printf("circlehit %d %d\n", i, hit ? 1 : 0);
        Put("circlea", i * 2, a.x);
        Put("circlea", i * 2 + 1, a.y);
        Put("circleb", i * 2, b.x);
        Put("circleb", i * 2 + 1, b.y);
    }
}

// A floor at two heights with a raised block and a wall, the same in every layer.
void GroundFollowing() {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        THeightLayer& l = HeightLayers[layer];
        l.level = 10.0f + 10.0f * static_cast<float>(layer);
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) {
                float ground = r < 400 ? 0.0f : 2.0f;
                if (r > 300 && r < 340 && c > 300 && c < 340) ground = 4.0f;
                if (c > 500 && c < 510) ground = 60.0f;
                const float d = (l.level - ground) / 999.0f;
                l.depth[r * kGridSize + c] = d < 0 ? 0 : (d > 1 ? 1 : d);
            }
    }
    static TPushKernel kernel;
    BuildPushKernel(kernel, 16);
    for (int i = 0; i < 1000; ++i) {
        float x = Uniform(-160, 160), y = Uniform(-160, 160);
        float groundZ = Uniform(0, 5), z = Uniform(0, 5);
        CollisionFrameTime = Uniform(0, 100);
        CollideHeightField(kernel, x, groundZ, z, y, 3.0f);
        Put("groundx", i, x);
        Put("groundy", i, y);
        Put("groundlevel", i, groundZ);
        Put("groundz", i, z);
        std::printf("groundpasses %d %d\n", i, static_cast<int>(CollidePasses));
    }
}

// Many passes of push steps taken at once where they shift by a fixed amount, and one by
// one where they do not: both must land on the same floats on both systems.
void StepShifts() {
    for (int i = 0; i < 1000; ++i) {
        const float v = Uniform(-160, 160);
        double steps[8];
        const int n = 1 + i % 8;
        for (int k = 0; k < n; ++k) steps[k] = static_cast<double>(Uniform(-2.1f, 2.1f)) / 40;
        TStepShift shift{};
        const bool found = FindStepShift(v, steps, n, shift);
        std::printf("shiftfound %d %d\n", i, found ? 1 : 0);
        float w = v;
        for (int pass = 0; pass < 50; ++pass) {
            if (found && v + pass * shift.perPass >= shift.low && v + pass * shift.perPass <= shift.high)
                w = static_cast<float>(v + (pass + 1) * shift.perPass);
            else
                for (int k = 0; k < n; ++k) w = static_cast<float>(w + steps[k]);
        }
        Put("shifted", i, w);
    }
}

}  // namespace

int main() {
    Transforms();
    Conversions();
    Kernel();
    Circles();
    GroundFollowing();
    StepShifts();
    SkinnedPoses();
    return 0;
}
