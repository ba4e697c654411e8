/*
 * Flattens the scene's node tree into parallel arrays and computes each node's global matrix, at
 * rest or at a time in a clip. FlattenNodes must come first; its order puts parents before
 * children, which lets GlobalsAt finish in one forward pass. RelinkBones may then rewrite the
 * parent indices of a skeleton that arrived without its hierarchy, comparing rest placements with
 * those the bone offsets imply. It keeps the same order, so GlobalsAt works on the repaired tree
 * too.
 */
#include "tools/import/scenepose.h"

#include <algorithm>
#include <cmath>

namespace {

// The node is stored before its children, so a parent's index is always smaller than theirs.
// emplace keeps the first node of a repeated name, and later ones cannot be found by name.
void Walk(const aiNode* n, int parent, TSceneNodes& t) {
    const int me = static_cast<int>(t.nodes.size());
    t.nodes.push_back(n);
    t.parent.push_back(parent);
    t.byName.emplace(n->mName.C_Str(), me);
    for (unsigned i = 0; i < n->mNumChildren; ++i) Walk(n->mChildren[i], me, t);
}

// Index of the last key at or before the time, and the blend toward the next one.
template <typename Key>
void Bracket(const Key* keys, unsigned count, double ticks, unsigned& i, double& f) {
    // Times outside the keys hold the first or last one. With keys at 0, 10 and 20, time 15 gives
    // i = 1 and f = 0.5. Callers need at least one key, and may read key i + 1 only when f is not
    // 0.
    i = 0;
    f = 0;
    if (count < 2 || ticks <= keys[0].mTime) return;
    if (ticks >= keys[count - 1].mTime) {
        i = count - 1;
        return;
    }
    while (i + 1 < count && keys[i + 1].mTime <= ticks) ++i;
    const double span = keys[i + 1].mTime - keys[i].mTime;
    f = span > 0 ? (ticks - keys[i].mTime) / span : 0;
}

TDVec VectorAt(const aiVectorKey* keys, unsigned count, double ticks) {
    unsigned i;
    double f;
    Bracket(keys, count, ticks, i, f);
    const TDVec a = ToD(keys[i].mValue);
    // This return also guards the read of the next key, which does not exist after the last one.
    if (f == 0) return a;
    const TDVec b = ToD(keys[i + 1].mValue);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

struct TDQuat {
    double w, x, y, z;
};

TDQuat QuatAt(const aiQuatKey* keys, unsigned count, double ticks) {
    unsigned i;
    double f;
    Bracket(keys, count, ticks, i, f);
    const aiQuaternion& qa = keys[i].mValue;
    TDQuat a{qa.w, qa.x, qa.y, qa.z};
    if (f != 0) {
        const aiQuaternion& qb = keys[i + 1].mValue;
        TDQuat b{qb.w, qb.x, qb.y, qb.z};
        double d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
        // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
        if (d < 0) {
            b = {-b.w, -b.x, -b.y, -b.z};
            d = -d;
        }
        double wa = 1 - f, wb = f;
        // For nearly equal rotations the sine goes to zero, so the plain linear weights stay and
        // the normalising below corrects the length.
        if (d < 0.9999999) {
            const double om = std::acos(d), s = std::sin(om);
            wa = std::sin((1 - f) * om) / s;
            wb = std::sin(f * om) / s;
        }
        a = {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
    }
    const double l = std::sqrt(a.w * a.w + a.x * a.x + a.y * a.y + a.z * a.z);
    if (l > 0) a = {a.w / l, a.x / l, a.y / l, a.z / l};
    return a;
}

// Builds translation * rotation * scale for column vectors: each rotation column is multiplied by
// its own axis's scale, so scaling acts first. q must have unit length, as QuatAt gives it.
TDMat Compose(const TDVec& t, const TDQuat& q, const TDVec& s) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    const double sc[3] = {s.x, s.y, s.z};
    TDMat m = Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = r[i][j] * sc[j];
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
    return m;
}

TDMat ChannelAt(const aiNode& node, const aiNodeAnim& ch, double ticks) {
    // A channel without keys of one kind keeps that part of the node's own transform.
    aiVector3D s0, t0;
    aiQuaternion r0;
    node.mTransformation.Decompose(s0, r0, t0);
    const TDVec t = ch.mNumPositionKeys ? VectorAt(ch.mPositionKeys, ch.mNumPositionKeys, ticks) : ToD(t0);
    const TDVec s = ch.mNumScalingKeys ? VectorAt(ch.mScalingKeys, ch.mNumScalingKeys, ticks) : ToD(s0);
    TDQuat q{r0.w, r0.x, r0.y, r0.z};
    if (ch.mNumRotationKeys) q = QuatAt(ch.mRotationKeys, ch.mNumRotationKeys, ticks);
    return Compose(t, q, s);
}

}  // namespace

TSceneNodes FlattenNodes(const aiScene& scene) {
    TSceneNodes t;
    // The root gets parent -1; a scene without a root gives empty arrays.
    if (scene.mRootNode) Walk(scene.mRootNode, -1, t);
    return t;
}

namespace {

// The tolerance grows with the largest entry of b but never falls below 1e-4: an entry of 200
// allows a difference of 0.02. The fourth row is not compared.
bool Near(const TDMat& a, const TDMat& b) {
    double size = 1, diff = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            size = std::max(size, std::fabs(b.m[i][j]));
            diff = std::max(diff, std::fabs(a.m[i][j] - b.m[i][j]));
        }
    return diff <= 1e-4 * size;
}

}  // namespace

