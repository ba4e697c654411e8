// Real rigged characters from the assimp test models, converted by the real keldorin-import
// and read back by our own readers and player: the figure stands as asked (height, up,
// front, feet on z = 0, centred), the bind pose skins back onto the source's bind pose, and
// every resampled key frame matches the source's own skinning at its time, evaluated here
// from the library's records, up to the forward travel the importer takes out and the
// sole drop it puts in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>

#include "anim/player.h"
#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/import_support.h"
#include "tools/assetgen/character.h"
#include "tools/import/sceneread.h"

namespace {

struct TCase {
    const char* name;
    const char* file;
    const char* args;  // beyond INPUT OUTDIR
    aiVector3D up, front;
    double height;
    int clip;            // -1: no clip, or one without length: every key frame the bind pose
    double t0, t1;       // the cycle in seconds; t1 = 0: the clip's whole duration
    // The library's reader hands over the bones as siblings of each other while their
    // transforms are relative to their real parents (Half-Life): its own rest pose and
    // clips are then not a pose of the figure at all, and only the shape is compared.
    bool flatBones = false;
    // Of the height: how far a key frame may lie from the source's own skinning with all
    // its weights (ours keeps the 4 largest).
    double frameTolerance = 1e-4;
    // The file's offsets bind the skin at another size than its bones (centimetres under an
    // armature scaled 0.01, as Blender's COLLADA export writes it): the source is then the
    // figure as its nodes place it, each bone bound where it rests, as Blender shows it.
    bool byNodes = false;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

const aiVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
#define BLENDER "@BLENDER@/"

const TCase kCases[] = {
    {"X_Epileptic", "X/BCN_Epileptic.X", "", Y, Z, 14, 0, 0, 0},
    {"X_WusonWalk", "X/Testwuson.X", "--clip Wuson_Walk --height 20", Y, Z, 20, 1, 0, 0},
    {"FBX_Huesitos", "FBX/huesitos.fbx", "--front -x", Y, -X, 14, 0, 0, 0},
    // 1515 vertices carry more than 4 weights, up to 6 % of a vertex's in the ones left out,
    // on bones that swing across a scene 39 times as wide as the figure is tall.
    {"FBX_Skeleton", "FBX/animation_with_skeleton.fbx", "--clip 0 --up +y --front +z", Y, Z, 14, 0, 0, 0, false, 0.4},
    {"GLTF_SimpleSkin", "glTF2/simple_skin/simple_skin.gltf", "--height 10 --front +z", Y, Z, 10, 0, 0, 0},
    // Stored z up, facing +x (the reader's skeleton turns it y up, facing -z).
    {"MDL_ManWalk", "MDL/MDL (HL1)/man.mdl", "--clip walk --range 0.1 0.8", Z, X, 14, 1, 0.1, 0.8, true},
    {"DAE_NestedBox", "Collada/box_nested_animation.dae", "--height 3 --front +z", Y, Z, 3, 0, 0, 0},
    {"CSM_Fencing", "CSM/ThomasFechten.csm", "--range 1 3 --front +z", Y, Z, 14, 0, 1, 3},
    {"SMD_Wuson", "SMD/WusonSMD.smd", "", Z, X, 14, -1, 0, 0},
    {"MD5_Cube", "MD5/SimpleCube.md5mesh", "--front -y --still", Z, -Y, 14, -1, 0, 0},
    // The library reads these two without their skeletons: rigid, standing figures.
    {"B3D_Wuson", "B3D/WusonBlitz.b3d", "--still", Y, Z, 14, -1, 0, 0},
    {"IQM_MrFixit", "IQM/mrfixit.iqm", "--height 16 --still", Z, -Y, 16, -1, 0, 0},
    // Made in Blender 3.4 and exported with each exporter's defaults (tests/tools/blender):
    // a walk on frames 1 to 25 travelling 1.4 m, some hip vertices under all 7 bones. No
    // options: the importer finds the clip's span, the way the figure faces and its root.
    {"Blender_GLB", BLENDER "walker.glb", "", Y, Z, 14, 0, 0, 0},
    {"Blender_FBX", BLENDER "walker.fbx", "", Y, Z, 14, 0, 0, 0, false, 5e-3},
    {"Blender_DAE", BLENDER "walker.dae", "", Y, Z, 14, 0, 0, 0, false, 5e-3},
    {"Blender_FacingPlusY", BLENDER "walker_plus_y.glb", "", Y, -Z, 14, 0, 0, 0},
    {"Blender_FourLegs", BLENDER "dog.glb", "", Y, Z, 14, 0, 0, 0},
    {"Blender_Centimetres", BLENDER "walker_cm.dae", "", Y, Z, 14, 0, 0, 0, false, 5e-3, true},
};

struct TSourceVert {
    aiVector3D pos;
    unsigned mesh;
    std::vector<std::pair<const aiBone*, float>> weights;  // all of them, normalised
};

// The source's vertices in the importer's order (meshes in scene order, each whole, those
// no node places left out) with the node that places each mesh.
void SourceVerts(const aiScene& scene, std::vector<TSourceVert>& verts, std::vector<const aiNode*>& meshNode) {
    meshNode.assign(scene.mNumMeshes, nullptr);
    std::vector<const aiNode*> stack{scene.mRootNode};
    std::vector<const aiNode*> order;
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (unsigned i = n->mNumChildren; i-- > 0;) stack.push_back(n->mChildren[i]);
    }
    for (const aiNode* n : order)
        for (unsigned k = 0; k < n->mNumMeshes; ++k)
            if (!meshNode[n->mMeshes[k]]) meshNode[n->mMeshes[k]] = n;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (!meshNode[m]) continue;
        const aiMesh& mesh = *scene.mMeshes[m];
        const size_t first = verts.size();
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) verts.push_back({mesh.mVertices[v], m, {}});
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w) {
                const aiVertexWeight& vw = mesh.mBones[b]->mWeights[w];
                if (vw.mWeight > 0) verts[first + vw.mVertexId].weights.push_back({mesh.mBones[b], vw.mWeight});
            }
        for (size_t v = first; v < verts.size(); ++v) {
            auto& w = verts[v].weights;
            float sum = 0;
            for (auto& e : w) sum += e.second;
            for (auto& e : w) e.second /= sum;
        }
    }
}

