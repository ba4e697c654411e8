#include "tools/check/charcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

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

std::vector<TMatrix4> WorldMatrices(const TSkelAnim& anim, size_t frame);

void Skin(TCheckedFile& f) {
    const TSkelAnim& anim = f.model.anim;
    if (anim.actions.empty() || anim.actions[0].frames.empty()) return;
    const std::vector<TMatrix4> world = WorldMatrices(anim, 0);
    const size_t n = world.size();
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

// Every node's world matrix in key frame `frame` of action 0, built with the program's own
// transform math; nodes whose parent does not come first are taken as roots.
std::vector<TMatrix4> WorldMatrices(const TSkelAnim& anim, size_t frame) {
    const std::vector<TNodeState>& nodes = anim.actions[0].frames[frame].nodes;
    const size_t n = std::min(nodes.size(), anim.nodes.size());
    std::vector<TMatrix4> world(n);
    for (size_t k = 0; k < n; ++k) {
        TMatrix4 local{};
        EulerToMatrix(local, nodes[k].rot);
        MatrixSetTranslation(local, nodes[k].pos);
        const int32_t parent = anim.nodes[k].parent;
        if (parent >= 0 && static_cast<size_t>(parent) < k) {
            world[k] = world[static_cast<size_t>(parent)];
            MatrixMultiply(world[k], local);
        } else {
            world[k] = local;
        }
    }
    return world;
}

// The figure in the bind pose and in the nine walk frames, skinned as the player skins it:
// one bind-space point per vertex (each weight's node seen from frame 0), carried out again
// by every weight's node of the frame.
struct TWalk {
    std::vector<std::vector<TVec3>> frames;  // [0] the loaded vertices, [k] walk frame k
    float minZ = 0, height = 0;
};

bool PoseWalk(const TCheckedFile& f, TWalk& walk) {
    const TSkelAnim& anim = f.model.anim;
    if (anim.actions.empty() || anim.actions[0].frames.size() < static_cast<size_t>(kCheckFrames) ||
        f.model.verts.empty())
        return false;
    const std::vector<TMatrix4> bind = WorldMatrices(anim, 0);
    std::vector<TVec3> base(f.model.verts.size());
    bool weighted = false;
    walk.frames.assign(kCheckFrames, std::vector<TVec3>(f.model.verts.size()));
    for (size_t i = 0; i < f.model.verts.size(); ++i) {
        const TVert& v = f.model.verts[i];
        walk.frames[0][i] = {v.x, v.y, v.z};
        TVec3 sum{0, 0, 0};
        for (const TWeight& w : v.weights) {
            if (w.node < 0 || static_cast<size_t>(w.node) >= bind.size()) return false;
            TVec3 p{v.x, v.y, v.z};
            VectorInverseTranslate(bind[static_cast<size_t>(w.node)], p);
            VectorInverseRotate(bind[static_cast<size_t>(w.node)], p);
            sum.x += w.weight * p.x, sum.y += w.weight * p.y, sum.z += w.weight * p.z;
            weighted = true;
        }
        base[i] = sum;
    }
    if (!weighted) return false;
    for (size_t k = 1; k < static_cast<size_t>(kCheckFrames); ++k) {
        const std::vector<TMatrix4> world = WorldMatrices(anim, k);
        for (size_t i = 0; i < f.model.verts.size(); ++i) {
            TVec3 sum{0, 0, 0};
            for (const TWeight& w : f.model.verts[i].weights) {
                if (static_cast<size_t>(w.node) >= world.size()) return false;
                TVec3 p{};
                MatrixTransformPoint(base[i], world[static_cast<size_t>(w.node)], p);
                sum.x += w.weight * p.x, sum.y += w.weight * p.y, sum.z += w.weight * p.z;
            }
            walk.frames[k][i] = sum;
        }
    }
    // The figure's size: its longest extent, which is its height when it stands as it should.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const TVec3& v : walk.frames[0]) {
        const float c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    }
    walk.minZ = lo[2];
    walk.height = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    return walk.height > 1e-6f;
}

TVec3 Centre(const std::vector<TVec3>& vs) {
    double x = 0, y = 0, z = 0;
    for (const TVec3& v : vs) x += v.x, y += v.y, z += v.z;
    const double n = static_cast<double>(vs.size());
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)};
}

const char* AxisName(int axis, double sign) {
    static const char* names[] = {"-x", "+x", "-y", "+y", "-z", "+z"};
    return names[2 * axis + (sign > 0 ? 1 : 0)];
}

