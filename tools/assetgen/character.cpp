#include "tools/assetgen/character.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/meshbuild.h"
#include "tools/assetgen/textures.h"

namespace {

constexpr float kPi = 3.14159265f;

struct TBoneDef {
    const char* name;
    int parent;
    TVec3 offset;  // bind position in the parent's frame; bind rotations are all zero
};

// Left is +x: the figure faces -y.
const TBoneDef kBones[kBoneCount] = {
    {"hips", -1, {0, 0, 7.4f}},          {"spine", 0, {0, 0, 1.2f}},
    {"chest", 1, {0, 0, 1.6f}},          {"neck", 2, {0, 0, 1.7f}},
    {"head", 3, {0, 0, 0.6f}},           {"clavicle_l", 2, {0.45f, 0, 1.25f}},
    {"upperarm_l", 5, {1.45f, 0.05f, 0.05f}}, {"forearm_l", 6, {0.3f, 0, -2.45f}},
    {"hand_l", 7, {0.2f, -0.05f, -2.1f}},  {"clavicle_r", 2, {-0.45f, 0, 1.25f}},
    {"upperarm_r", 9, {-1.45f, 0.05f, 0.05f}}, {"forearm_r", 10, {-0.3f, 0, -2.45f}},
    {"hand_r", 11, {-0.2f, -0.05f, -2.1f}}, {"thigh_l", 0, {0.85f, 0, -0.25f}},
    {"shin_l", 13, {0, 0.05f, -3.1f}},    {"foot_l", 14, {0, 0.1f, -3.15f}},
    {"toe_l", 15, {0, -1.55f, -0.6f}},    {"thigh_r", 0, {-0.85f, 0, -0.25f}},
    {"shin_r", 17, {0, 0.05f, -3.1f}},    {"foot_r", 18, {0, 0.1f, -3.15f}},
    {"toe_r", 19, {0, -1.55f, -0.6f}},
};

using TWeights = std::vector<TWeight>;  // here: bone indices; turned into skin nodes at the end

TWeights W(int a, float wa = 1.0f, int b = -1, float wb = 0.0f) {
    TWeights w{{a, wa}};
    if (b >= 0 && wb > 0) w.push_back({b, wb});
    return w;
}

// One ring of a tube: centre, two half-axes, the weights of its vertices.
struct TRing {
    TVec3 c;
    TVec3 e1, e2;  // unit axes across the tube
    float r1, r2;
    TWeights w;
    std::string tex;  // texture of the band from this ring to the next
};

// Lists the corners so that the face looks outward along `out`.
void OrientOutward(const TModel& m, int n, int* idx, const TVec3& out) {
    const TVec3 p0{m.verts[idx[0]].x, m.verts[idx[0]].y, m.verts[idx[0]].z};
    const TVec3 p1{m.verts[idx[1]].x, m.verts[idx[1]].y, m.verts[idx[1]].z};
    const TVec3 p2{m.verts[idx[n - 1]].x, m.verts[idx[n - 1]].y, m.verts[idx[n - 1]].z};
    if (Dot(Cross(Sub(p1, p0), Sub(p2, p0)), out) < 0) std::reverse(idx, idx + n);
}

std::vector<TVec3> normalsOf;  // per vertex of the model being built: its outward normal

int Vertex(TModel& m, const TVec3& p, const TVec3& n, const TWeights& w) {
    const int i = AddVertex(m, p, w);
    normalsOf.resize(m.verts.size());
    normalsOf[i] = Normalize(n);
    return i;
}

// Ramp-textured face: u from the light on each corner's normal, v from its height.
void RampFace(TModel& m, const std::string& tex, int n, int* idx, float vScale) {
    TVec3 out{0, 0, 0};
    for (int j = 0; j < n; ++j) out = Add(out, normalsOf[idx[j]]);
    OrientOutward(m, n, idx, out);
    TVec3 normals[4];
    TUV uvs[4];
    for (int j = 0; j < n; ++j) {
        const TVec3& nn = normalsOf[idx[j]];
        normals[j] = nn;
        uvs[j] = TUV{CharacterLightU(nn.x, nn.y, nn.z), m.verts[idx[j]].z * vScale};
    }
    AddFace(m, tex, n, idx, normals, uvs);
}

// A closed-off tube through the rings; the ends get fans to their centres when asked.
void Tube(TModel& m, const std::vector<TRing>& rings, int sides, float vScale, bool capStart, bool capEnd) {
    std::vector<int> first(rings.size());
    for (size_t i = 0; i < rings.size(); ++i) {
        const TRing& r = rings[i];
        first[i] = static_cast<int>(m.verts.size());
        for (int k = 0; k < sides; ++k) {
            const float a = 2 * kPi * k / sides;
            const float ca = std::cos(a), sa = std::sin(a);
            const TVec3 p = Add(r.c, Add(Scale(r.e1, r.r1 * ca), Scale(r.e2, r.r2 * sa)));
            const TVec3 n = Add(Scale(r.e1, ca / r.r1), Scale(r.e2, sa / r.r2));
            Vertex(m, p, n, r.w);
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < sides; ++k) {
            int idx[4] = {first[i] + k, first[i] + (k + 1) % sides, first[i + 1] + (k + 1) % sides, first[i + 1] + k};
            RampFace(m, rings[i].tex, 4, idx, vScale);
        }
    auto cap = [&](size_t ri, float dirSign, const std::string& tex) {
        const TRing& r = rings[ri];
        const TVec3 axis = Scale(Normalize(Cross(r.e1, r.e2)), dirSign);
        const int c = Vertex(m, Add(r.c, Scale(axis, 0.15f * std::min(r.r1, r.r2))), axis, r.w);
        for (int k = 0; k < sides; ++k) {
            int idx[3] = {first[ri] + k, first[ri] + (k + 1) % sides, c};
            RampFace(m, tex, 3, idx, vScale);
        }
    };
    // Which way the cap faces: away from the neighbouring ring.
    if (capStart && rings.size() > 1) {
        const float s = Dot(Sub(rings[0].c, rings[1].c), Cross(rings[0].e1, rings[0].e2)) >= 0 ? 1.0f : -1.0f;
        cap(0, s, rings[0].tex);
    }
    if (capEnd && rings.size() > 1) {
        const size_t l = rings.size() - 1;
        const float s = Dot(Sub(rings[l].c, rings[l - 1].c), Cross(rings[l].e1, rings[l].e2)) >= 0 ? 1.0f : -1.0f;
        cap(l, s, rings[l - 1].tex);
    }
}

TVec3 joint[kBoneCount];  // bind-pose world positions

TRing Ring(const TVec3& c, const TVec3& dir, float r1, float r2, const TWeights& w, const std::string& tex) {
    const TVec3 d = Normalize(dir);
    // e1 leans to x (across the body), e2 completes the frame.
    TVec3 ref{1, 0, 0};
    if (std::fabs(Dot(d, ref)) > 0.9f) ref = TVec3{0, 0, 1};
    const TVec3 e1 = Normalize(Sub(ref, Scale(d, Dot(d, ref))));
    const TVec3 e2 = Cross(d, e1);
    return TRing{c, e1, e2, r1, r2, w, tex};
}

void Torso(TModel& m) {
    struct S {
        float z, rx, ry, y;
        TWeights w;
        const char* tex;
    };
    const int spine = 1, chest = 2, neck = 3;
    const S st[] = {
        {6.75f, 1.45f, 1.00f, 0.00f, W(kHips), "trousers.bmp"},
        {7.30f, 1.75f, 1.15f, 0.05f, W(kHips), "trousers.bmp"},
        {7.95f, 1.70f, 1.10f, 0.05f, W(kHips), "trousers.bmp"},
        {8.25f, 1.64f, 1.05f, 0.02f, W(kHips, 0.5f, spine, 0.5f), "shirt.bmp"},
        {8.90f, 1.60f, 1.02f, 0.00f, W(spine), "shirt.bmp"},
        {9.70f, 1.74f, 1.12f, -0.05f, W(spine, 0.5f, chest, 0.5f), "shirt.bmp"},
        {10.45f, 1.88f, 1.18f, -0.08f, W(chest), "shirt.bmp"},
        {11.05f, 1.92f, 1.12f, -0.05f, W(chest), "shirt.bmp"},
        {11.55f, 1.72f, 0.98f, 0.00f, W(chest), "shirt.bmp"},
        {11.95f, 0.95f, 0.70f, 0.05f, W(chest, 0.6f, neck, 0.4f), "shirt.bmp"},
    };
    std::vector<TRing> rings;
    for (const S& s : st) {
        TRing r{{0, s.y, s.z}, {1, 0, 0}, {0, 1, 0}, s.rx, s.ry, s.w, s.tex};
        rings.push_back(r);
    }
    Tube(m, rings, 14, 1.0f / 2.8f, true, true);
    // The neck, from inside the shoulders into the head.
    const TVec3 up{0, 0, 1};
    Tube(m,
         {Ring({0, 0.05f, 11.6f}, up, 0.50f, 0.50f, W(chest, 0.5f, neck, 0.5f), "skin.bmp"),
          Ring({0, 0.05f, 12.2f}, up, 0.44f, 0.46f, W(neck), "skin.bmp"),
          Ring({0, 0.05f, 12.75f}, up, 0.44f, 0.46f, W(neck, 0.5f, 4, 0.5f), "skin.bmp")},
         8, 1.0f / 3, false, false);
}

// The head: an ellipsoid in latitude rings, textured with the painted head map.
void Head(TModel& m) {
    const int head = 4, rings = 9, sides = 16;
    const TVec3 c{0, -0.05f, 13.12f};
    const float rx = 0.80f, ry = 0.92f, rz = 0.88f;
    auto at = [&](float psi, float theta, TVec3& n) {
        const float sp = std::sin(psi), cp = std::cos(psi);
        const TVec3 d{sp * std::sin(theta), sp * std::cos(theta), -cp};
        n = Normalize(TVec3{d.x / rx, d.y / ry, d.z / rz});
        return Add(c, TVec3{rx * d.x, ry * d.y, rz * d.z});
    };
    // Vertices: rings 1..rings-1 of sides+1 (the seam is doubled for the texture).
    std::vector<std::vector<int>> idx(rings + 1);
    for (int i = 0; i <= rings; ++i)
        for (int k = 0; k <= sides; ++k) {
            TVec3 n;
            const float psi = kPi * i / rings, theta = 2 * kPi * k / sides;
            const TVec3 p = at(psi, theta, n);
            // The lowest ring blends into the neck so the jaw follows it a little.
            idx[i].push_back(Vertex(m, p, n, i <= 1 ? W(head, 0.8f, 3, 0.2f) : W(head)));
        }
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < sides; ++k) {
            int q[4] = {idx[i][k], idx[i][k + 1], idx[i + 1][k + 1], idx[i + 1][k]};
            TUV uv[4];
            TVec3 nn[4];
            const int ks[4] = {k, k + 1, k + 1, k};
            const int is[4] = {i, i, i + 1, i + 1};
            int qq[4];
            int o = 0;
            for (int j = 0; j < 4; ++j) {
                // At the poles two corners meet; drop the duplicate to keep a clean triangle.
                if ((is[j] == 0 && j == 1) || (is[j] == rings && j == 3)) continue;
                qq[o] = q[j];
                nn[o] = normalsOf[q[j]];
                uv[o] = TUV{static_cast<float>(ks[j]) / sides, static_cast<float>(is[j]) / rings};
                if (is[j] == 0 || is[j] == rings) uv[o].u = (k + 0.5f) / sides;
                ++o;
            }
            const int n = o;
            TVec3 out{0, 0, 0};
            for (int j = 0; j < n; ++j) out = Add(out, nn[j]);
            const TVec3 p0{m.verts[qq[0]].x, m.verts[qq[0]].y, m.verts[qq[0]].z};
            const TVec3 p1{m.verts[qq[1]].x, m.verts[qq[1]].y, m.verts[qq[1]].z};
            const TVec3 p2{m.verts[qq[n - 1]].x, m.verts[qq[n - 1]].y, m.verts[qq[n - 1]].z};
            if (Dot(Cross(Sub(p1, p0), Sub(p2, p0)), out) < 0) {
                std::reverse(qq, qq + n);
                std::reverse(nn, nn + n);
                std::reverse(uv, uv + n);
            }
            AddFace(m, "head.bmp", n, qq, nn, uv);
        }
}

// An arm from the shoulder down; side +1 is the left arm.
void Arm(TModel& m, int side) {
    const int b = side > 0 ? 5 : 9;  // clavicle
    const int up = b + 1, fore = b + 2, hand = b + 3;
    const TVec3 S = joint[up], E = joint[fore], Wr = joint[hand];
    const TVec3 d1 = Normalize(Sub(E, S)), d2 = Normalize(Sub(Wr, E));
    auto along = [](const TVec3& p, const TVec3& d, float t) { return Add(p, Scale(d, t)); };
    std::vector<TRing> r = {
        Ring(along(S, d1, -0.25f), d1, 0.52f, 0.56f, W(b, 0.5f, up, 0.5f), "shirt.bmp"),
        Ring(along(S, d1, 0.35f), d1, 0.56f, 0.58f, W(up, 0.85f, b, 0.15f), "shirt.bmp"),
        Ring(along(S, d1, 1.25f), d1, 0.52f, 0.54f, W(up), "skin.bmp"),
        Ring(along(S, d1, 1.27f), d1, 0.42f, 0.44f, W(up), "skin.bmp"),
        Ring(along(E, d1, -0.4f), d1, 0.40f, 0.41f, W(up, 0.8f, fore, 0.2f), "skin.bmp"),
        Ring(E, Add(d1, d2), 0.37f, 0.39f, W(up, 0.5f, fore, 0.5f), "skin.bmp"),
        Ring(along(E, d2, 0.4f), d2, 0.37f, 0.38f, W(up, 0.2f, fore, 0.8f), "skin.bmp"),
        Ring(along(E, d2, 1.2f), d2, 0.34f, 0.36f, W(fore), "skin.bmp"),
        Ring(along(Wr, d2, -0.25f), d2, 0.27f, 0.29f, W(fore, 0.75f, hand, 0.25f), "skin.bmp"),
        Ring(Wr, d2, 0.25f, 0.27f, W(fore, 0.5f, hand, 0.5f), "skin.bmp"),
        // The hand, flat with the palm toward the body.
        Ring(along(Wr, d2, 0.3f), d2, 0.17f, 0.36f, W(hand), "skin.bmp"),
        Ring(along(Wr, d2, 0.75f), d2, 0.17f, 0.38f, W(hand), "skin.bmp"),
        Ring(along(Wr, d2, 1.1f), d2, 0.12f, 0.26f, W(hand), "skin.bmp"),
    };
    Tube(m, r, 8, 1.0f / 3, true, true);
}

void Leg(TModel& m, int side) {
    const int thigh = side > 0 ? 13 : 17;
    const int shin = thigh + 1, foot = thigh + 2, toe = thigh + 3;
    const TVec3 H = joint[thigh], K = joint[shin], A = joint[foot];
    const TVec3 d1 = Normalize(Sub(K, H)), d2 = Normalize(Sub(A, K));
    auto along = [](const TVec3& p, const TVec3& d, float t) { return Add(p, Scale(d, t)); };
    const TVec3 Hin = Add(H, TVec3{-0.05f * side, 0, 0});
    std::vector<TRing> r = {
        Ring(along(Hin, d1, -0.7f), d1, 0.95f, 1.00f, W(kHips, 0.6f, thigh, 0.4f), "trousers.bmp"),
        Ring(Hin, d1, 1.00f, 1.05f, W(kHips, 0.25f, thigh, 0.75f), "trousers.bmp"),
        Ring(along(Hin, d1, 0.9f), d1, 0.94f, 0.98f, W(thigh), "trousers.bmp"),
        Ring(along(H, d1, 2.0f), d1, 0.78f, 0.80f, W(thigh), "trousers.bmp"),
        Ring(along(K, d1, -0.45f), d1, 0.66f, 0.68f, W(thigh, 0.75f, shin, 0.25f), "trousers.bmp"),
        Ring(K, Add(d1, d2), 0.63f, 0.66f, W(thigh, 0.5f, shin, 0.5f), "trousers.bmp"),
        Ring(along(K, d2, 0.45f), d2, 0.64f, 0.67f, W(thigh, 0.25f, shin, 0.75f), "trousers.bmp"),
        Ring(along(K, d2, 1.2f), d2, 0.62f, 0.64f, W(shin), "trousers.bmp"),
        Ring(along(A, d2, -1.0f), d2, 0.50f, 0.52f, W(shin), "trousers.bmp"),
        Ring(along(A, d2, -0.35f), d2, 0.46f, 0.48f, W(shin, 0.6f, foot, 0.4f), "trousers.bmp"),
    };
    Tube(m, r, 10, 1.0f / 3, false, true);

    // The shoe, lofted from heel to toe along -y around the foot.
    struct S {
        float y, rx, rz, cz;
        TWeights w;
    };
    const float x = A.x;
    const S st[] = {
        {0.80f, 0.40f, 0.45f, 0.55f, W(foot)},
        {0.45f, 0.50f, 0.62f, 0.62f, W(foot)},
        {-0.35f, 0.53f, 0.56f, 0.56f, W(foot)},
        {-1.05f, 0.52f, 0.43f, 0.43f, W(foot, 0.5f, toe, 0.5f)},
        {-1.65f, 0.48f, 0.36f, 0.36f, W(toe)},
        {-2.15f, 0.36f, 0.27f, 0.29f, W(toe)},
    };
    std::vector<TRing> shoe;
    for (const S& s : st) shoe.push_back(TRing{{x, s.y, s.cz}, {1, 0, 0}, {0, 0, 1}, s.rx, s.rz, s.w, "shoes.bmp"});
    Tube(m, shoe, 10, 1.0f / 1.2f, true, true);
}

// ---- skeleton and key frames ----

void WorldMatrices(const std::vector<TNodeState>& local, const std::vector<TNode>& nodes,
                   std::vector<TMatrix4>& world) {
    world.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        TMatrix4 l{};
        EulerToMatrix(l, local[i].rot);
        MatrixSetTranslation(l, local[i].pos);
        if (nodes[i].parent < 0) {
            world[i] = l;
        } else {
            world[i] = world[nodes[i].parent];
            MatrixMultiply(world[i], l);
        }
    }
}

