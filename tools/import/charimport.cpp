#include "tools/import/charimport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/character.h"
#include "tools/import/axes.h"
#include "tools/import/charclip.h"
#include "tools/import/meshfaces.h"
#include "tools/import/scenepose.h"
#include "tools/import/sceneread.h"

namespace {

constexpr int kFrames = 10;   // the bind pose and 9 poses of the cycle
constexpr int kMaxWeights = 4;
constexpr double kSizeMismatch = 20;  // skin and skeleton extents further apart than this disagree

// One entry per distinct pair of node and bind placement. Its position in the skins list is what
// influences refer to, so entries are only appended, not reordered.
struct TSkin {
    int node;    // index in the flattened tree
    TDMat bind;  // the node's placement in the bind pose, scene space
};

// The skin is an index into the skins list; boneCount is added when the vertex is written, because
// the number of bone nodes is not known earlier.
struct TInfluence {
    int skin;
    double weight;
};

// The skeleton and the weighted mesh in the file's space.
struct TRig {
    TSceneNodes tree;
    std::vector<int> meshNode;
    std::vector<TDMat> rest;
    std::vector<TSkin> skins;
    std::vector<std::vector<TInfluence>> influence;
    std::vector<TDVec> bindPos;
    std::vector<int> meshBase;
    std::vector<TDMat> meshPlace;
    int root = -1;  // the node above every weighted node
    int bones = 0;  // weights that name a node
    std::vector<int> boneNodes;  // the nodes bones name
    int unknownBones = 0;
    int cutVertices = 0;
    double largestCut = 0;
};

// The kept nodes and the clip's cycle, resampled in our space.
struct TCycle {
    const aiAnimation* clip = nullptr;
    double t0 = 0, t1 = 0;
    std::vector<int> treeIndex, outIndex;  // kept node -> tree node, tree node -> kept node
    std::vector<std::vector<TDMat>> world;  // per key frame, every output node
};

// Node names are one word of a line in our file.
std::string WordName(const std::string& name, size_t index) {
    std::string s;
    for (char c : name) s += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
    return s.empty() ? "node" + std::to_string(index) : s;
}

bool SameMatrix(const TDMat& a, const TDMat& b, double tolerance = 1e-9) {
    double size = 0, diff = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            size = std::max(size, std::fabs(a.m[i][j]));
            diff = std::max(diff, std::fabs(a.m[i][j] - b.m[i][j]));
        }
    return diff <= tolerance * std::max(size, 1.0);
}

int SkinFor(std::vector<TSkin>& skins, int node, const TDMat& bind) {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].node == node && SameMatrix(skins[i].bind, bind)) return static_cast<int>(i);
    skins.push_back({node, bind});
    return static_cast<int>(skins.size() - 1);
}

TDVec Position(const TDMat& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

// Where a mesh sits undeformed. The library's skinning takes a vertex v to the sum of
// weight * global(bone) * offset(bone) * v, which holds the mesh's placement in the offsets;
// when every bone of the mesh agrees on global * offset at rest, that is the placement (some
// readers leave a mesh node's own transform out of it); otherwise the mesh node's.
TDMat MeshPlacement(const aiMesh& mesh, const TRig& rig, int node, bool byNode) {
    if (mesh.mNumBones == 0 || byNode) return rig.rest[node];
    TDMat first{};
    bool have = false;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        auto it = rig.tree.byName.find(mesh.mBones[b]->mName.C_Str());
        if (it == rig.tree.byName.end()) continue;
        const TDMat m = Mul(rig.rest[it->second], FromAi(mesh.mBones[b]->mOffsetMatrix));
        if (!have) {
            first = m;
            have = true;
        } else if (!SameMatrix(m, first, 1e-4)) {
            return rig.rest[node];
        }
    }
    return have ? first : rig.rest[node];
}

