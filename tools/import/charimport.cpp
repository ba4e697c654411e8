#include "tools/import/charimport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/character.h"
#include "tools/import/axes.h"
#include "tools/import/meshfaces.h"
#include "tools/import/scenepose.h"
#include "tools/import/sceneread.h"

namespace {

constexpr int kFrames = 10;  // the bind pose and 9 poses of the cycle

struct TSkin {
    int node;    // index in the flattened tree
    TDMat bind;  // the node's placement in the bind pose, scene space
};

struct TInfluence {
    int skin;
    double weight;
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Node names are one word of a line in our file.
std::string WordName(const std::string& name, size_t index)
{
    std::string s;
    for (char c : name) s += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
    return s.empty() ? "node" + std::to_string(index) : s;
}

bool SameMatrix(const TDMat& a, const TDMat& b, double tolerance = 1e-9)
{
    double size = 0, diff = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            size = std::max(size, std::fabs(a.m[i][j]));
            diff = std::max(diff, std::fabs(a.m[i][j] - b.m[i][j]));
        }
    return diff <= tolerance * std::max(size, 1.0);
}

int SkinFor(std::vector<TSkin>& skins, int node, const TDMat& bind)
{
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].node == node && SameMatrix(skins[i].bind, bind)) return static_cast<int>(i);
    skins.push_back({node, bind});
    return static_cast<int>(skins.size() - 1);
}

int ChooseClip(const aiScene& scene, const std::string& wanted, std::string& error)
{
    if (scene.mNumAnimations == 0) return -1;
    if (wanted.empty()) {
        for (unsigned i = 0; i < scene.mNumAnimations; ++i)
            if (Lower(scene.mAnimations[i]->mName.C_Str()).find("walk") != std::string::npos) return static_cast<int>(i);
        return 0;
    }
    for (unsigned i = 0; i < scene.mNumAnimations; ++i)
        if (wanted == scene.mAnimations[i]->mName.C_Str()) return static_cast<int>(i);
    for (unsigned i = 0; i < scene.mNumAnimations; ++i)
        if (Lower(wanted) == Lower(scene.mAnimations[i]->mName.C_Str())) return static_cast<int>(i);
    if (std::all_of(wanted.begin(), wanted.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const unsigned long i = std::stoul(wanted);
        if (i < scene.mNumAnimations) return static_cast<int>(i);
    }
    error = "no clip \"" + wanted + "\"; the file has:";
    for (unsigned i = 0; i < scene.mNumAnimations; ++i)
        error += " " + std::to_string(i) + " \"" + scene.mAnimations[i]->mName.C_Str() + "\"";
    return -2;
}

// Where the cycle ends, in ticks. Some readers (Half-Life's) give a clip's duration in the
// wrong unit; when it lies beyond every key, the cycle ends one key step after the last key,
// where a looping clip comes back to its first.
double CycleEnd(const aiAnimation& clip)
{
    double last = 0, step = 0;
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim& ch = *clip.mChannels[c];
        const auto look = [&](double first, double end, unsigned count) {
            last = std::max(last, end);
            if (count > 1) step = std::max(step, (end - first) / (count - 1));
        };
        if (ch.mNumPositionKeys)
            look(ch.mPositionKeys[0].mTime, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime, ch.mNumPositionKeys);
        if (ch.mNumRotationKeys)
            look(ch.mRotationKeys[0].mTime, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime, ch.mNumRotationKeys);
    }
    if (clip.mDuration > last + step && last > 0) return last + step;
    return clip.mDuration;
}

// Where a mesh sits undeformed. The library's skinning takes a vertex v to the sum of
// weight * global(bone) * offset(bone) * v, which holds the mesh's placement in the offsets;
// when every bone of the mesh agrees on global * offset at rest, that is the placement (some
// readers leave a mesh node's own transform out of it); otherwise the mesh node's.
TDMat MeshPlacement(const aiMesh& mesh, const TSceneNodes& tree, const std::vector<TDMat>& rest, int node)
{
    if (mesh.mNumBones == 0) return rest[node];
    TDMat first{};
    bool have = false;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        auto it = tree.byName.find(mesh.mBones[b]->mName.C_Str());
        if (it == tree.byName.end()) continue;
        const TDMat m = Mul(rest[it->second], FromAi(mesh.mBones[b]->mOffsetMatrix));
        if (!have) {
            first = m;
            have = true;
        } else if (!SameMatrix(m, first, 1e-4)) {
            return rest[node];
        }
    }
    return have ? first : rest[node];
}

TDVec Position(const TDMat& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

TNodeState StateOf(const TDMat& local)
{
    TNodeState s{};
    const TDVec e = EulerZYX(local);
    s.pos = {static_cast<float>(local.m[0][3]), static_cast<float>(local.m[1][3]), static_cast<float>(local.m[2][3])};
    s.rot = {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z)};
    return s;
}

}  // namespace