// The run, phase p in 0..1 over one cycle of two strides. Each foot is on the ground for
// kStance of its own cycle and moves back there at the walking speed, 24.75 units a cycle
// (2.75 a key frame); the legs reach it by two-bone inverse kinematics. The left foot
// touches down at p = -0.04, the right half a cycle later.
constexpr float kCycleLength = 24.75f;
constexpr float kStance = 0.30f;
constexpr float kStanceMid = 1.0f / 9;  // mid-stance on a key frame: samples at -2.75, 0, 2.75

struct TFootPlan {
    float y, z;   // ankle position relative to the hip joint's standing place, character space
    float pitch;  // foot rotation about x, toe down positive
    bool planted;
};

TFootPlan PlanFoot(float phi) {
    phi -= std::floor(phi);
    float d = phi - (kStanceMid - kStance / 2);  // time since touch-down, in cycles
    d -= std::floor(d);
    const float half = kCycleLength * kStance / 2;
    if (d < kStance) return TFootPlan{-half + kCycleLength * d, 0, 0, true};
    const float s = (d - kStance) / (1 - kStance);  // through the swing, 0..1
    const float lift = std::sin(kPi * s);
    return TFootPlan{half * std::cos(kPi * s), 3.0f * lift * (1.2f - 0.4f * s), 0.5f * lift, false};
}

