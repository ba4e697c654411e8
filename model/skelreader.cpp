#include "model/skelreader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "anim/skin.h"
#include "anim/transform.h"
#include "model/lines.h"
#include "platform/fatal.h"
#include "platform/numconv.h"
#include "platform/textfile.h"

namespace {

// The shortest node line of a frame that converts: seven one-character words, a line end.
const size_t kLeastNodeLine = 14;

const TNodeState kZeroState{};

struct TSkelReader {
    TModelFile in;
    TModel* model;
    std::vector<size_t> actionLines;  // line of each action's keyword, for messages
    bool nodesRead;                   // a nodes section filled the current node list
};

void ReadAction(TSkelReader& r) {
    TSkelAnim& anim = r.model->anim;
    size_t keywordLine = r.in.file.lineNumber;
    anim.actions.resize(anim.actions.size() + 1);
    r.actionLines.push_back(keywordLine);
    TAction& action = anim.actions.back();
    action.name = NextLine(r.in);
    action.speed = static_cast<float>(NextInt(r.in));
    int32_t frames = NextInt(r.in);
    // Every key frame takes lines of its own in a frame section still to come.
    if (frames < 0 || static_cast<uint64_t>(frames) > TextLinesLeft(r.in.file))
        Malformed(r.in, r.in.file.lineNumber, "frame count " + std::to_string(frames) + " does not fit the file");
    // The frames themselves are made by the frame section, as its lines come: actions that
    // declare frames and never fill them cost nothing, so the whole file bounds what it makes.
    action.frameCount = frames;
    int32_t nodes = NextInt(r.in);
    // The node list is filled by a nodes section somewhere in the file, one line a node.
    if (nodes < 0 || static_cast<uint64_t>(nodes) > TextLineCount(r.in.file))
        Malformed(r.in, r.in.file.lineNumber, "node count " + std::to_string(nodes) + " does not fit the file");
    // All actions move the one skeleton.
    if (anim.actions.size() > 1 && nodes != anim.nodeCount)
        Malformed(r.in, r.in.file.lineNumber, "node count " + std::to_string(nodes) + " differs from the " +
                                                  std::to_string(anim.nodeCount) + " of the earlier actions");
    // Likewise the node list grows only as a nodes section reads its lines.
    if (static_cast<size_t>(nodes) != anim.nodes.size()) r.nodesRead = false;
    anim.nodeCount = nodes;
}

void ReadNodes(TSkelReader& r) {
    TSkelAnim& anim = r.model->anim;
    for (int32_t k = 0; k < anim.nodeCount; ++k) {
        TWords words;
        SplitWords(NextLine(r.in), words);
        if (anim.nodes.size() <= static_cast<size_t>(k)) anim.nodes.emplace_back();
        TNode& node = anim.nodes[static_cast<size_t>(k)];
        node.name = Word(words, 2);
        node.parent = StrToInt(Word(words, 3));
        // World matrices are built in list order, so a parent must come first.
        if (node.parent != -1 && (node.parent < 0 || node.parent >= k))
            Malformed(r.in, r.in.file.lineNumber, "node " + std::to_string(k) + " has parent " +
                                                      std::to_string(node.parent) + ", not -1 or an earlier node");
    }
    if (anim.nodeCount > 0) r.nodesRead = true;
}

void ReadFrames(TSkelReader& r) {
    TSkelAnim& anim = r.model->anim;
    if (anim.actions.empty()) Malformed(r.in, r.in.file.lineNumber, "a frame section before any action");
    TAction& action = anim.actions.back();
    action.frames.clear();
    const size_t nodeCount = static_cast<size_t>(anim.nodeCount);
    for (int32_t f = 0; f < action.frameCount; ++f) {
        TFrame& frame = action.frames.emplace_back();
        // Room for the states only as far as the rest of the file can hold their lines.
        frame.nodes.reserve(std::min(nodeCount, TextBytesLeft(r.in.file) / kLeastNodeLine));
        for (size_t k = 0; k < nodeCount; ++k) {
            float values[6];
            NextReals(r.in, 2, 6, values);
            // A copy of a zero state, not a value-initialised one: the same zeros, moved in
            // wide steps rather than by a string store that takes long to start for so few bytes.
            TNodeState& state = frame.nodes.emplace_back(kZeroState);
            state.pos = {values[0], values[1], values[2]};
            state.rot = {values[3], values[4], values[5]};
        }
        // Two lines of the exporter's own, not ours to read.
        TextNextLine(r.in.file, r.in.scratch);
        TextNextLine(r.in.file, r.in.scratch);
    }
}

// What the player relies on and the format itself never checks.
void CheckSkeleton(const TSkelReader& r) {
    const TModel& model = *r.model;
    const TSkelAnim& anim = model.anim;
    if (anim.nodeCount > 0 && !r.nodesRead)
        Malformed(r.in, 0, "the skeleton's " + std::to_string(anim.nodeCount) + " nodes have no nodes section");
    for (size_t a = 0; a < anim.actions.size(); ++a) {
        if (anim.actions[a].frames.size() == static_cast<size_t>(anim.actions[a].frameCount)) continue;
        Malformed(r.in, r.actionLines[a], "action '" + anim.actions[a].name + "' has key frames without a frame section");
    }
    bool bindPose = !anim.actions.empty() && !anim.actions[0].frames.empty();
    for (size_t i = 0; i < model.verts.size(); ++i) {
        for (const TWeight& w : model.verts[i].weights) {
            if (!bindPose) Malformed(r.in, 0, "vertex " + std::to_string(i) + " has weights but there is no bind pose "
                                                                                "(frame 0 of the first action)");
            if (w.node < 0 || w.node >= anim.nodeCount)
                Malformed(r.in, 0, "vertex " + std::to_string(i) + " is weighted to node " + std::to_string(w.node) +
                                       " of a skeleton of " + std::to_string(anim.nodeCount) + " nodes");
        }
    }
}

// The sines of a whole key frame are taken at once, six a node (the angles, then their
// halves for the quaternion), so that they go four at a time.
void BuildFrameTransforms(TSkelAnim& anim) {
    const size_t nodeCount = static_cast<size_t>(anim.nodeCount);
    std::vector<float> angles(6 * nodeCount), sines(6 * nodeCount), cosines(6 * nodeCount);
    for (TAction& action : anim.actions) {
        for (TFrame& frame : action.frames) {
            for (size_t k = 0; k < nodeCount; ++k) {
                const TVec3& rot = frame.nodes[k].rot;
                float* a = &angles[6 * k];
                a[0] = rot.x;
                a[1] = rot.y;
                a[2] = rot.z;
                a[3] = rot.x / 2.0f;
                a[4] = rot.y / 2.0f;
                a[5] = rot.z / 2.0f;
            }
            TrigSinCosMany(angles.data(), sines.data(), cosines.data(), angles.size());
            for (size_t k = 0; k < nodeCount; ++k) {
                TNodeState& s = frame.nodes[k];
                EulerToMatrixWithSines(s.local, &sines[6 * k], &cosines[6 * k]);
                MatrixSetTranslation(s.local, s.pos);
                EulerToQuatWithSines(s.quat, &sines[6 * k + 3], &cosines[6 * k + 3]);
                int32_t parent = anim.nodes[k].parent;
                if (parent == -1) {
                    s.world = s.local;
                } else {
                    s.world = frame.nodes[static_cast<size_t>(parent)].world;
                    MatrixMultiply(s.world, s.local);
                }
            }
        }
    }
}

// Each vertex becomes the weighted sum of its position seen from each weight's node in the
// bind pose; the player carries that one point out again through every weight's node.
void BuildBindSpace(TModel& model) {
    // Copied whole (positions and weights) at once, then each position replaced.
    model.baseVerts = model.verts;
    for (size_t i = 0; i < model.verts.size(); ++i) {
        const TVert& v = model.verts[i];
        TVert& base = model.baseVerts[i];
        TVec3 sum = {0.0f, 0.0f, 0.0f};
        for (const TWeight& w : v.weights) {
            TVec3 p = {v.x, v.y, v.z};
            const TMatrix4& bind = model.anim.actions[0].frames[0].nodes[static_cast<size_t>(w.node)].world;
            VectorInverseTranslate(bind, p);
            VectorInverseRotate(bind, p);
            sum.x = w.weight * p.x + sum.x;
            sum.y = w.weight * p.y + sum.y;
            sum.z = w.weight * p.z + sum.z;
        }
        base.x = sum.x;
        base.y = sum.y;
        base.z = sum.z;
    }
    BuildSkinPack(model);
}

}  // namespace

void LoadSkeleton(const std::string& dir, const std::string& fileName, TModel& model) {
    TSkelReader r{TModelFile{}, &model, {}, false};
    OpenModelFile(r.in, dir, fileName);
    // As in the mesh reader: the mesh's lines, which begin with other letters, are passed over.
    for (;;) {
        SkipLinesNotStartingWith(r.in.file, "anf");
        if (TextEof(r.in.file)) break;
        std::string_view line = NextLine(r.in);
        if (line == "action")
            ReadAction(r);
        else if (line == "nodes")
            ReadNodes(r);
        else if (line == "frame")
            ReadFrames(r);
    }
    TextClose(r.in.file);
    CheckSkeleton(r);
    TSkelAnim& anim = model.anim;
    BuildFrameTransforms(anim);
    BuildBindSpace(model);
    anim.prevAction = -1;
    anim.curAction = -1;
    anim.t = 0.0f;
    anim.prevFrame = 1;
    anim.nextFrame = 2;
    anim.pose.assign(static_cast<size_t>(anim.nodeCount), TNodeState{});
}