// Which way is up and which is forward, from how the walk moves: the feet swing more than
// anything else (so they show where the bottom is), and a foot swings forward raised and
// moves back on the ground (so the feet show where the front is). The program stands a figure with z up
// and walks it toward -y.
void Orientation(TCheckedFile& f, const TWalk& walk) {
    const std::vector<TVec3>& bind = walk.frames[0];
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const TVec3& v : bind) {
        const float c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    }
    const float ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    const int longest = ext[0] >= ext[1] ? 0 : 1;
    const size_t line = f.frameLine.empty() ? 0 : f.frameLine[0];
    // How far each vertex swings about the figure's middle over the cycle.
    const size_t n = bind.size();
    std::vector<TVec3> centres;
    for (int k = 1; k < kCheckFrames; ++k) centres.push_back(Centre(walk.frames[static_cast<size_t>(k)]));
    std::vector<std::pair<float, size_t>> swing(n);
    for (size_t i = 0; i < n; ++i) {
        float most = 0;
        for (int a = 1; a < kCheckFrames; ++a)
            for (int b = a + 1; b < kCheckFrames; ++b) {
                const TVec3& p = walk.frames[static_cast<size_t>(a)][i];
                const TVec3& q = walk.frames[static_cast<size_t>(b)][i];
                const TVec3& cp = centres[static_cast<size_t>(a - 1)];
                const TVec3& cq = centres[static_cast<size_t>(b - 1)];
                most = std::max(most, std::hypot(p.x - cp.x - q.x + cq.x, p.y - cp.y - q.y + cq.y, p.z - cp.z - q.z + cq.z));
            }
        swing[i] = {most, i};
    }
    std::sort(swing.begin(), swing.end(), std::greater<>());
    const bool moves = swing[0].first >= 0.02f * walk.height;  // a cycle that hardly moves shows no feet
    double swingHeight = 0;
    if (moves) {
        const size_t top = std::max<size_t>(1, n / 20);
        double z = 0;
        for (size_t j = 0; j < top; ++j) z += bind[swing[j].second].z;
        swingHeight = (z / static_cast<double>(top) - walk.minZ) / std::max(ext[2], 1e-6f);
    }
    // A four-legged walker is longer than tall too, but not three times as long.
    if (ext[2] < 0.35f * ext[longest]) {
        Report(f, line,
               "the figure lies on its side: it is " + Num(ext[longest]) + " units along " + (longest ? "y" : "x") +
                   " but only " + Num(ext[2]) + " along z; the program stands figures with z up; import it again with keldorin-import character INPUT "
                   "OUTDIR --up AXIS, naming the source file's own axis that runs from the feet to the head");
        return;
    }
    if (!moves) return;
    if (swingHeight > 0.6) {
        Report(f, line,
               "the figure stands on its head: what swings most in the walk lies " + Num(100 * swingHeight) +
                   "% of the way up, and in a walk that is the feet; import it again with keldorin-import "
                   "character INPUT OUTDIR --up AXIS, naming the source's axis from the feet to the head (the "
                   "other sign of the one used)");
        return;
    }
    // The legs: a foot swings forward raised and moves back on the ground, so over the cycle the
    // motion of the figure's lower part, weighted by how high each point is over the frame's
    // lowest, points forward (a toe that dips at push-off weighs nothing).
    double fx = 0, fy = 0, weight = 0;
    const float legTop = walk.minZ + 0.35f * ext[2];
    for (int k = 1; k < kCheckFrames; ++k) {
        const int next = k == kCheckFrames - 1 ? 1 : k + 1;
        const std::vector<TVec3>& a = walk.frames[static_cast<size_t>(k)];
        const std::vector<TVec3>& b = walk.frames[static_cast<size_t>(next)];
        const TVec3& ca = centres[static_cast<size_t>(k - 1)];
        const TVec3& cb = centres[static_cast<size_t>(next - 1)];
        float lowest = 1e30f;
        for (const TVec3& v : a) lowest = std::min(lowest, v.z);
        for (size_t i = 0; i < n; ++i) {
            if (bind[i].z > legTop) continue;
            const double w = a[i].z - lowest;
            fx += w * ((b[i].x - a[i].x) - (cb.x - ca.x));
            fy += w * ((b[i].y - a[i].y) - (cb.y - ca.y));
            weight += w;
        }
    }
    if (weight <= 0) return;
    fx /= weight, fy /= weight;
    const double length = std::hypot(fx, fy);
    if (length < 0.002 * walk.height) return;
    fx /= length, fy /= length;
    if (fy < -0.7) return;  // toward -y, as the program walks it
    const int axis = std::fabs(fx) > std::fabs(fy) ? 0 : 1;
    Report(f, line,
           std::string("the figure walks ") + (axis == 1 ? "backwards" : "sideways") + ": its feet swing raised toward " +
               AxisName(axis, axis == 0 ? fx : fy) + " and move back on the ground, so it faces " +
               AxisName(axis, axis == 0 ? fx : fy) + ", and the program walks a figure toward -y; import it again "
               "with keldorin-import character INPUT OUTDIR --front AXIS, naming the source's axis the figure "
               "faces");
}