const aiNode* NodeNamed(const aiScene& scene, const aiString& name) { return scene.mRootNode->FindNode(name); }

// Linear-blend skinning as the library's data defines it, in the scene's space.
std::vector<aiVector3D> SourceSkin(const aiScene& scene, const std::vector<TSourceVert>& verts,
                                   const std::vector<const aiNode*>& meshNode, const aiAnimation* clip, double ticks,
                                   bool byNodes) {
    const auto pose = SourcePose(scene, clip, ticks);
    const auto rest = SourcePose(scene, nullptr, 0);
    std::vector<aiVector3D> out;
    for (const TSourceVert& v : verts) {
        if (v.weights.empty()) {
            out.push_back(pose.at(meshNode[v.mesh]) * v.pos);
            continue;
        }
        aiVector3D s(0, 0, 0);
        for (const auto& [bone, w] : v.weights) {
            const aiNode* n = NodeNamed(scene, bone->mName);
            const aiMatrix4x4 offset = byNodes ? aiMatrix4x4(rest.at(n)).Inverse() * rest.at(meshNode[v.mesh]) : bone->mOffsetMatrix;
            s += (pose.at(n) * offset * v.pos) * w;
        }
        out.push_back(s);
    }
    return out;
}

// The cycle a clip runs by default: from its first key to its last.
void KeySpan(const aiAnimation& clip, double& first, double& last) {
    first = 1e300, last = -1e300;
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim& ch = *clip.mChannels[c];
        if (ch.mNumPositionKeys)
            first = std::min(first, ch.mPositionKeys[0].mTime), last = std::max(last, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime);
        if (ch.mNumRotationKeys)
            first = std::min(first, ch.mRotationKeys[0].mTime), last = std::max(last, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime);
    }
}

