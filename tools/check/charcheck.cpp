/*
 * Looks over a character model already read into a TCheckedFile and adds a problem for each fault
 * found; the model itself stays unchanged. The checks run in turn and share nothing but that file,
 * so an empty vertex list or a missing action ends one check and leaves the others to run. The
 * skin check does the most work: it rebuilds the node world matrices from key frame 0 and compares
 * those of weighted nodes with the identity.
 */
#include "tools/check/charcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anim/transform.h"

namespace {

constexpr float kHeight = 14;
constexpr float kRotationTolerance = 1e-4f;
constexpr float kTranslationTolerance = 1e-3f;

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

void Frames(TCheckedFile& f) {
    const TSkelAnim& anim = f.model.anim;
    if (anim.actions.empty()) {
        Report(f, 0, "no action: the program plays action 0, with " + std::to_string(kCheckFrames) + " key frames");
        return;
    }
    const int32_t frames = anim.actions[0].frameCount;
    if (frames < kCheckFrames)
        Report(f, f.frameCountLine[0],
               "action 0 has " + std::to_string(frames) + " key frames; the program plays it as " +
                   std::to_string(kCheckFrames) + " (frame 0 the bind pose, 1 to 9 the cycle) and fails at start-up");
}

// A bone bound at z = 7 without rotation has a world translation of 7, far above the tolerance, so
// weights on it are reported. A child skin node at z = -7 brings the sum back to 0 and passes.
void Skin(TCheckedFile& f) {
    const TSkelAnim& anim = f.model.anim;
    if (anim.actions.empty() || anim.actions[0].frames.empty()) return;
    const std::vector<TNodeState>& bind = anim.actions[0].frames[0].nodes;
    // Key frame 0 has no node states until a frame section fills it, and their number can differ
    // from the node list, so only indices present in both are used.
    const size_t n = std::min(bind.size(), anim.nodes.size());
    std::vector<TMatrix4> world(n);
    for (size_t k = 0; k < n; ++k) {
        TMatrix4 local{};
        EulerToMatrix(local, bind[k].rot);
        MatrixSetTranslation(local, bind[k].pos);
        const int32_t parent = anim.nodes[k].parent;
        // One forward pass is enough because a parent is used only when its matrix is already
        // built; a node without an earlier parent counts as a root.
        if (parent >= 0 && static_cast<size_t>(parent) < k) {
            world[k] = world[static_cast<size_t>(parent)];
            MatrixMultiply(world[k], local);
        } else {
            world[k] = local;
        }
    }
    std::vector<bool> weighted(n, false);
    for (const TVert& v : f.model.verts)
        for (const TWeight& w : v.weights)
            if (w.node >= 0 && static_cast<size_t>(w.node) < n) weighted[static_cast<size_t>(w.node)] = true;
    for (size_t k = 0; k < n; ++k) {
        if (!weighted[k]) continue;
        float rot = 0, move = 0;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) rot = std::max(rot, std::fabs(world[k].m[c * 4 + r] - (c == r ? 1.0f : 0.0f)));
        for (int r = 0; r < 3; ++r) move = std::max(move, std::fabs(world[k].m[12 + r]));
        if (rot <= kRotationTolerance && move <= kTranslationTolerance) continue;
        Report(f, f.nodeLine[k],
               "node " + anim.nodes[k].name + " carries vertex weights, but its bind-pose world matrix is not the "
               "identity (rotation off by " + Num(rot) + ", translation " + Num(move) +
               "): our skinning keeps one bind-space point per vertex and moves it wrongly where such nodes share "
               "a vertex; give each weighted node a child skin node whose local transform is the inverse of its "
               "bind-pose world matrix in every key frame, and weight the vertices to those (keldorin-import does)");
    }
}

void Size(TCheckedFile& f) {
    if (f.model.verts.empty()) return;
    float lo = f.model.verts[0].z, hi = lo;
    for (const TVert& v : f.model.verts) lo = std::min(lo, v.z), hi = std::max(hi, v.z);
    const float height = hi - lo;
    // With a design height of 14 this accepts 7 to 28 units, both ends included.
    if (height >= kHeight / 2 && height <= kHeight * 2) return;
    Report(f, 0, "the figure is " + Num(height) + " units tall, far from the " + Num(kHeight) +
                     " the room's scale is made for (steps of up to 5 are climbed, half the height is the step "
                     "probe); scale it, for example keldorin-import character INPUT OUTDIR --height 14");
}

}  // namespace

void CheckCharacter(TCheckedFile& f) {
    Frames(f);
    Skin(f);
    Size(f);
}