// The largest weights of a vertex, normalised; what was cut is counted.
void KeepLargest(std::vector<TInfluence>& list, TRig& rig) {
    std::stable_sort(list.begin(), list.end(), [](const TInfluence& a, const TInfluence& b) { return a.weight > b.weight; });
    if (list.size() > kMaxWeights) {
        ++rig.cutVertices;
        double sum = 0;
        for (const auto& i : list) sum += i.weight;
        rig.largestCut = std::max(rig.largestCut, list[kMaxWeights].weight / sum);
        list.resize(kMaxWeights);
    }
    double sum = 0;
    for (const auto& i : list) sum += i.weight;
    for (auto& i : list) i.weight /= sum;
}

// Weights and bind-pose positions in scene space, mesh by mesh. byNode: every mesh placed by
// its node and every bone bound where it rests (the offsets ignored).
void WeighMeshes(const aiScene& scene, TRig& rig, bool byNode) {
    rig.skins.clear(), rig.influence.clear(), rig.bindPos.clear();
    rig.meshBase.assign(scene.mNumMeshes, -1);
    rig.meshPlace.assign(scene.mNumMeshes, Identity());
    rig.unknownBones = rig.bones = rig.cutVertices = 0;
    rig.boneNodes.clear();
    rig.largestCut = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (rig.meshNode[m] < 0) continue;
        const aiMesh& mesh = *scene.mMeshes[m];
        const TDMat place = MeshPlacement(mesh, rig, rig.meshNode[m], byNode);
        rig.meshPlace[m] = place;
        rig.meshBase[m] = static_cast<int>(rig.bindPos.size());
        std::vector<std::vector<TInfluence>> inf(mesh.mNumVertices);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            auto it = rig.tree.byName.find(bone.mName.C_Str());
            if (it == rig.tree.byName.end()) {
                ++rig.unknownBones;
                continue;
            }
            ++rig.bones;
            const TDMat bind = byNode ? rig.rest[it->second] : Mul(place, Inverse(FromAi(bone.mOffsetMatrix)));
            const int skin = SkinFor(rig.skins, it->second, bind);
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& vw = bone.mWeights[w];
                if (vw.mVertexId < mesh.mNumVertices && vw.mWeight > 0) inf[vw.mVertexId].push_back({skin, vw.mWeight});
            }
            // A bone without weight (glTF's "neutral_bone") is no part of the skinned skeleton.
            if (std::any_of(bone.mWeights, bone.mWeights + bone.mNumWeights, [](const aiVertexWeight& w) { return w.mWeight > 0; }))
                rig.boneNodes.push_back(it->second);
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            auto& list = inf[v];
            if (list.empty()) list = {{SkinFor(rig.skins, rig.meshNode[m], place), 1.0}};
            KeepLargest(list, rig);
            rig.influence.push_back(list);
            rig.bindPos.push_back(Apply(place, ToD(mesh.mVertices[v])));
        }
    }
}

