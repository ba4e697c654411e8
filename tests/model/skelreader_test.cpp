/*
 * Feeds small text files to the skeleton reader and checks the actions, nodes, key frames and
 * bind-space vertices it builds. Helpers compose the text section by section; it is written to a
 * fresh directory and read first by LoadMesh, for the vertices and their weights, then by
 * LoadSkeleton. That order matters, since the skeleton step derives baseVerts from the loaded
 * vertices and the first key frame. Good files are compared with transforms worked out by hand or
 * by the one-by-one conversion functions. Malformed ones are read in a child process, which has to
 * exit with code 1 and the expected report.
 */
#include "model/skelreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "anim/player.h"
#include "model/meshreader.h"
#include "platform/fatal.h"
#include "tests/model/model_files.h"

namespace {

const float kHalfPi = 1.57079632679f;

// One untextured vertex block: mesh text for the given vertices and their weights.
struct TVertexData {
    float x, y, z;
    // Pairs of node index and weight, in the order they are written to the file.
    std::vector<std::pair<int, float>> weights;
};

// Writes a keyword line, the vertex count, then for each vertex a position line, a weight count
// and one line per weight. Nine significant digits are enough for a float to be read back
// unchanged, which lets tests compare loaded values exactly.
std::string MeshText(const std::vector<TVertexData>& verts) {
    std::string text = "verts\n" + std::to_string(verts.size()) + "\n";
    for (const TVertexData& v : verts) {
        char line[128];
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n%u\n", v.x, v.y, v.z, static_cast<unsigned>(v.weights.size()));
        text += line;
        for (const auto& w : v.weights) {
            std::snprintf(line, sizeof line, "%d %.9g\n", w.first, w.second);
            text += line;
        }
    }
    return text;
}

// One key frame: per node "name px py pz rx ry rz", then the two ignored lines.
std::string FrameText(const std::vector<std::string>& nodeLines, const std::string& ignored1 = "x",
                      const std::string& ignored2 = "y") {
    std::string text;
    for (const std::string& line : nodeLines) text += line + "\n";
    // The two trailing lines belong to the frame whatever they contain, so a frame of two nodes
    // takes four lines.
    return text + ignored1 + "\n" + ignored2 + "\n";
}

// Two nodes: a root turned a quarter about z at (1, 2, 3), and its child one unit along
// the root's own x axis.
const std::string kTwoNodes = "nodes\n0 root -1\n1 arm 0\n";
const std::string kBindFrame = FrameText({"root 1 2 3 0 0 1.57079632679", "arm 1 0 0 0 0 0"});

// Five lines in a fixed order. The line numbers expected by the failure cases depend on it: the
// frame count is the fourth line and the node count the fifth.
std::string ActionText(const std::string& name, int speed, int frames, int nodes) {
    return "action\n" + name + "\n" + std::to_string(speed) + "\n" + std::to_string(frames) + "\n" +
           std::to_string(nodes) + "\n";
}

class SkelReaderTest : public ::testing::Test {
protected:
    void SetUp() override { dir = FreshDir(); }
    TModel Load(const std::string& text) {
        WriteFile(dir, "c.nft", text);
        TModel model{};
        LoadMesh(dir, "c.nft", model);
        LoadSkeleton(dir, "c.nft", model);
        return model;
    }
    std::string dir;
};

void ExpectNear(const TVec3& got, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

TVec3 Position(const TVert& v) { return {v.x, v.y, v.z}; }

TEST_F(SkelReaderTest, OneActionThreeFramesTwoNodes) {
    // The two ignored lines of every frame hold keywords: they must be consumed by count.
    std::string frames = FrameText({"r 0 0 0 0 0 0", "a 0 0 0 0 0 0"}, "action", "nodes") + kBindFrame +
                         FrameText({"r 0 0 0 0 0 0", "a 0 0 1 0 0 0"}, "frame", "");
    // The outer frames name their nodes r and a, not root and arm: a line belongs to a node by its
    // position, and the names need not match. The trailing action declares 0 frames, so it needs
    // no frame section; it is found only if the three frames before it took exactly 12 lines.
    TModel m = Load(MeshText({{0, 0, 0, {}}}) + ActionText("walk", 8, 3, 2) + kTwoNodes + "frame\n" + frames +
                    ActionText("after", 5, 0, 2));
    const TSkelAnim& a = m.anim;
    ASSERT_EQ(a.actions.size(), 2u) << "the frame section took the wrong number of lines";
    EXPECT_EQ(a.actions[0].name, "walk");
    EXPECT_EQ(a.actions[0].speed, 8.0f);
    EXPECT_EQ(a.actions[0].frameCount, 3);
    EXPECT_EQ(a.actions[1].name, "after");
    EXPECT_EQ(a.nodeCount, 2);
    ASSERT_EQ(a.nodes.size(), 2u);
    EXPECT_EQ(a.nodes[0].name, "root");
    EXPECT_EQ(a.nodes[0].parent, -1);
    EXPECT_EQ(a.nodes[1].name, "arm");
    EXPECT_EQ(a.nodes[1].parent, 0);
    ASSERT_EQ(a.actions[0].frames.size(), 3u);
    for (const TFrame& f : a.actions[0].frames) ASSERT_EQ(f.nodes.size(), 2u);

    const TNodeState& root = a.actions[0].frames[1].nodes[0];
    const TNodeState& arm = a.actions[0].frames[1].nodes[1];
    ExpectNear(root.pos, 1, 2, 3);
    ExpectNear(root.rot, 0, 0, kHalfPi);
    // The root's world is its local: a quarter turn about z, placed at (1, 2, 3).
    for (int i = 0; i < 16; ++i) {
        // Skips 3, 7, 11 and 15, the bottom row of a column-major matrix; what is compared is the
        // turn and the position.
        if (i % 4 == 3) continue;
        EXPECT_EQ(root.world[i], root.local[i]) << i;
    }
    // The first column is the image of the x axis, (0, 1, 0) after a quarter turn; the second
    // starts with -1. Elements 12 to 14 hold the position.
    EXPECT_NEAR(root.local[0], 0, 1e-6f);
    EXPECT_NEAR(root.local[1], 1, 1e-6f);
    EXPECT_NEAR(root.local[4], -1, 1e-6f);
    EXPECT_EQ(root.local[12], 1.0f);
    EXPECT_EQ(root.local[14], 3.0f);
    // A quaternion stores the half angle, so z and w are the sine and cosine of 45 degrees, both
    // about 0.7071.
    EXPECT_NEAR(root.quat.z, std::sin(kHalfPi / 2), 1e-6f);
    EXPECT_NEAR(root.quat.w, std::cos(kHalfPi / 2), 1e-6f);
    // The arm one unit along the turned x axis: at (1, 3, 3), turned like its parent.
    EXPECT_NEAR(arm.world[12], 1, 1e-6f);
    EXPECT_NEAR(arm.world[13], 3, 1e-6f);
    EXPECT_NEAR(arm.world[14], 3, 1e-6f);
    EXPECT_NEAR(arm.world[1], 1, 1e-6f);
    EXPECT_EQ(arm.local[12], 1.0f);
    EXPECT_EQ(arm.quat.w, 1.0f);
    // Another frame, another pose: the arm at z 1 above an unturned root at the origin.
    EXPECT_EQ(a.actions[0].frames[2].nodes[1].world[14], 1.0f);
    EXPECT_EQ(a.actions[0].frames[2].nodes[1].world[0], 1.0f);
}

TEST_F(SkelReaderTest, PlaybackStartsAtFramesOneAndTwo) {
    TModel m = Load(MeshText({{0, 0, 0, {}}}) + ActionText("idle", 3, 1, 2) + kTwoNodes + "frame\n" + kBindFrame);
    // The starting frames do not depend on the frame count: this action has a single frame and
    // still gets 1 and 2.
    EXPECT_EQ(m.anim.prevFrame, 1);
    EXPECT_EQ(m.anim.nextFrame, 2);
    EXPECT_EQ(m.anim.prevAction, -1);
    EXPECT_EQ(m.anim.curAction, -1);
    EXPECT_EQ(m.anim.t, 0.0f);
    ASSERT_EQ(m.anim.pose.size(), 2u);
    // The bind frame gives the arm x = 1, both locally and in the world. The zeros therefore show
    // that the pose is sized for the two nodes but not filled from a key frame.
    EXPECT_EQ(m.anim.pose[1].world[12], 0.0f);
    EXPECT_EQ(m.anim.pose[1].pos.x, 0.0f);
    EXPECT_EQ(m.baseVerts.size(), m.verts.size());
}

struct BindCase {
    const char* name;
    TVertexData vertex;
    float x, y, z;  // expected bind-space point
};
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

class BindSpaceTest : public ::testing::TestWithParam<BindCase> {};

// Node 0: turned a quarter about z at (1, 2, 3), so R^T (v - t) = (dy, -dx, dz).
// Node 1: its child at (1, 0, 0) in node 0's frame, world (1, 3, 3) with the same turn.
// Node 2: a root at the origin without turn, the identity.
TEST_P(BindSpaceTest, WeightedSumOfNodeSpacePositions) {
    const BindCase& c = GetParam();
    std::string dir = FreshDir();
    std::string text = MeshText({c.vertex, {5, 5, 5, {{1, 1.0f}}}}) + ActionText("bind", 1, 1, 3) +
                       "nodes\n0 root -1\n1 arm 0\n2 free -1\nframe\n" +
                       FrameText({"root 1 2 3 0 0 1.57079632679", "arm 1 0 0 0 0 0", "free 0 0 0 0 0 0"});
    WriteFile(dir, "c.nft", text);
    TModel m{};
    LoadMesh(dir, "c.nft", m);
    LoadSkeleton(dir, "c.nft", m);
    ASSERT_EQ(m.baseVerts.size(), 2u);
    ExpectNear(Position(m.baseVerts[0]), c.x, c.y, c.z);
    // The loaded positions stay, and the weights are copied along.
    EXPECT_EQ(m.verts[0].x, c.vertex.x);
    ASSERT_EQ(m.baseVerts[0].weights.size(), c.vertex.weights.size());
    for (size_t j = 0; j < c.vertex.weights.size(); ++j) {
        EXPECT_EQ(m.baseVerts[0].weights[j].node, c.vertex.weights[j].first);
        EXPECT_EQ(m.baseVerts[0].weights[j].weight, c.vertex.weights[j].second);
    }
    // A second vertex shows that each one gets its own sum: (5, 5, 5) minus node 1's (1, 3, 3) is
    // (4, 2, 2), which R^T turns into (2, -4, 2).
    ExpectNear(Position(m.baseVerts[1]), 2, -4, 2);
}

// In offsetAlongEveryAxis, (3, 5, 7) - (1, 2, 3) = (2, 3, 4), turned back to (3, -2, 4). In
// twoHalvesGiveTheMean, half of (0, -1, 0) plus half of (2, 2, 3) is (1, 0.5, 1.5). Weights are
// used as given, without scaling them to 1: two weights of 1.0 double (0, -1, 0) to (0, -2, 0),
// and no weights leave an empty sum, the origin.
INSTANTIATE_TEST_SUITE_P(
    SkelReader, BindSpaceTest,
    ::testing::Values(BindCase{"oneFullWeight", {2, 2, 3, {{0, 1.0f}}}, 0, -1, 0},
                      BindCase{"offsetAlongEveryAxis", {3, 5, 7, {{0, 1.0f}}}, 3, -2, 4},
                      BindCase{"childNode", {1, 3, 4, {{1, 1.0f}}}, 0, 0, 1},
                      BindCase{"identityNodeScalesByWeight", {2, -4, 6, {{2, 0.5f}}}, 1, -2, 3},
                      BindCase{"twoHalvesGiveTheMean", {2, 2, 3, {{0, 0.5f}, {2, 0.5f}}}, 1, 0.5f, 1.5f},
                      BindCase{"notNormalised", {2, 2, 3, {{0, 1.0f}, {0, 1.0f}}}, 0, -2, 0},
                      BindCase{"noWeightsGoesToTheOrigin", {7, 8, 9, {}}, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });

TEST_F(SkelReaderTest, NodesBeforeAnyActionTakeNoLines) {
    // The node count comes from an action and is still 0 at the first nodes line. Had that section
    // taken two lines, it would have swallowed the action keyword and the name after it.
    TModel m = Load(MeshText({{0, 0, 0, {}}}) + "nodes\n" + ActionText("a", 1, 1, 2) + kTwoNodes + "frame\n" +
                    kBindFrame);
    ASSERT_EQ(m.anim.actions.size(), 1u);
    EXPECT_EQ(m.anim.actions[0].name, "a");
}

TEST_F(SkelReaderTest, SecondActionIsTheTargetOfTheNextFrameSection) {
    std::string frame2 = FrameText({"r 0 0 9 0 0 0", "a 0 0 0 0 0 0"});
    // The second action brings no nodes section and uses the nodes already read. Its name is
    // written with a trailing space, which the reader drops while keeping the spaces inside.
    TModel m = Load(MeshText({{0, 0, 0, {}}}) + ActionText("first", 1, 1, 2) + kTwoNodes + "frame\n" + kBindFrame +
                    ActionText("second spaced name ", 2, 1, 2) + "frame\n" + frame2);
    ASSERT_EQ(m.anim.actions.size(), 2u);
    EXPECT_EQ(m.anim.actions[1].name, "second spaced name");
    EXPECT_EQ(m.anim.actions[0].frames[0].nodes[0].pos.z, 3.0f) << "earlier frames must keep their states";
    EXPECT_EQ(m.anim.actions[1].frames[0].nodes[0].pos.z, 9.0f);
    EXPECT_EQ(m.anim.actions[1].frames[0].nodes[0].world[14], 9.0f);
}

TEST_F(SkelReaderTest, MeshOnlyFileGivesAnEmptySkeleton) {
    TModel m = Load(MeshText({{1, 2, 3, {}}}));
    EXPECT_TRUE(m.anim.actions.empty());
    EXPECT_EQ(m.anim.nodeCount, 0);
    ASSERT_EQ(m.baseVerts.size(), 1u);
    // Without weights the point lands on the origin, although the vertex was loaded at (1, 2, 3).
    // A missing bind pose is an error only once a vertex has weights.
    ExpectNear(Position(m.baseVerts[0]), 0, 0, 0);
    EXPECT_EQ(m.anim.prevFrame, 1);
}

// With every node that shares a vertex turned alike and the weights summing to 1, playing
// the bind pose gives back the loaded mesh.
TEST_F(SkelReaderTest, BindPoseRoundTripsThroughThePlayer) {
    // The third vertex shows why mixed weights survive: its nodes' weighted position is 0.25 * (1,
    // 2, 3) + 0.75 * (1, 3, 3) = (1, 2.75, 3), the offset to it is (0, -0.25, 0), and the shared
    // turn takes that to (-0.25, 0, 0) in bind space. Turning it back and adding the weighted
    // position gives (1, 2.5, 3) again.
    std::vector<TVertexData> verts = {{0.5f, 1, 2, {{0, 1.0f}}},
                                      {2, 3, 3.5f, {{1, 1.0f}}},
                                      {1, 2.5f, 3, {{0, 0.25f}, {1, 0.75f}}},
                                      {-1, 0, 4, {{0, 0.5f}, {1, 0.5f}}}};
    std::string frames;
    // Three equal frames, so whichever of them the player picks or mixes, the result is the bind
    // pose.
    for (int f = 0; f < 3; ++f) frames += kBindFrame;
    TModel m = Load(MeshText(verts) + ActionText("walk", 10, 3, 2) + kTwoNodes + "frame\n" + frames);
    AnimFrameTime = 16.0f;
    AnimateModel(m, 0);
    for (size_t i = 0; i < verts.size(); ++i) ExpectNear(Position(m.verts[i]), verts[i].x, verts[i].y, verts[i].z, 2e-6f);
}

// Every key-frame state is the one-by-one conversion of its own angles, bit for bit, and
// every world the parent's world times the local, whatever the angles: in the fast range
// and beyond it, signed zeros, subnormals, near quarter turns, for node counts that leave
// every tail of the four-at-a-time sines.
TEST_F(SkelReaderTest, KeyFrameTransformsAreTheOneByOneConversions) {
    const float angles[] = {0.0f, -0.0f, 1e-40f, -3e-8f, 0.7853982f, -1.5707964f, 3.1415927f, 4.712389f,
                            -7.999999f, 8.0f, 8.000001f, -9.5f, 100.0f, -12345.678f, 0.123456789f, 2.5f, -6.2831855f};
    const size_t angleCount = sizeof angles / sizeof angles[0];
    // Divided by four, these node counts leave 1, 2, 3 and 1; their angle counts 3, 6, 9 and 15
    // leave 3, 2, 1 and 3. Either way of grouping meets each incomplete batch size.
    for (int nodes : {1, 2, 3, 5}) {
        std::string text = MeshText({{0, 0, 0, {}}}) + ActionText("walk", 8, 4, nodes) + "nodes\n";
        // Builds a chain: node k hangs on node k - 1, and node 0 is a root with parent -1. The
        // check below relies on this when it takes the parent's world from k - 1.
        for (int k = 0; k < nodes; ++k) text += std::to_string(k) + " n" + std::to_string(k) + " " + std::to_string(k - 1) + "\n";
        text += "frame\n";
        size_t next = 0;
        for (int f = 0; f < 4; ++f) {
            std::vector<std::string> lines;
            for (int k = 0; k < nodes; ++k) {
                char line[200];
                // Takes three consecutive angles per node, wrapping round the table. Its 17
                // entries and the step of 3 share no factor, so the 20 triples of the five-node
                // file bring every angle to every axis.
                std::snprintf(line, sizeof line, "n%d %d 0.5 -1 %.9g %.9g %.9g", k, f, angles[next % angleCount],
                              angles[(next + 1) % angleCount], angles[(next + 2) % angleCount]);
                next += 3;
                lines.push_back(line);
            }
            text += FrameText(lines);
        }
        const TModel m = Load(text);
        const TSkelAnim& a = m.anim;
        ASSERT_EQ(a.actions.size(), 1u);
        for (const TFrame& frame : a.actions[0].frames) {
            for (int k = 0; k < nodes; ++k) {
                const TNodeState& s = frame.nodes[static_cast<size_t>(k)];
                TNodeState want{};
                EulerToMatrix(want.local, s.rot);
                MatrixSetTranslation(want.local, s.pos);
                EulerToQuat(want.quat, s.rot);
                want.world = want.local;
                if (k > 0) {
                    // MatrixMultiply leaves the product in its first argument, so the parent's
                    // world is copied in before the local is applied. Swapping the two would apply
                    // the transforms in the wrong order.
                    want.world = frame.nodes[static_cast<size_t>(k - 1)].world;
                    MatrixMultiply(want.world, want.local);
                }
                // Compares bytes because == takes -0.0 for 0.0 and would hide a lost sign.
                EXPECT_EQ(std::memcmp(&s.local, &want.local, sizeof want.local), 0) << nodes << " nodes, node " << k;
                EXPECT_EQ(std::memcmp(&s.quat, &want.quat, sizeof want.quat), 0) << nodes << " nodes, node " << k;
                EXPECT_EQ(std::memcmp(&s.world, &want.world, sizeof want.world), 0) << nodes << " nodes, node " << k;
            }
        }
    }
}

struct SkelFailCase {
    const char* name;
    std::string text;
    std::string message;  // '@' stands for the file's path
};
void PrintTo(const SkelFailCase& c, std::ostream* os) { *os << c.name; }

class SkelReaderFailsTest : public ::testing::TestWithParam<SkelFailCase> {};

TEST_P(SkelReaderFailsTest, EndsWithTheReport) {
    const SkelFailCase& c = GetParam();
    std::string dir = FreshDir();
    WriteFile(dir, "bad.nft", c.text);
    TModel m{};
    // Runs in the test process itself, not in the child, so the mesh part of a case must be
    // readable. A weight on a node that does not exist gets past this step and is reported by
    // LoadSkeleton.
    LoadMesh(dir, "bad.nft", m);
    EXPECT_EXIT(LoadSkeleton(dir, "bad.nft", m), ::testing::ExitedWithCode(1),
                StderrMatches(ReaderFailurePattern(c.message, dir + "bad.nft")));
}

const std::string kOneVertex = MeshText({{0, 0, 0, {}}});  // 4 lines
const std::string kGood = ActionText("a", 1, 1, 2) + kTwoNodes + "frame\n" + kBindFrame;

INSTANTIATE_TEST_SUITE_P(
    Skel, SkelReaderFailsTest,
    ::testing::Values(
        SkelFailCase{"fractionalSpeed", kOneVertex + ActionText("a", 1, 1, 2).replace(9, 1, "8.5"),
                     "'8.5' is not a valid integer value"},
        SkelFailCase{"badParent", kOneVertex + ActionText("a", 1, 1, 2) + "nodes\n0 root none\n",
                     "'none' is not a valid integer value"},
        SkelFailCase{"badAngle", kOneVertex + ActionText("a", 1, 1, 1) + "nodes\n0 r -1\nframe\n0 0 0 0 0 0 1,5\n",
                     "'1,5' is not a valid floating point value"},
        SkelFailCase{"endsInsideAFrame", kOneVertex + ActionText("a", 1, 2, 2) + kTwoNodes + "frame\n" + kBindFrame,
                     "'' is not a valid floating point value"},
        SkelFailCase{"frameBeforeAnyAction", kOneVertex + "frame\n" + kGood, "@, line 5: a frame section before any action"},
        SkelFailCase{"parentIsItself", kOneVertex + ActionText("a", 1, 1, 2) + "nodes\n0 r -1\n1 s 1\n",
                     "@, line 12: node 1 has parent 1, not -1 or an earlier node"},
        SkelFailCase{"parentLater", kOneVertex + ActionText("a", 1, 1, 2) + "nodes\n0 r 1\n1 s -1\n",
                     "@, line 11: node 0 has parent 1, not -1 or an earlier node"},
        SkelFailCase{"parentBelowMinusOne", kOneVertex + ActionText("a", 1, 1, 2) + "nodes\n0 r -1\n1 s -2\n",
                     "@, line 12: node 1 has parent -2, not -1 or an earlier node"},
        SkelFailCase{"framesWithoutFrameSection", kOneVertex + ActionText("a", 1, 1, 2) + kTwoNodes,
                     "@, line 5: action 'a' has key frames without a frame section"},
        SkelFailCase{"differentNodeCounts", kOneVertex + kGood + ActionText("b", 1, 0, 3),
                     "@, line 22: node count 3 differs from the 2 of the earlier actions"},
        SkelFailCase{"negativeFrameCount", kOneVertex + ActionText("a", 1, -1, 2), "@, line 8: frame count -1 does not fit the file"},
        SkelFailCase{"hugeFrameCount", kOneVertex + ActionText("a", 1, 2000000000, 2) + kTwoNodes,
                     "@, line 8: frame count 2000000000 does not fit the file"},
        SkelFailCase{"negativeNodeCount", kOneVertex + ActionText("a", 1, 0, -3), "@, line 9: node count -3 does not fit the file"},
        SkelFailCase{"hugeNodeCount", kOneVertex + ActionText("a", 1, 0, 2000000000),
                     "@, line 9: node count 2000000000 does not fit the file"},
        SkelFailCase{"noNodesSection", kOneVertex + ActionText("a", 1, 0, 2) + "x\n",
                     "@: the skeleton's 2 nodes have no nodes section"},
        SkelFailCase{"weightOnMissingNode", MeshText({{0, 0, 0, {{2, 1.0f}}}}) + kGood,
                     "@: vertex 0 is weighted to node 2 of a skeleton of 2 nodes"},
        SkelFailCase{"weightOnNegativeNode", MeshText({{0, 0, 0, {}}, {0, 0, 0, {{-1, 1.0f}}}}) + kGood,
                     "@: vertex 1 is weighted to node -1 of a skeleton of 2 nodes"},
        SkelFailCase{"weightsWithoutAction", MeshText({{0, 0, 0, {{0, 1.0f}}}}),
                     "@: vertex 0 has weights but there is no bind pose (frame 0 of the first action)"},
        SkelFailCase{"weightsWithoutKeyFrame", MeshText({{0, 0, 0, {{0, 1.0f}}}}) + ActionText("a", 1, 0, 2) + kTwoNodes,
                     "@: vertex 0 has weights but there is no bind pose (frame 0 of the first action)"}),
    [](const ::testing::TestParamInfo<SkelFailCase>& info) { return std::string(info.param.name); });

TEST(SkelReaderDeathTest, MissingFileIsFileNotFound) {
    std::string dir = FreshDir();
    TModel m{};
    // LoadMesh is left out, so the failure is the skeleton reader's own. This report names no
    // path, hence the empty second argument.
    EXPECT_EXIT(LoadSkeleton(dir, "characteranimation.nft", m), ::testing::ExitedWithCode(1),
                StderrMatches(ReaderFailurePattern("File not found", "")));
}

}  // namespace