// Finds lost parents by trial: a candidate is right when its placement times the bone's local
// transform lands on the bone's bind placement. Only tree.parent changes, not the scene's nodes,
// and the result counts the links set.
int RelinkBones(const aiScene& scene, TSceneNodes& tree) {
    const size_t n = tree.nodes.size();
    std::vector<TDMat> rest = GlobalsAt(tree, nullptr, 0);
    std::vector<int> meshNode(scene.mNumMeshes, -1);
    // A mesh used by several nodes counts at the first of them in tree order.
    for (size_t i = 0; i < n; ++i)
        for (unsigned k = 0; k < tree.nodes[i]->mNumMeshes; ++k)
            if (tree.nodes[i]->mMeshes[k] < scene.mNumMeshes && meshNode[tree.nodes[i]->mMeshes[k]] < 0)
                meshNode[tree.nodes[i]->mMeshes[k]] = static_cast<int>(i);
    std::vector<const TDMat*> bind(n, nullptr);
    std::vector<TDMat> binds;
    // bind keeps pointers into binds, so the vector must never reallocate; the size test in the
    // loop holds it within this reserve.
    binds.reserve(n);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (meshNode[m] < 0) continue;
        for (unsigned b = 0; b < scene.mMeshes[m]->mNumBones; ++b) {
            const aiBone& bone = *scene.mMeshes[m]->mBones[b];
            auto it = tree.byName.find(bone.mName.C_Str());
            if (it == tree.byName.end() || bind[it->second] || binds.size() == n) continue;
            // The offset matrix leads from mesh space to bone space, so its inverse places the
            // bone in the mesh, and the mesh node's global carries that into the scene. The first
            // mesh to name a bone decides.
            binds.push_back(Mul(rest[meshNode[m]], Inverse(FromAi(bone.mOffsetMatrix))));
            bind[it->second] = &binds.back();
        }
    }
    // Only a skeleton that came flat: no weighted bone under another weighted bone.
    size_t weighted = 0;
    for (size_t b = 0; b < n; ++b) {
        if (!bind[b]) continue;
        ++weighted;
        if (tree.parent[b] >= 0 && bind[tree.parent[b]]) return 0;
    }
    if (weighted < 2) return 0;
    const std::vector<int> original = tree.parent;
    int moved = 0;
    for (size_t b = 0; b < n; ++b) {
        // A bone whose rest placement already agrees with its bind placement has the right parent
        // and is left alone.
        if (!bind[b] || Near(rest[b], *bind[b])) continue;
        const TDMat local = FromAi(tree.nodes[b]->mTransformation);
        // The parent, or a parent without weights (so without a bind placement) and its parent.
        const auto placed = [&](size_t i) { return bind[i] ? *bind[i] : rest[i]; };
        bool found = false;
        // Only among its siblings: a reader that loses the tree leaves the bones side by side.
        const auto sibling = [&](size_t i) { return original[i] == original[b]; };
        // Searching only p < b keeps parents ahead of their children, the order GlobalsAt depends
        // on.
        for (size_t p = 0; p < b && !found; ++p)
            if (sibling(p) && Near(Mul(placed(p), local), *bind[b])) {
                tree.parent[b] = static_cast<int>(p);
                ++moved;
                found = true;
            }
        // Second try, with an unweighted node between: q, then p, then b. A p that was already
        // moved is skipped, so a link made for an earlier bone is not undone.
        for (size_t p = 0; p < b && !found; ++p) {
            if (bind[p] || !sibling(p) || (tree.parent[p] != original[p])) continue;
            const TDMat both = Mul(FromAi(tree.nodes[p]->mTransformation), local);
            for (size_t q = 0; q < p && !found; ++q)
                if (sibling(q) && Near(Mul(placed(q), both), *bind[b])) {
                    tree.parent[p] = static_cast<int>(q);
                    tree.parent[b] = static_cast<int>(p);
                    moved += 2;
                    found = true;
                }
        }
        // A new parent also moves everything below it, so later bones must be compared against
        // fresh placements.
        rest = GlobalsAt(tree, nullptr, 0);
    }
    return moved;
}

std::vector<TDMat> GlobalsAt(const TSceneNodes& tree, const aiAnimation* clip, double ticks) {
    const size_t n = tree.nodes.size();
    // Nodes without a channel keep their own matrix, and a null clip gives the rest pose. When two
    // channels name one node, the later one wins.
    std::vector<const aiNodeAnim*> channel(n, nullptr);
    if (clip)
        for (unsigned c = 0; c < clip->mNumChannels; ++c) {
            auto it = tree.byName.find(clip->mChannels[c]->mNodeName.C_Str());
            if (it != tree.byName.end()) channel[it->second] = clip->mChannels[c];
        }
    std::vector<TDMat> g(n);
    for (size_t i = 0; i < n; ++i) {
        const aiNode& node = *tree.nodes[i];
        const TDMat local = channel[i] ? ChannelAt(node, *channel[i], ticks) : FromAi(node.mTransformation);
        // g of the parent is already final here because parents come earlier in the arrays.
        g[i] = tree.parent[i] < 0 ? local : Mul(g[tree.parent[i]], local);
    }
    return g;
}

// Assimp leaves the rate at 0 when the file gives none; 25 stands in, so dividing by the result is
// possible.
double TicksPerSecond(const aiAnimation& clip) { return clip.mTicksPerSecond > 0 ? clip.mTicksPerSecond : 25.0; }