double Diagonal(const std::vector<TDVec>& pts) {
    TDVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const TDVec& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return pts.empty() ? 0 : Length({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

// The skin's extent over its skeleton's (the weighted nodes where they are bound); 0 when
// the skeleton has no extent to compare with.
double SkinOverSkeleton(const TRig& rig) {
    std::vector<TDVec> joints;
    for (const TSkin& s : rig.skins) joints.push_back(Position(s.bind));
    const double skeleton = Diagonal(joints), skin = Diagonal(rig.bindPos);
    return skeleton > 1e-12 * skin && rig.skins.size() > 2 ? skin / skeleton : 0;
}

int CommonAncestor(const TSceneNodes& tree, const std::vector<int>& nodes) {
    if (nodes.empty()) return 0;
    std::vector<int> path;
    for (int i = nodes[0]; i >= 0; i = tree.parent[i]) path.push_back(i);
    std::reverse(path.begin(), path.end());  // root first
    size_t depth = path.size();
    for (int node : nodes) {
        std::vector<int> p;
        for (int i = node; i >= 0; i = tree.parent[i]) p.push_back(i);
        std::reverse(p.begin(), p.end());
        size_t k = 0;
        while (k < depth && k < p.size() && p[k] == path[k]) ++k;
        depth = k;
    }
    return depth ? path[depth - 1] : 0;
}

// Phase: the skeleton and the weights, with sizes that agree.
bool ReadRig(const aiScene& scene, TRig& rig, std::string& error) {
    rig.tree = FlattenNodes(scene);
    if (const int moved = RelinkBones(scene, rig.tree))
        std::fprintf(stderr, "keldorin-import: warning: %d bones came without their parents; put back under the bones "
                             "their bind pose names\n", moved);
    rig.meshNode = MeshNodes(scene, rig.tree.nodes);
    rig.rest = GlobalsAt(rig.tree, nullptr, 0);
    WeighMeshes(scene, rig, false);
    if (rig.bindPos.empty()) {
        error = "no node of the file places a mesh";
        return false;
    }
    const double ratio = SkinOverSkeleton(rig);
    if (ratio > kSizeMismatch || (ratio > 0 && ratio < 1 / kSizeMismatch)) {
        TRig byNode = rig;
        WeighMeshes(scene, byNode, true);
        const double mended = SkinOverSkeleton(byNode);
        if (!(mended > 0 && mended < kSizeMismatch && mended > 1 / kSizeMismatch)) {
            char text[200];
            std::snprintf(text, sizeof text, "the skin is %.4g times the size of its skeleton, and placed by its nodes "
                          "%.4g times: the file's bind pose does not fit its bones", ratio, mended);
            error = text;
            return false;
        }
        std::fprintf(stderr, "keldorin-import: warning: the skin is %.4g times the size of its skeleton as the bones' "
                             "offsets bind it (a model in other units under a scaled armature); placed by its nodes "
                             "instead, where it is %.3g times\n", ratio, mended);
        rig = std::move(byNode);
    }
    if (rig.unknownBones) std::fprintf(stderr, "keldorin-import: warning: %d bones name no node; ignored\n", rig.unknownBones);
    if (rig.cutVertices)
        std::fprintf(stderr, "keldorin-import: warning: %d vertices have more than %d weights; the smallest are left "
                             "out, the largest of them %.3g of its vertex's weight\n",
                     rig.cutVertices, kMaxWeights, rig.largestCut);
    return true;
}

// The root of the skinned skeleton: the node above every weighted node that moves in the
// clip (a bone that holds still, as glTF's "neutral_bone" for unweighted vertices, is left
// out), so that its travel is the figure's and never that of an unmoving armature.
int SkinnedRoot(const TRig& rig, const aiAnimation* clip, double t0, double t1) {
    std::vector<int> moving;
    if (clip && t1 > t0) {
        std::vector<std::vector<TDMat>> poses;
        for (int f = 0; f < 5; ++f) poses.push_back(GlobalsAt(rig.tree, clip, t0 + f * (t1 - t0) / 4));
        for (int node : rig.boneNodes)
            for (int f = 1; f < 5; ++f)
                if (!SameMatrix(poses[f][node], poses[0][node], 1e-7)) {
                    moving.push_back(node);
                    break;
                }
    }
    return CommonAncestor(rig.tree, moving.empty() ? rig.boneNodes : moving);
}

// Phase: the clip and its cycle in ticks.
bool PickClip(const aiScene& clips, const TCharacterOptions& opt, TCycle& cycle, TCharacterReport& report,
              std::string& error) {
    report.clips = ClipLines(clips);
    report.clipCount = static_cast<int>(clips.mNumAnimations);
    const int index = ChooseClip(clips, opt.clip, error);
    if (index == -2) return false;
    report.clipIndex = index;
    if (index < 0) return true;
    cycle.clip = clips.mAnimations[index];
    report.clipName = cycle.clip->mName.C_Str();
    const double tps = TicksPerSecond(*cycle.clip);
    ClipSpan(*cycle.clip, cycle.t0, cycle.t1);
    if (opt.range) {
        cycle.t0 = opt.rangeStart * tps;
        cycle.t1 = opt.rangeEnd * tps;
    }
    if (!(cycle.t1 > cycle.t0)) {
        std::fprintf(stderr, "keldorin-import: warning: clip \"%s\" has no length; the character will stand still\n",
                     cycle.clip->mName.C_Str());
        cycle.t0 = cycle.t1 = 0;
    }
    report.sourceSeconds = (cycle.t1 - cycle.t0) / tps;
    return true;
}

double FrameTime(const TCycle& c, int f) { return c.t0 + (f - 1) * (c.t1 - c.t0) / (kFrames - 1); }

// The skinned vertices at a pose, in the file's space.
std::vector<TDVec> SkinAt(const TRig& rig, const std::vector<TDMat>& globals) {
    std::vector<TDMat> m(rig.skins.size());
    for (size_t k = 0; k < rig.skins.size(); ++k) m[k] = Mul(globals[rig.skins[k].node], Inverse(rig.skins[k].bind));
    std::vector<TDVec> out(rig.bindPos.size());
    for (size_t v = 0; v < out.size(); ++v) {
        TDVec s{0, 0, 0};
        for (const TInfluence& i : rig.influence[v]) {
            const TDVec p = Apply(m[i.skin], rig.bindPos[v]);
            s = {s.x + i.weight * p.x, s.y + i.weight * p.y, s.z + i.weight * p.z};
        }
        out[v] = s;
    }
    return out;
}

// Phase: which way is up and which is front.
TAxesChoice Orient(const TRig& rig, const TCycle& cycle, const TAxesHint& hint) {
    if (!cycle.clip || !(cycle.t1 > cycle.t0)) return FindAxes(hint, nullptr);
    TMotion motion;
    motion.bind = rig.bindPos;
    for (int f = 1; f < kFrames; ++f) motion.frames.push_back(SkinAt(rig, GlobalsAt(rig.tree, cycle.clip, FrameTime(cycle, f))));
    const TDVec a = Position(GlobalsAt(rig.tree, cycle.clip, cycle.t0)[rig.root]);
    const TDVec b = Position(GlobalsAt(rig.tree, cycle.clip, cycle.t1)[rig.root]);
    motion.travel = {b.x - a.x, b.y - a.y, b.z - a.z};
    return FindAxes(hint, &motion);
}

// Phase: the placement that turns, scales and stands the bind pose.
bool Place(const TRig& rig, const TAxesChoice& axes, double height, TDMat& place, TCharacterReport& report,
           std::string& error) {
    TDMat turn;
    if (!TurnAxes(axes.up, axes.front, turn)) {
        error = "up and front must be two different axes at right angles";
        return false;
    }
    TDVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const TDVec& p : rig.bindPos) {
        const TDVec q = Apply(turn, p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    if (!(hi.z - lo.z > 0) || !std::isfinite(hi.z - lo.z) || !std::isfinite(hi.x - lo.x) ||
        !std::isfinite(hi.y - lo.y)) {
        error = "the figure has no height along the up axis";
        return false;
    }
    const double s = height / (hi.z - lo.z);
    place = Mul(Translation({-s * (lo.x + hi.x) / 2, -s * (lo.y + hi.y) / 2, -s * lo.z}), Mul(UniformScale(s), turn));
    report.scale = s;
    report.extent[0] = s * (hi.x - lo.x), report.extent[1] = s * (hi.y - lo.y), report.extent[2] = height;
    return true;
}

// Phase: the nodes we keep, the weighted ones and their ancestors in tree order, then the skins.
void KeepNodes(const TRig& rig, TCycle& cycle, TSkelAnim& anim, TCharacterReport& report) {
    const size_t n = rig.tree.nodes.size();
    std::vector<char> keep(n, 0);
    for (const TSkin& sk : rig.skins)
        for (int i = sk.node; i >= 0 && !keep[i]; i = rig.tree.parent[i]) keep[i] = 1;
    cycle.outIndex.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        cycle.outIndex[i] = static_cast<int>(cycle.treeIndex.size());
        cycle.treeIndex.push_back(static_cast<int>(i));
        anim.nodes.push_back({WordName(rig.tree.nodes[i]->mName.C_Str(), i),
                              rig.tree.parent[i] < 0 ? -1 : cycle.outIndex[rig.tree.parent[i]]});
    }
    for (size_t k = 0; k < rig.skins.size(); ++k)
        anim.nodes.push_back({anim.nodes[cycle.outIndex[rig.skins[k].node]].name + "_skin" + std::to_string(k),
                              cycle.outIndex[rig.skins[k].node]});
    anim.nodeCount = static_cast<int32_t>(anim.nodes.size());
    report.boneNodes = static_cast<int>(cycle.treeIndex.size());
    report.skinNodes = static_cast<int>(rig.skins.size());
}

// Phase: world matrices of every kept node in every key frame, in our space.
void Resample(const TRig& rig, const TDMat& place, int nodeCount, TCycle& c) {
    const int bones = static_cast<int>(c.treeIndex.size());
    c.world.assign(kFrames, std::vector<TDMat>(nodeCount, Identity()));
    std::vector<TDMat> bindWorld(rig.skins.size());
    for (size_t k = 0; k < rig.skins.size(); ++k) bindWorld[k] = Mul(place, rig.skins[k].bind);
    for (int b = 0; b < bones; ++b) {
        const int t = c.treeIndex[b];
        TDMat w = Mul(place, rig.rest[t]);
        for (const TSkin& sk : rig.skins)
            if (sk.node == t) {
                w = Mul(place, sk.bind);
                break;
            }
        c.world[0][b] = RigidPart(w);
    }
    for (int f = 1; f < kFrames; ++f) {
        const std::vector<TDMat> g = GlobalsAt(rig.tree, c.clip, FrameTime(c, f));
        for (int b = 0; b < bones; ++b) c.world[f][b] = RigidPart(Mul(place, g[c.treeIndex[b]]));
        for (size_t k = 0; k < rig.skins.size(); ++k)
            c.world[f][bones + k] = RigidPart(Mul(Mul(place, g[rig.skins[k].node]), Inverse(bindWorld[k])));
    }
}

// Phase: the root's travel over the cycle taken out evenly (none at key frame 1) and the
// soles moved to the runner's height; the forward part of it is the stride.
void RemoveTravel(const TRig& rig, const TDMat& place, TCycle& c, TCharacterReport& report) {
    TDVec travel{0, 0, 0};
    if (c.clip && c.t1 > c.t0) {
        const TDVec a = Apply(place, Position(GlobalsAt(rig.tree, c.clip, c.t0)[rig.root]));
        const TDVec b = Apply(place, Position(GlobalsAt(rig.tree, c.clip, c.t1)[rig.root]));
        travel = {b.x - a.x, b.y - a.y, 0};
    }
    report.stride = -travel.y;
    for (int f = 1; f < kFrames; ++f) {
        const double part = double(f - 1) / (kFrames - 1);
        for (TDMat& w : c.world[f]) {
            w.m[0][3] -= travel.x * part;
            w.m[1][3] -= travel.y * part;
            w.m[2][3] += kRunSole;
        }
    }
}

TNodeState StateOf(const TDMat& local) {
    TNodeState s{};
    const TDVec e = EulerZYX(local);
    s.pos = {static_cast<float>(local.m[0][3]), static_cast<float>(local.m[1][3]), static_cast<float>(local.m[2][3])};
    s.rot = {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z)};
    return s;
}

// Phase: the key frames as our file holds them, each node relative to its parent.
void WriteAction(const TCycle& c, const std::string& clipName, TSkelAnim& anim) {
    TAction action{};
    action.name = clipName.empty() ? "still" : WordName(clipName, 0);
    if (action.name == "verts" || action.name == "face" || action.name == "action" || action.name == "nodes" ||
        action.name == "frame")
        action.name += "_clip";
    action.speed = 8;
    action.frameCount = kFrames;
    action.frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        action.frames[f].nodes.resize(anim.nodeCount);
        for (int i = 0; i < anim.nodeCount; ++i) {
            const int p = anim.nodes[i].parent;
            const TDMat local = p < 0 ? c.world[f][i] : Mul(Inverse(c.world[f][p]), c.world[f][i]);
            action.frames[f].nodes[i] = StateOf(local);
        }
    }
    anim.actions.push_back(std::move(action));
}

// Phase: the mesh in the bind pose, with its textures.
bool WriteMesh(const aiScene& scene, const TRig& rig, const TDMat& place, int boneCount, const TCharacterOptions& opt,
               TTextureSet& textures, TModel& model, std::string& error) {
    std::string given;
    if (!opt.texture.empty() && !FileTexture(textures, opt.texture, given, error)) return false;
    size_t v = 0;
    int untextured = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (rig.meshBase[m] < 0) continue;
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned i = 0; i < mesh.mNumVertices; ++i, ++v) {
            const TDVec p = Apply(place, rig.bindPos[v]);
            TVert out{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}};
            for (const TInfluence& inf : rig.influence[v])
                out.weights.push_back({boneCount + inf.skin, static_cast<float>(inf.weight)});
            model.verts.push_back(out);
        }
        std::string tex = mesh.mMaterialIndex < scene.mNumMaterials
                              ? MaterialTexture(textures, scene, *scene.mMaterials[mesh.mMaterialIndex])
                              : "NOTEXTURE";
        if (tex == "NOTEXTURE" && !given.empty()) tex = given;
        if (tex != "NOTEXTURE" && !mesh.HasTextureCoords(0)) ++untextured;
        AppendFaces(model, mesh, rig.meshBase[m], Mul(place, rig.meshPlace[m]), tex);
    }
    if (untextured)
        std::fprintf(stderr, "keldorin-import: warning: %d meshes have a picture but no texture coordinates; drawn "
                             "untextured\n", untextured);
    return true;
}

