#include "tests/fuzz/model_checks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "model/render.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/offscreen_gl.h"

namespace {

// A 4 x 1 picture: 12 bytes of pixels need no row padding.
const uint8_t kTexture[] = {
    'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
    40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,    // width 4, height 1, 24 bits
    12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // 12 bytes of pixels
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void PrepareModelDir() {
    static bool done = false;
    if (done) return;
    done = true;
    Expect(OffscreenGLInit(16, 16), "an offscreen GL context for the textures");
    WriteFuzzFile("t.bmp", kTexture, sizeof kTexture);
}

void ReleaseTextures(const TModel& model) {
    std::set<GLuint> names;
    for (const TPoligon& face : model.faces)
        if (face.texId != 0) names.insert(face.texId);
    for (GLuint name : names) glDeleteTextures(1, &name);
}

void CheckMesh(const TModel& model) {
    Expect(!model.verts.empty(), "an accepted mesh has a vertex");
    const int64_t vertCount = static_cast<int64_t>(model.verts.size());
    std::map<std::string, uint32_t> texOfName;
    std::map<uint32_t, std::string> nameOfTex;
    for (const TPoligon& face : model.faces) {
        Expect(face.count >= 0 && face.count <= 4, "a face has 0 to 4 corners");
        for (int j = 0; j < 4; ++j) {
            if (j < face.count) {
                Expect(face.vertIdx[j] >= 0 && face.vertIdx[j] < vertCount, "a corner index lies inside verts");
                continue;
            }
            Expect(face.vertIdx[j] == 0, "a corner past count stays zero");
            for (int k = 0; k < 3; ++k) Expect(SameBits(face.normals[j][k], 0.0f), "a normal past count stays zero");
            for (int k = 0; k < 2; ++k)
                Expect(SameBits(face.texCoords[j][k], 0.0f), "a texture coordinate past count stays zero");
        }
        Expect(face.textured == (face.texName != "NOTEXTURE" ? 1 : 0), "textured says whether the face names a texture");
        if (!face.textured) continue;
        Expect(face.texId != 0, "a textured face has a texture object");
        auto known = texOfName.emplace(face.texName, face.texId);
        Expect(known.first->second == face.texId, "one texture object per name");
        auto owner = nameOfTex.emplace(face.texId, face.texName);
        Expect(owner.first->second == face.texName, "no texture object shared by two names");
    }
    float low = model.verts[0].z, high = model.verts[0].z;
    for (const TVert& v : model.verts) {
        low = std::min(low, v.z);
        high = std::max(high, v.z);
    }
    Expect(SameBits(model.minZ, low), "minZ is the least z");
    Expect(SameBits(model.height, high - low), "height is the z extent");
}

void CheckSkeleton(const TModel& model) {
    const TSkelAnim& anim = model.anim;
    Expect(anim.nodeCount >= 0, "the node count is not negative");
    const size_t nodes = static_cast<size_t>(anim.nodeCount);
    Expect(anim.nodes.size() == nodes, "the node list holds nodeCount nodes");
    for (size_t k = 0; k < nodes; ++k)
        Expect(anim.nodes[k].parent == -1 || (anim.nodes[k].parent >= 0 && static_cast<size_t>(anim.nodes[k].parent) < k),
               "a parent is -1 or an earlier node");
    for (const TAction& action : anim.actions) {
        Expect(action.frameCount >= 0 && action.frames.size() == static_cast<size_t>(action.frameCount),
               "an action holds frameCount key frames");
        for (const TFrame& frame : action.frames)
            Expect(frame.nodes.size() == nodes, "a key frame holds nodeCount node states");
    }
    for (const TVert& v : model.verts)
        for (const TWeight& w : v.weights)
            Expect(w.node >= 0 && w.node < anim.nodeCount, "a weight names a node of the skeleton");
    Expect(model.baseVerts.size() == model.verts.size(), "baseVerts has the length of verts");
    Expect(anim.pose.size() == nodes, "the pose holds nodeCount states");
    Expect(anim.prevFrame == 1 && anim.nextFrame == 2 && anim.prevAction == -1 && anim.curAction == -1 &&
               SameBits(anim.t, 0.0f),
           "playback starts at frames 1 and 2 of no action");
}