// How far the skinned skeleton's root moves from t0 to t1: the root is the node above every
// bone that carries weight and moves in the clip.
aiVector3D RootTravel(const aiScene& scene, const aiAnimation* clip, double t0, double t1) {
    if (!clip || !(t1 > t0)) return aiVector3D(0, 0, 0);
    const auto a = SourcePose(scene, clip, t0), b = SourcePose(scene, clip, t1);
    std::vector<std::map<const aiNode*, aiMatrix4x4>> samples;
    for (int k = 1; k < 5; ++k) samples.push_back(SourcePose(scene, clip, t0 + k * (t1 - t0) / 4));
    const auto moves = [&](const aiNode* n) {
        const aiMatrix4x4& p = a.at(n);
        float size = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) size = std::max(size, std::fabs(p[i][j]));
        for (const auto& s : samples)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    if (std::fabs(s.at(n)[i][j] - p[i][j]) > 1e-6f * size) return true;
        return false;
    };
    std::vector<const aiNode*> moving;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        for (unsigned k = 0; k < scene.mMeshes[i]->mNumBones; ++k) {
            const aiBone& bone = *scene.mMeshes[i]->mBones[k];
            const aiNode* n = NodeNamed(scene, bone.mName);
            bool weighted = false;
            for (unsigned w = 0; w < bone.mNumWeights; ++w) weighted = weighted || bone.mWeights[w].mWeight > 0;
            if (n && weighted && moves(n)) moving.push_back(n);
        }
    if (moving.empty()) return aiVector3D(0, 0, 0);
    std::vector<const aiNode*> path;
    for (const aiNode* n = moving[0]; n; n = n->mParent) path.insert(path.begin(), n);
    size_t depth = path.size();
    for (const aiNode* node : moving) {
        std::vector<const aiNode*> p;
        for (const aiNode* n = node; n; n = n->mParent) p.insert(p.begin(), n);
        size_t k = 0;
        while (k < depth && k < p.size() && p[k] == path[k]) ++k;
        depth = k;
    }
    const aiNode* root = path[depth - 1];

    return aiVector3D(b.at(root).a4 - a.at(root).a4, b.at(root).b4 - a.at(root).b4, b.at(root).c4 - a.at(root).c4);
}

struct TPlacement {
    aiVector3D side, back, up;  // rows of the turn
    double scale;
    aiVector3D shift;
    aiVector3D Apply(const aiVector3D& p) const {
        const aiVector3D q(side * p, back * p, up * p);
        return aiVector3D(float(q.x * scale + shift.x), float(q.y * scale + shift.y), float(q.z * scale + shift.z));
    }
};

// The placement the case asks for, worked out from the bind pose alone: up onto +z,
// front onto -y, the asked height, feet on z = 0, box centred on x = y = 0.
TPlacement Placement(const TCase& c, const std::vector<aiVector3D>& bind) {
    TPlacement p{c.up ^ c.front, -c.front, c.up, 1, {}};
    aiVector3D lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const aiVector3D& v : bind) {
        const aiVector3D q(p.side * v, p.back * v, p.up * v);
        lo = aiVector3D(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = aiVector3D(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    p.scale = c.height / (hi.z - lo.z);
    p.shift = aiVector3D(float(-p.scale * (lo.x + hi.x) / 2), float(-p.scale * (lo.y + hi.y) / 2), float(-p.scale * lo.z));
    return p;
}

class ImportedCharacter : public testing::TestWithParam<TCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(64, 64)); }
};