bool HasBones(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m]->mNumBones) return true;
    return false;
}

bool VertexAnimated(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m]->mNumAnimMeshes) return true;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        if (scene.mAnimations[a]->mNumMeshChannels || scene.mAnimations[a]->mNumMorphMeshChannels) return true;
    return false;
}

}  // namespace

bool ImportCharacter(const aiScene& scene, const TCharacterOptions& opt, TTextureSet& textures, TModel& model,
                    TCharacterReport& report, std::string& error) {
    if (!HasBones(scene) && !opt.still) {
        error = std::string("it has no skeleton") +
                (VertexAnimated(scene) || opt.vertexFormat ? " (its animation moves the vertices themselves, as in MD2 and MD3 files, "
                                         "which our format cannot hold)"
                                       : "") +
                "; --still writes it as a figure standing still";
        return false;
    }
    TRig rig;
    if (!ReadRig(scene, rig, error)) return false;
    TCycle cycle;
    const aiScene& clips = opt.clips ? *opt.clips : scene;
    if (!PickClip(clips, opt, cycle, report, error)) return false;
    rig.root = SkinnedRoot(rig, cycle.clip, cycle.t0, cycle.t1);
    report.root = rig.tree.nodes[rig.root]->mName.C_Str();
    if (!cycle.clip) std::fprintf(stderr, "keldorin-import: warning: the file has no animation; the character will stand still\n");
    report.axes = Orient(rig, cycle, opt.axes);
    TDMat place;
    if (!Place(rig, report.axes, opt.height, place, report, error)) return false;
    KeepNodes(rig, cycle, model.anim, report);
    Resample(rig, place, model.anim.nodeCount, cycle);
    RemoveTravel(rig, place, cycle, report);
    WriteAction(cycle, report.clipName, model.anim);
    return WriteMesh(scene, rig, place, report.boneNodes, opt, textures, model, error);
}