// Two-bone leg in the y-z plane: the thigh's and the shin's rotations about x that put the
// ankle at (dy, dz) from the hip joint (a leg straight down has angle 0; forward is -y).
void LegIK(float dy, float dz, float& hip, float& knee) {
    const float l1 = 3.1f, l2 = 3.15f;
    float dist = std::sqrt(dy * dy + dz * dz);
    dist = std::min(dist, 0.995f * (l1 + l2));
    const float ck = std::max(-1.0f, std::min(1.0f, (dist * dist - l1 * l1 - l2 * l2) / (2 * l1 * l2)));
    const float k = std::acos(ck);  // bends the shin backward
    const float alpha = std::atan2(dy, -dz);
    const float beta = std::atan2(l2 * std::sin(k), l1 + l2 * std::cos(k));
    // Rotation a about x turns straight down (0, 0, -1) into (0, sin a, -cos a).
    hip = alpha - beta;
    knee = k;
}

// Bone rotations and hip height of the run at phase p; returns whether a foot is planted.
bool RunPose(float p, std::vector<TNodeState>& s) {
    const float c = std::cos(2 * kPi * p);
    const TFootPlan left = PlanFoot(p), right = PlanFoot(p + 0.5f);
    // Hips: lowest at mid-stance, up in the flight between strides; never so high that the
    // planted leg cannot reach the ground.
    const float standing = joint[13].z - joint[15].z;  // hip joint over ankle, 6.25
    float height = standing - 0.45f + 0.35f * std::cos(4 * kPi * (p - kStanceMid - 0.25f));
    for (const TFootPlan* f : {&left, &right})
        if (f->planted) height = std::min(height, std::sqrt(std::max(0.0f, 6.2f * 6.2f - f->y * f->y)));
    const float yaw = -0.10f * c;
    s[kHips].pos.z += height - standing;
    s[kHips].rot = TVec3{0, 0, yaw};
    auto leg = [&](int thigh, const TFootPlan& f) {
        // The target in the hips' frame, which turns by yaw about z.
        const float ty = f.y * std::cos(yaw);
        const float dz = f.z - height;
        float hip, knee;
        LegIK(ty, dz, hip, knee);
        const float t1 = std::atan2(0.05f, 3.1f), t2 = std::atan2(0.1f, 3.15f);
        s[thigh].rot = TVec3{hip - t1, 0, 0};
        s[thigh + 1].rot = TVec3{knee + t1 - t2, 0, 0};
        s[thigh + 2].rot = TVec3{f.pitch - (hip - t1) - (knee + t1 - t2), 0, 0};
        s[thigh + 3].rot = TVec3{f.planted ? 0.0f : -0.25f * f.pitch, 0, 0};
    };
    leg(13, left);
    leg(17, right);
    auto arm = [&](int clav, float phi, float side) {
        const float swing = 0.55f * std::cos(2 * kPi * phi);
        s[clav].rot = TVec3{0, 0, 0.05f * side * std::cos(2 * kPi * phi)};
        s[clav + 1].rot = TVec3{swing + 0.1f, -0.18f * side, 0};
        s[clav + 2].rot = TVec3{-1.35f - 0.2f * std::cos(2 * kPi * phi), 0, 0};
        s[clav + 3].rot = TVec3{-0.2f, 0, 0};
    };
    arm(5, p - kStanceMid, 1);  // left arm swings with the right leg
    arm(9, p - kStanceMid + 0.5f, -1);
    s[1].rot = TVec3{0.16f, 0, 0.05f * c};
    s[2].rot = TVec3{0.05f, 0, 0.14f * c};
    s[3].rot = TVec3{-0.12f, 0, -0.04f * c};
    s[4].rot = TVec3{-0.08f, 0, -0.04f * c};
    return left.planted || right.planted;
}