// The program moves the figure by walking it; travel kept in the cycle slides it ahead and
// snaps it back at every loop.
void Travel(TCheckedFile& f, const TWalk& walk) {
    const TVec3 first = Centre(walk.frames[1]);
    float most = 0;
    int at = 1;
    for (int k = 2; k < kCheckFrames; ++k) {
        const TVec3 c = Centre(walk.frames[static_cast<size_t>(k)]);
        const float d = std::hypot(c.x - first.x, c.y - first.y);
        if (d > most) most = d, at = k;
    }
    if (most <= 0.25f * walk.height) return;
    Report(f, f.frameLine.empty() ? 0 : f.frameLine[0],
           "travel left in the walk: the figure's middle moves " + Num(most) + " units from walk frame 1 to " +
               std::to_string(at) + " (" + Num(100 * most / walk.height) + "% of its height), so it slides ahead "
               "and jumps back at every loop; import it again with keldorin-import character, which takes the "
               "travel out of the skeleton's root, or key the root in place in frames 1 to 9");
}

// The skin and its skeleton come from one source; a unit conversion applied to one only
// leaves them far apart in size.
void SkinAgainstSkeleton(TCheckedFile& f, const TWalk& walk) {
    const std::vector<TMatrix4> bind = WorldMatrices(f.model.anim, 0);
    if (bind.size() < 4) return;  // a skeleton of a few nodes has no extent to compare
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const TMatrix4& m : bind)
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], m.m[12 + a]), hi[a] = std::max(hi[a], m.m[12 + a]);
    const double skeleton = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    float mlo[3] = {1e30f, 1e30f, 1e30f}, mhi[3] = {-1e30f, -1e30f, -1e30f};
    for (const TVec3& v : walk.frames[0]) {
        const float c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) mlo[a] = std::min(mlo[a], c[a]), mhi[a] = std::max(mhi[a], c[a]);
    }
    const double skin = std::hypot(mhi[0] - mlo[0], mhi[1] - mlo[1], mhi[2] - mlo[2]);
    if (skeleton < 1e-6 * skin || skeleton < 1e-9) return;
    const double ratio = skin / skeleton;
    if (ratio <= 5 && ratio >= 0.2) return;
    Report(f, f.nodeLine.empty() ? 0 : f.nodeLine[0],
           "the skin is " + Num(ratio) + " times the size of its skeleton (" + Num(skin) + " units across against " +
               Num(skeleton) + " for the nodes' bind positions): a unit conversion reached one of them only, and the "
               "walk pulls the skin apart; import it again with keldorin-import character INPUT OUTDIR --height 14, "
               "which scales both together");
}

// The program stands the lowest point of the file's vertices on the ground; the walk frames
// must keep the feet there.
void Feet(TCheckedFile& f, const TWalk& walk) {
    float worst = 0;
    int at = 0;
    for (int k = 1; k < kCheckFrames; ++k) {
        float lo = 1e30f;
        for (const TVec3& v : walk.frames[static_cast<size_t>(k)]) lo = std::min(lo, v.z);
        if (std::fabs(lo - walk.minZ) > std::fabs(worst)) worst = lo - walk.minZ, at = k;
    }
    if (std::fabs(worst) <= 0.15f * walk.height) return;
    Report(f, f.frameLine.empty() ? 0 : f.frameLine[0],
           "in walk frame " + std::to_string(at) + " the feet are " + Num(std::fabs(worst)) + " units " +
               (worst > 0 ? "above" : "below") + " the ground (" + Num(100 * std::fabs(worst) / walk.height) +
               "% of the height; the program puts the lowest point of the file's vertices on the floor), so the "
               "figure " + (worst > 0 ? "floats" : "sinks into the floor") + "; import it again with "
               "keldorin-import character, and with --range T0 T1 on the walk's own seconds if the clip "
               "holds other poses");
}

}  // namespace

void CheckCharacter(TCheckedFile& f) {
    Frames(f);
    Skin(f);
    Size(f);
    TWalk walk;
    if (!PoseWalk(f, walk)) return;
    Orientation(f, walk);
    Travel(f, walk);
    SkinAgainstSkeleton(f, walk);
    Feet(f, walk);
}
