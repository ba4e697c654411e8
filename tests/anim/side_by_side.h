// side_by_side: AnimateModel and AnimateModelPlain on two copies of one model, compared bit
// for bit after every call: every node's position, rotation and all sixteen elements of
// its local and world matrix, every drawn vertex's x, y, z, and the playback state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "anim/player.h"
#include "model/render.h"
#include "tests/support/oracles/anim_oracles.h"

inline uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Empty when both models hold the same bits; otherwise the first difference.
inline std::string FirstDifference(const TModel& a, const TModel& b) {
    const TSkelAnim &x = a.anim, &y = b.anim;
    if (x.prevAction != y.prevAction || x.curAction != y.curAction || x.prevFrame != y.prevFrame ||
        x.nextFrame != y.nextFrame || Bits(x.t) != Bits(y.t))
        return "playback state";
    if (x.pose.size() != y.pose.size() || a.verts.size() != b.verts.size()) return "list sizes";
    for (size_t i = 0; i < x.pose.size(); ++i) {
        const TNodeState &p = x.pose[i], &q = y.pose[i];
        const float fp[] = {p.pos.x, p.pos.y, p.pos.z, p.quat.x, p.quat.y, p.quat.z, p.quat.w};
        const float fq[] = {q.pos.x, q.pos.y, q.pos.z, q.quat.x, q.quat.y, q.quat.z, q.quat.w};
        for (int j = 0; j < 7; ++j)
            if (Bits(fp[j]) != Bits(fq[j])) return "node " + std::to_string(i) + (j < 3 ? " position" : " rotation");
        for (int e = 0; e < 16; ++e) {
            if (Bits(p.local[e]) != Bits(q.local[e])) return "node " + std::to_string(i) + " local " + std::to_string(e);
            if (Bits(p.world[e]) != Bits(q.world[e])) return "node " + std::to_string(i) + " world " + std::to_string(e);
        }
    }
    for (size_t k = 0; k < a.verts.size(); ++k) {
        const TVert &u = a.verts[k], &v = b.verts[k];
        if (Bits(u.x) != Bits(v.x) || Bits(u.y) != Bits(v.y) || Bits(u.z) != Bits(v.z))
            return "vertex " + std::to_string(k);
    }
    return "";
}

// Plays `calls` calls on a fast and a plain copy, with the frame time of call i from
// frameTime(i), and `between(model, i)` applied to both copies before call i.
inline void ExpectSameOverCalls(const TModel& start, int calls, const std::function<float(int)>& frameTime,
                         const std::function<void(TModel&, int)>& between = nullptr) {
    TModel fast = start, plain = start;
    for (int i = 0; i < calls; ++i) {
        if (between) {
            between(fast, i);
            between(plain, i);
        }
        AnimFrameTime = frameTime(i);
        AnimateModel(fast, 0);
        AnimateModelPlain(plain, 0);
        const std::string diff = FirstDifference(fast, plain);
        ASSERT_EQ("", diff) << "after call " << i << " (t = " << plain.anim.t << ")";
    }
}

inline float RandomFrameTime(int i) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    h ^= h >> 13;
    return static_cast<float>(h % 120001u) / 1000.0f;  // 0 to 120 ms
}
