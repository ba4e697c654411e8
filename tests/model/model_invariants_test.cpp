// The checker of accepted records (model_invariants.h) that the tests of files and the fuzz
// targets rely on: it passes a sound model, and each fault a reader could make is caught.
#include "tests/model/model_invariants.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two faces on three vertices, one textured; with the skeleton, two nodes and one action of
// one key frame, and a weight on the second node.
TModel SoundMesh() {
    // Value initialisation zeroes what is not set below. The checker needs that for the unused
    // fourth corners and, in the character, for t.
    TModel m{};
    // The z values 1, 3 and 2 put the least first and the greatest in the middle, so minZ is 1 and
    // height is 3 - 1 = 2.
    m.verts = {{0, 0, 1, {}}, {1, 0, 3, {}}, {0, 1, 2, {}}};
    m.minZ = 1;
    m.height = 2;
    TPoligon textured{};
    textured.texName = "t.bmp";
    textured.count = 3;
    // Corner 0 keeps index 0, so the face uses vertices 0, 1 and 2.
    textured.vertIdx[1] = 1;
    textured.vertIdx[2] = 2;
    textured.texCoords[1][0] = 1;
    textured.texId = 7;
    textured.textured = 1;
    TPoligon plain{};
    plain.texName = "NOTEXTURE";
    plain.count = 3;
    // Corners 1 and 2 stay at vertex 0; the checker accepts a repeated vertex. The texture id and
    // coordinates stay zero, as an untextured face requires.
    plain.vertIdx[0] = 2;
    plain.normals[0][2] = 1;
    m.faces = {textured, plain};
    return m;
}

TModel SoundCharacter() {
    TModel m = SoundMesh();
    m.verts[1].weights = {{1, 1.0f}};
    // Copied after the weight is set, so that both lists carry the same weights. The positions are
    // not real bind-space points, which the checker does not look at.
    m.baseVerts = m.verts;
    m.anim.nodeCount = 2;
    m.anim.nodes = {{"root", -1}, {"arm", 0}};
    // The frame count of 1 matches the one frame listed, and that frame has two node states, one
    // for each node. It also serves as the bind pose that the weight needs.
    m.anim.actions = {{"stand", 1.0f, 1, {TFrame{std::vector<TNodeState>(2)}}}};
    m.anim.pose.resize(2);
    m.anim.prevFrame = 1;
    m.anim.nextFrame = 2;
    m.anim.prevAction = -1;
    m.anim.curAction = -1;
    return m;
}

TEST(ModelInvariantsTest, SoundModelsPass) {
    EXPECT_EQ(MeshInvariantBroken(SoundMesh()), "");
    EXPECT_EQ(SkeletonInvariantBroken(SoundCharacter()), "");
}

struct TFault {
    const char* what;
    // Chooses both the sound model to damage and the checker to run on it.
    bool character;
    std::function<void(TModel&)> make;
};

TEST(ModelInvariantsTest, EachFaultIsCaught) {
    // A row may need a second change to reach the check it is meant for. The -0 height row drops
    // the faces, because their corners would lie outside a single vertex. The row with a weight on
    // node 2 copies verts to baseVerts again; otherwise the differing weights would be reported
    // before the node range is looked at.
    const TFault faults[] = {
        {"no vertex", false, [](TModel& m) { m.verts.clear(); }},
        {"minZ off", false, [](TModel& m) { m.minZ = 0; }},
        {"height of -0 bits", false, [](TModel& m) { m.verts = {{0, 0, 0, {}}}; m.minZ = 0; m.height = -0.0f; m.faces.clear(); }},
        {"count 5", false, [](TModel& m) { m.faces[0].count = 5; }},
        {"corner outside", false, [](TModel& m) { m.faces[0].vertIdx[2] = 3; }},
        {"negative corner", false, [](TModel& m) { m.faces[0].vertIdx[0] = -1; }},
        {"index past count", false, [](TModel& m) { m.faces[0].vertIdx[3] = 1; }},
        {"-0 normal past count", false, [](TModel& m) { m.faces[1].normals[3][1] = -0.0f; }},
        {"coordinate past count", false, [](TModel& m) { m.faces[0].texCoords[3][0] = 0.5f; }},
        {"textured flag without name", false, [](TModel& m) { m.faces[1].textured = 1; m.faces[1].texId = 7; }},
        {"textured flag of 2", false, [](TModel& m) { m.faces[0].textured = 2; }},
        {"untextured with texture", false, [](TModel& m) { m.faces[1].texId = 3; }},
        {"untextured with coordinates", false, [](TModel& m) { m.faces[1].texCoords[0][1] = 1; }},
        {"textured without texture", false, [](TModel& m) { m.faces[0].texId = 0; }},
        {"one name, two textures", false, [](TModel& m) { m.faces.push_back(m.faces[0]); m.faces[2].texId = 8; }},
        {"two names, one texture", false, [](TModel& m) { m.faces.push_back(m.faces[0]); m.faces[2].texName = "u.bmp"; }},
        {"mesh with skeleton records", false, [](TModel& m) { m.anim.nodeCount = 1; }},
        {"mesh with baseVerts", false, [](TModel& m) { m.baseVerts = m.verts; }},
        {"mesh fault under a skeleton", true, [](TModel& m) { m.faces[0].vertIdx[1] = 9; }},
        {"node count off", true, [](TModel& m) { m.anim.nodeCount = 3; }},
        {"parent later", true, [](TModel& m) { m.anim.nodes[0].parent = 1; }},
        {"parent itself", true, [](TModel& m) { m.anim.nodes[1].parent = 1; }},
        {"frame count off", true, [](TModel& m) { m.anim.actions[0].frameCount = 2; }},
        {"short key frame", true, [](TModel& m) { m.anim.actions[0].frames[0].nodes.pop_back(); }},
        {"weight outside", true, [](TModel& m) { m.verts[1].weights[0].node = 2; m.baseVerts = m.verts; }},
        {"weights without bind pose", true, [](TModel& m) { m.anim.actions.clear(); }},
        {"baseVerts short", true, [](TModel& m) { m.baseVerts.pop_back(); }},
        {"baseVerts weight differs", true, [](TModel& m) { m.baseVerts[1].weights[0].weight = 0.5f; }},
        {"pose short", true, [](TModel& m) { m.anim.pose.pop_back(); }},
        {"playback moved", true, [](TModel& m) { m.anim.curAction = 0; }},
        {"playback t of -0", true, [](TModel& m) { m.anim.t = -0.0f; }},
    };
    for (const TFault& fault : faults) {
        // Each fault gets a new model, so no damage carries over from the row before.
        TModel m = fault.character ? SoundCharacter() : SoundMesh();
        fault.make(m);
        // What is compared is that some fault is reported, not which one, so a new row should
        // break a single promise to prove anything about its check.
        EXPECT_NE(fault.character ? SkeletonInvariantBroken(m) : MeshInvariantBroken(m), "") << fault.what;
    }
}

}  // namespace