TEST_P(ImportedCharacter, StandsAsAskedAndSkinsLikeTheSource) {
    const TCase& c = GetParam();
    const std::string file = c.file, marker = "@BLENDER@/";
    const std::string input =
        file.rfind(marker, 0) == 0 ? std::string(KELDORIN_BLENDER_EXPORTS) + "/" + file.substr(marker.size()) : ModelPath(file);
    TTempDir dir;
    TModel m{};
    const TRun run = ImportModel("character", input, dir.path, c.args, m);
    ASSERT_EQ(run.status, 0) << run.err;

    Assimp::Importer importer;
    std::string error;
    const aiScene* scene = ReadScene(importer, input, true, error);
    ASSERT_NE(scene, nullptr) << error;
    std::vector<TSourceVert> src;
    std::vector<const aiNode*> meshNode;
    SourceVerts(*scene, src, meshNode);
    ASSERT_EQ(m.verts.size(), src.size());

    // The bind pose: a mesh as the library's skinning puts it at rest where all its bones
    // agree on that (global * offset the same matrix), else as its node places it. With flat
    // bones the rest pose is not one; there the mesh as stored stands in.
    const auto rest = SourcePose(*scene, nullptr, 0);
    std::vector<aiVector3D> bind;
    for (const TSourceVert& v : src) {
        const aiMesh& mesh = *scene->mMeshes[v.mesh];
        aiMatrix4x4 place = rest.at(meshNode[v.mesh]);
        bool agree = mesh.mNumBones > 0 && !c.byNodes;
        for (unsigned b = 0; b < mesh.mNumBones && agree; ++b) {
            const aiMatrix4x4 bone = rest.at(NodeNamed(*scene, mesh.mBones[b]->mName)) * mesh.mBones[b]->mOffsetMatrix;
            const aiMatrix4x4 first = rest.at(NodeNamed(*scene, mesh.mBones[0]->mName)) * mesh.mBones[0]->mOffsetMatrix;
            agree = bone.Equal(first, 1e-4f * std::max(1.f, std::fabs(first.a4) + std::fabs(first.b4) + std::fabs(first.c4)));
            if (agree) place = first;
        }
        bind.push_back(place * v.pos);
    }
    if (c.flatBones) {
        ASSERT_NE(run.err.find("came without their parents"), std::string::npos) << run.err;
        for (size_t i = 0; i < src.size(); ++i) bind[i] = src[i].pos;
    }
    const TPlacement place = Placement(c, bind);
    const double h = c.height;

    // Size and standing, as our mesh reader measures them.
    EXPECT_NEAR(m.height, h, 1e-5 * h);
    EXPECT_NEAR(m.minZ, 0, 1e-5 * h);
    float lo[2], hi[2];
    PlanBox(m, lo, hi);
    EXPECT_NEAR(lo[0] + hi[0], 0, 1e-5 * h);
    EXPECT_NEAR(lo[1] + hi[1], 0, 1e-5 * h);

    // Weights: at most 4, summing to 1, all on nodes whose bind-pose world is the identity.
    const TFrame& bindFrame = m.anim.actions[0].frames[0];
    for (const TVert& v : m.verts) {
        ASSERT_GE(v.weights.size(), 1u);
        ASSERT_LE(v.weights.size(), 4u);
        float sum = 0;
        for (const TWeight& w : v.weights) {
            sum += w.weight;
            const TMatrix4& wm = bindFrame.nodes[w.node].world;
            // The float rebuild through the hierarchy rounds a little, more so far from the root.
            for (int i = 0; i < 11; ++i) {
                if (i == 3 || i == 7) continue;
                ASSERT_NEAR(wm[i], (i % 5 == 0) ? 1.f : 0.f, 1e-5) << "node " << w.node;
            }
            for (int i = 12; i < 15; ++i) ASSERT_NEAR(wm[i], 0, 2e-6 * c.height) << "node " << w.node;
        }
        EXPECT_NEAR(sum, 1, 1e-6);
    }

    // The bind pose: the loaded vertices and the skinned frame 0 both on the source's.
    double loadErr = 0, bindErr = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        const aiVector3D want = place.Apply(bind[i]);
        loadErr = std::max(loadErr, double((aiVector3D(m.verts[i].x, m.verts[i].y, m.verts[i].z) - want).Length()));
        TVec3 s{0, 0, 0};
        const TVec3 b{m.baseVerts[i].x, m.baseVerts[i].y, m.baseVerts[i].z};
        for (const TWeight& w : m.baseVerts[i].weights) {
            TVec3 p;
            MatrixTransformPoint(b, bindFrame.nodes[w.node].world, p);
            s.x += p.x * w.weight, s.y += p.y * w.weight, s.z += p.z * w.weight;
        }
        bindErr = std::max(bindErr, double((aiVector3D(s.x, s.y, s.z) - want).Length()));
    }
    EXPECT_LT(loadErr, 1e-4 * h);  // some files hold offsets that agree only to 1e-4
    EXPECT_LT(bindErr, 1e-4 * h);

    // The cycle: key frame k is the clip at t0 + (k - 1) / 9 of the cycle.
    const aiAnimation* clip = c.clip >= 0 ? scene->mAnimations[c.clip] : nullptr;
    const double tps = clip && clip->mTicksPerSecond > 0 ? clip->mTicksPerSecond : 25;
    double t0 = c.t0 * tps, t1 = c.t1 * tps;
    if (clip && c.t1 == 0) KeySpan(*clip, t0, t1);
    // The travel the importer must take out, in our space, horizontally: none at key frame 1
    // (the clip's first tick), all of it one cycle later.
    const aiVector3D travelFile = RootTravel(*scene, clip, t0, t1);
    const aiVector3D travelOurs = place.Apply(travelFile) - place.Apply(aiVector3D(0, 0, 0));
    double frameErr = 0, travel = 0;
    float bindBox[3];
    for (int a = 0; a < 3; ++a) {
        float least = 1e30f, most = -1e30f;
        for (const TVert& v : m.verts) least = std::min(least, (&v.x)[a]), most = std::max(most, (&v.x)[a]);
        bindBox[a] = most - least;
    }
    for (int k = 1; k <= 9; ++k) {
        PoseKeyFrame(m, k);
        // The walking figure keeps about its size: no limb flies off.
        for (int a = 0; a < 3; ++a) {
            float least = 1e30f, most = -1e30f;
            for (const TVert& v : m.verts) least = std::min(least, (&v.x)[a]), most = std::max(most, (&v.x)[a]);
            EXPECT_LT(most - least, 2.0f * std::max({bindBox[0], bindBox[1], bindBox[2]})) << "axis " << a << ", frame " << k;
        }
        if (c.flatBones) continue;
        const std::vector<aiVector3D> want = SourceSkin(*scene, src, meshNode, clip, t0 + (k - 1) * (t1 - t0) / 9, c.byNodes);
        // The importer may only have taken out the root's travel, evenly from key frame 1 on,
        // and moved the figure down to the sole height.
        const double part = (k - 1) / 9.0;
        const double d[3] = {-travelOurs.x * part, -travelOurs.y * part, kRunSole};
        travel = std::max(travel, std::hypot(d[0], d[1]));
        double mean[3] = {0, 0, 0};
        for (size_t i = 0; i < src.size(); ++i) {
            const aiVector3D w = place.Apply(want[i]);
            mean[0] += m.verts[i].x - w.x, mean[1] += m.verts[i].y - w.y, mean[2] += m.verts[i].z - w.z;
            const double e = std::hypot(m.verts[i].x - w.x - d[0], m.verts[i].y - w.y - d[1], m.verts[i].z - w.z - d[2]);
            frameErr = std::max(frameErr, e);
        }
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(mean[a] / double(src.size()), d[a], std::max(c.frameTolerance, 1e-5) * h)
                << "frame " << k << ", axis " << a;
    }
    EXPECT_LT(frameErr, c.frameTolerance * h);
    if (c.flatBones) frameErr = std::nan("");  // not compared
    std::printf("%s: %zu vertices, %d nodes; bind error %.3g, key frame error %.3g (of height %g), travel taken out %.3g\n",
                c.name, src.size(), m.anim.nodeCount, bindErr / h, frameErr / h, h, travel);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ImportedCharacter, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& i) { return std::string(i.param.name); });

}  // namespace
