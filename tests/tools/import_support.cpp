/*
 * Runs the import program through the shell and, separately, poses an Assimp scene straight from
 * its own records, so that a test can set the two results side by side. SourcePose indexes a
 * clip's channels by node name and Visit carries that index down the node tree. ImportModel builds
 * on RunImport and reads files back only after exit status 0. PoseKeyFrame writes the model's
 * animation state and the global AnimFrameTime, so it changes more than its argument.
 */
#include "tests/tools/import_support.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "anim/player.h"
#include "model/skelreader.h"
#include "tests/support/offscreen_gl.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A channel replaces the node's own transform part by part: a part without keys keeps the value
// that Decompose took from the node.
void Visit(const aiNode* n, const aiMatrix4x4& parent, const std::map<std::string, const aiNodeAnim*>& ch,
           double ticks, std::map<const aiNode*, aiMatrix4x4>& out) {
    aiMatrix4x4 local = n->mTransformation;
    auto it = ch.find(n->mName.C_Str());
    if (it != ch.end()) {
        const aiNodeAnim& c = *it->second;
        aiVector3D s, t;
        aiQuaternion r;
        local.Decompose(s, r, t);
        auto vec = [ticks](const aiVectorKey* k, unsigned n, aiVector3D v) {
            // Times outside the keys hold the first or last value. Inside, the earlier tests
            // ensure k[i].mTime <= ticks < k[i + 1].mTime, so the divisor is above zero; keys at 0
            // and 10 with ticks 4 give f = 0.4.
            if (n == 0) return v;
            if (ticks <= k[0].mTime) return k[0].mValue;
            for (unsigned i = 0; i + 1 < n; ++i)
                if (ticks < k[i + 1].mTime) {
                    const float f = static_cast<float>((ticks - k[i].mTime) / (k[i + 1].mTime - k[i].mTime));
                    return k[i].mValue + (k[i + 1].mValue - k[i].mValue) * f;
                }
            return k[n - 1].mValue;
        };
        t = vec(c.mPositionKeys, c.mNumPositionKeys, t);
        s = vec(c.mScalingKeys, c.mNumScalingKeys, s);
        if (c.mNumRotationKeys) {
            const aiQuatKey* k = c.mRotationKeys;
            const unsigned count = c.mNumRotationKeys;
            // Starting from the last key covers a time at or past the end, where the loop finds no
            // interval.
            r = k[count - 1].mValue;
            if (ticks <= k[0].mTime) r = k[0].mValue;
            else
                for (unsigned i = 0; i + 1 < count; ++i)
                    if (ticks < k[i + 1].mTime) {
                        const float f = static_cast<float>((ticks - k[i].mTime) / (k[i + 1].mTime - k[i].mTime));
                        aiQuaternion::Interpolate(r, k[i].mValue, k[i + 1].mValue, f);
                        break;
                    }
            r.Normalize();
        }
        local = aiMatrix4x4(s, r, t);
    }
    // The parent stands on the left because Assimp's matrices act on column vectors: the local
    // transform applies first.
    const aiMatrix4x4 global = parent * local;
    out[n] = global;
    for (unsigned i = 0; i < n->mNumChildren; ++i) Visit(n->mChildren[i], global, ch, ticks, out);
}

}  // namespace

TRun RunImport(const std::string& args) {
    TTempDir logs;
    const std::string out = logs.path + "/out", err = logs.path + "/err";
    const std::string cmd = std::string("'") + KELDORIN_IMPORT + "' " + args + " >" + out + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    TRun r;
    // An abnormal end gives -1, which no exit code from 0 to 255 can equal.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

std::map<const aiNode*, aiMatrix4x4> SourcePose(const aiScene& scene, const aiAnimation* clip, double ticks) {
    std::map<std::string, const aiNodeAnim*> ch;
    // emplace keeps the first of two channels that name the same node.
    if (clip)
        for (unsigned i = 0; i < clip->mNumChannels; ++i) ch.emplace(clip->mChannels[i]->mNodeName.C_Str(), clip->mChannels[i]);
    std::map<const aiNode*, aiMatrix4x4> out;
    Visit(scene.mRootNode, aiMatrix4x4(), ch, ticks, out);
    return out;
}

std::string ModelPath(const std::string& relative) { return std::string(KELDORIN_TEST_MODELS) + "/" + relative; }

TRun ImportModel(const std::string& kind, const std::string& input, const std::string& dir, const std::string& args,
                 TModel& m) {
    // Only the input is quoted; the shell splits dir and args into words, so dir must hold no
    // spaces.
    const TRun run = RunImport(kind + " '" + input + "' " + dir + " " + args);
    if (run.status != 0) return run;
    const std::string file = kind == "character" ? "characteranimation.nft" : "model.nft";
    // The reader makes the faces' textures, and GLU builds them only in a current context.
    if (!OffscreenGLInit()) return TRun{99, run.out, run.err + "\nno offscreen GL context for the textures"};
    LoadMesh(dir + "/", file, m);
    if (kind == "character") LoadSkeleton(dir + "/", file, m);
    return run;
}

void PoseKeyFrame(TModel& m, int k) {
    m.anim.prevAction = m.anim.curAction = 0;
    m.anim.prevFrame = k;
    // Wraps within 1 to 9: k = 3 gives 4, k = 9 gives 1.
    m.anim.nextFrame = k % 9 + 1;
    m.anim.t = 0;
    AnimFrameTime = 0;
    AnimateModel(m, 0);
}

void PlanBox(const TModel& m, float lo[2], float hi[2]) {
    // A model without vertices leaves lo above hi.
    lo[0] = lo[1] = 1e30f;
    hi[0] = hi[1] = -1e30f;
    for (const TVert& v : m.verts) {
        lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
        lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
    }
}