// The mesh in the bind pose, weighted to the bones, with its lowest point moved to z = 0;
// returns the root bone's offset moved with it.
TVec3 BuildMesh(TModel& model) {
    normalsOf.clear();
    // Bind-pose joint positions: offsets summed down the hierarchy (no bind rotations).
    for (int b = 0; b < kBoneCount; ++b)
        joint[b] = kBones[b].parent < 0 ? kBones[b].offset : Add(joint[kBones[b].parent], kBones[b].offset);

    Torso(model);
    Head(model);
    Arm(model, 1);
    Arm(model, -1);
    Leg(model, 1);
    Leg(model, -1);

    // Put the lowest point at z = 0; the skeleton moves with the mesh.
    float minZ = model.verts[0].z;
    for (const TVert& v : model.verts) minZ = std::min(minZ, v.z);
    for (TVert& v : model.verts) v.z -= minZ;
    TVec3 rootOffset = kBones[0].offset;
    rootOffset.z -= minZ;
    return rootOffset;
}

// The rig: the bones, then one skin node per bone that the vertices are moved onto. Returns
// the bind pose (frame 0) with the skin nodes' fixed locals: the inverse of each bone's bind
// world matrix, computed with the very operations the reader uses.
std::vector<TNodeState> BuildRig(TModel& model, const TVec3& rootOffset) {
    TSkelAnim& anim = model.anim;
    anim.nodeCount = 2 * kBoneCount;
    anim.nodes.resize(anim.nodeCount);
    for (int b = 0; b < kBoneCount; ++b) {
        anim.nodes[b] = TNode{kBones[b].name, kBones[b].parent};
        anim.nodes[kBoneCount + b] = TNode{std::string(kBones[b].name) + "_skin", b};
    }
    // Vertex weights go to the skin nodes; the last weight takes up the rounding so the
    // weights sum to 1.
    for (TVert& v : model.verts) {
        float sum = 0;
        for (size_t j = 0; j < v.weights.size(); ++j) {
            v.weights[j].node += kBoneCount;
            if (j + 1 < v.weights.size()) sum += v.weights[j].weight;
            else v.weights[j].weight = 1.0f - sum;
        }
    }
    std::vector<TNodeState> bind(anim.nodeCount);
    for (int b = 0; b < kBoneCount; ++b) bind[b].pos = b == 0 ? rootOffset : kBones[b].offset;
    std::vector<TMatrix4> world;
    WorldMatrices(bind, anim.nodes, world);
    for (int b = 0; b < kBoneCount; ++b) bind[kBoneCount + b].pos = TVec3{-world[b][12], -world[b][13], -world[b][14]};
    return bind;
}