bool ImportCharacter(const aiScene& scene, const TCharacterOptions& opt, TTextureSet& textures, TModel& model,
                    TCharacterReport& report, std::string& error)
{
    TSceneNodes tree = FlattenNodes(scene);
    if (const int moved = RelinkBones(scene, tree))
        std::fprintf(stderr, "keldorin-import: warning: %d bones came without their parents; put back under the bones "
                             "their bind pose names\n", moved);
    const std::vector<int> meshNode = MeshNodes(scene, tree.nodes);
    const std::vector<TDMat> rest = GlobalsAt(tree, nullptr, 0);

    // Weights and bind-pose positions in scene space, mesh by mesh.
    std::vector<TSkin> skins;
    std::vector<std::vector<TInfluence>> influence;
    std::vector<TDVec> bindPos;
    std::vector<int> meshBase(scene.mNumMeshes, -1);
    std::vector<TDMat> meshPlace(scene.mNumMeshes, Identity());
    int unknownBones = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (meshNode[m] < 0) continue;
        const aiMesh& mesh = *scene.mMeshes[m];
        const TDMat place = MeshPlacement(mesh, tree, rest, meshNode[m]);
        meshPlace[m] = place;
        meshBase[m] = static_cast<int>(bindPos.size());
        std::vector<std::vector<TInfluence>> inf(mesh.mNumVertices);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            auto it = tree.byName.find(bone.mName.C_Str());
            if (it == tree.byName.end()) {
                ++unknownBones;
                continue;
            }
            const int skin = SkinFor(skins, it->second, Mul(place, Inverse(FromAi(bone.mOffsetMatrix))));
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& vw = bone.mWeights[w];
                if (vw.mVertexId < mesh.mNumVertices && vw.mWeight > 0) inf[vw.mVertexId].push_back({skin, vw.mWeight});
            }
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            auto& list = inf[v];
            std::stable_sort(list.begin(), list.end(),
                             [](const TInfluence& a, const TInfluence& b) { return a.weight > b.weight; });
            if (list.size() > 4) list.resize(4);
            double sum = 0;
            for (const auto& i : list) sum += i.weight;
            if (sum <= 0) list = {{SkinFor(skins, meshNode[m], place), 1.0}};
            else
                for (auto& i : list) i.weight /= sum;
            influence.push_back(list);
            bindPos.push_back(Apply(place, ToD(mesh.mVertices[v])));
        }
    }
    if (bindPos.empty()) {
        error = "no node of the file places a mesh";
        return false;
    }
    if (unknownBones) std::fprintf(stderr, "keldorin-import: warning: %d bones name no node; ignored\n", unknownBones);

    // The placement: axes turned, scaled to the height, standing on z = 0, centred.
    TDMat turn;
    if (!TurnAxes(opt.up, opt.front, turn)) {
        error = "up and front must be two different axes at right angles";
        return false;
    }
    TDVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const TDVec& p : bindPos) {
        const TDVec q = Apply(turn, p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    if (!(hi.z - lo.z > 0) || !std::isfinite(hi.z - lo.z)) {
        error = "the figure has no height along the up axis";
        return false;
    }
    const double s = opt.height / (hi.z - lo.z);
    const TDMat place = Mul(Translation({-s * (lo.x + hi.x) / 2, -s * (lo.y + hi.y) / 2, -s * lo.z}),
                            Mul(UniformScale(s), turn));
    report.scale = s;

    // The clip and its cycle.
    const int clipIndex = ChooseClip(scene, opt.clip, error);
    if (clipIndex == -2) return false;
    const aiAnimation* clip = clipIndex >= 0 ? scene.mAnimations[clipIndex] : nullptr;
    double t0 = 0, t1 = 0;
    report.clipIndex = clipIndex;
    report.clipCount = static_cast<int>(scene.mNumAnimations);
    if (clip) {
        report.clipName = clip->mName.C_Str();
        const double tps = TicksPerSecond(*clip);
        t1 = CycleEnd(*clip);
        if (opt.range) {
            t0 = opt.rangeStart * tps;
            t1 = opt.rangeEnd * tps;
        }
        if (!(t1 > t0) && opt.range) {
            error = "the range holds no time of the clip";
            return false;
        }
        if (!(t1 > t0)) {
            std::fprintf(stderr, "keldorin-import: warning: clip \"%s\" has no length; the character will stand still\n",
                         clip->mName.C_Str());
            t1 = t0 = 0;
        }
        report.sourceSeconds = (t1 - t0) / tps;
    } else {
        std::fprintf(stderr, "keldorin-import: warning: the file has no animation; the character will stand still\n");
    }

    // The nodes we keep: the weighted ones and their ancestors, in tree order.
    const size_t n = tree.nodes.size();
    std::vector<char> keep(n, 0);
    for (const TSkin& sk : skins)
        for (int i = sk.node; i >= 0 && !keep[i]; i = tree.parent[i]) keep[i] = 1;
    std::vector<int> outIndex(n, -1), treeIndex;
    TSkelAnim& anim = model.anim;
    for (size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        outIndex[i] = static_cast<int>(treeIndex.size());
        treeIndex.push_back(static_cast<int>(i));
        anim.nodes.push_back({WordName(tree.nodes[i]->mName.C_Str(), i),
                              tree.parent[i] < 0 ? -1 : outIndex[tree.parent[i]]});
    }
    const int boneCount = static_cast<int>(treeIndex.size());
    for (size_t k = 0; k < skins.size(); ++k)
        anim.nodes.push_back({anim.nodes[outIndex[skins[k].node]].name + "_skin" + std::to_string(k),
                              outIndex[skins[k].node]});
    anim.nodeCount = static_cast<int32_t>(anim.nodes.size());
    report.boneNodes = boneCount;
    report.skinNodes = static_cast<int>(skins.size());

    // World matrices of every kept node in every key frame, in our space.
    std::vector<std::vector<TDMat>> world(kFrames, std::vector<TDMat>(anim.nodeCount));
    std::vector<TDMat> bindWorld(skins.size());
    for (size_t k = 0; k < skins.size(); ++k) bindWorld[k] = Mul(place, skins[k].bind);
    for (int b = 0; b < boneCount; ++b) {
        const int t = treeIndex[b];
        TDMat w = Mul(place, rest[t]);
        for (const TSkin& sk : skins)
            if (sk.node == t) {
                w = Mul(place, sk.bind);
                break;
            }
        world[0][b] = RigidPart(w);
    }
    for (size_t k = 0; k < skins.size(); ++k) world[0][boneCount + k] = Identity();
    for (int f = 1; f < kFrames; ++f) {
        const std::vector<TDMat> g = GlobalsAt(tree, clip, t0 + (f - 1) * (t1 - t0) / (kFrames - 1));
        for (int b = 0; b < boneCount; ++b) world[f][b] = RigidPart(Mul(place, g[treeIndex[b]]));
        for (size_t k = 0; k < skins.size(); ++k)
            world[f][boneCount + k] = RigidPart(Mul(Mul(place, g[skins[k].node]), Inverse(bindWorld[k])));
    }

    // Forward travel: how far the topmost animated kept node moves along -y over one cycle.
    if (clip) {
        int mover = treeIndex[0];
        for (int t : treeIndex) {
            bool animated = false;
            for (unsigned c = 0; c < clip->mNumChannels && !animated; ++c)
                animated = tree.nodes[t]->mName == clip->mChannels[c]->mNodeName && clip->mChannels[c]->mNumPositionKeys > 1;
            if (animated) {
                mover = t;
                break;
            }
        }
        const double startY = Position(world[1][outIndex[mover]]).y;
        const double endY = Position(RigidPart(Mul(place, GlobalsAt(tree, clip, t1)[mover]))).y;
        report.stride = startY - endY;
        for (int f = 1; f < kFrames; ++f) {
            const double back = (endY - startY) * (f - 1) / (kFrames - 1);
            for (TDMat& w : world[f]) {
                w.m[1][3] -= back;
                w.m[2][3] += kRunSole;
            }
        }
    } else {
        for (int f = 1; f < kFrames; ++f)
            for (TDMat& w : world[f]) w.m[2][3] += kRunSole;
    }

    TAction action{};
    action.name = report.clipName.empty() ? "still" : WordName(report.clipName, 0);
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
            const TDMat local = p < 0 ? world[f][i] : Mul(Inverse(world[f][p]), world[f][i]);
            action.frames[f].nodes[i] = StateOf(local);
        }
    }
    anim.actions.push_back(std::move(action));

    // The mesh in the bind pose.
    size_t v = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (meshBase[m] < 0) continue;
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned i = 0; i < mesh.mNumVertices; ++i, ++v) {
            const TDVec p = Apply(place, bindPos[v]);
            TVert out{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}};
            for (const TInfluence& inf : influence[v])
                out.weights.push_back({boneCount + inf.skin, static_cast<float>(inf.weight)});
            model.verts.push_back(out);
        }
        const std::string tex = mesh.mMaterialIndex < scene.mNumMaterials
                                    ? MaterialTexture(textures, scene, *scene.mMaterials[mesh.mMaterialIndex])
                                    : "NOTEXTURE";
        AppendFaces(model, mesh, meshBase[m], Mul(place, meshPlace[m]), tex);
    }
    return true;
}