// The action "run": the bind pose, then the cycle's key frames, each with the planted foot's
// lowest skinned point on kRunSole.
void BuildRunCycle(TModel& model, const std::vector<TNodeState>& bind) {
    TSkelAnim& anim = model.anim;
    std::vector<TMatrix4> world;
    TAction run;
    run.name = "run";
    run.speed = 8;
    run.frameCount = kRunFrames;
    run.frames.resize(kRunFrames);
    run.frames[0].nodes = bind;
    for (int k = 1; k < kRunFrames; ++k) {
        std::vector<TNodeState> s = bind;
        const bool planted = RunPose(static_cast<float>(k - 1) / (kRunFrames - 1), s);
        s[kHips].pos.z += kRunSole;
        WorldMatrices(s, anim.nodes, world);
        float low = 1e9f;
        for (const TVert& v : model.verts) {
            TVec3 sum{0, 0, 0};
            for (const TWeight& w : v.weights) {
                TVec3 p;
                MatrixTransformPoint(TVec3{v.x, v.y, v.z}, world[w.node], p);
                sum = Add(sum, Scale(p, w.weight));
            }
            low = std::min(low, sum.z);
        }
        if (planted) s[kHips].pos.z += kRunSole - low;
        run.frames[k].nodes = s;
    }
    anim.actions.push_back(run);
}

}  // namespace

void BuildCharacter(TModel& model) {
    model = TModel{};
    const TVec3 rootOffset = BuildMesh(model);
    BuildRunCycle(model, BuildRig(model, rootOffset));
}
