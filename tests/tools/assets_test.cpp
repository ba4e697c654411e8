// The generated room and character, read back through our readers: they hold what the
// generator built, meet the model invariants, and the character's rig skins exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "anim/player.h"
#include "anim/transform.h"
#include "model/BMP.h"
#include "model/meshreader.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scene_setup.h"
#include "tools/assetgen/cafe.h"
#include "tools/assetgen/character.h"
#include "tools/assetgen/textures.h"

namespace {

TModel room, runner;          // as loaded
TModel builtRoom, builtRunner;  // as generated in this process

class GeneratedAssetsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OffscreenGLInit(640, 480));
        LoadRoom(room);
        LoadRunner(runner);
        BuildCafe(builtRoom);
        BuildCharacter(builtRunner);
    }
};

void ExpectSameMesh(const TModel& loaded, const TModel& built) {
    ASSERT_EQ(loaded.verts.size(), built.verts.size());
    ASSERT_EQ(loaded.faces.size(), built.faces.size());
    for (size_t i = 0; i < built.verts.size(); ++i) {
        const TVert &a = loaded.verts[i], &b = built.verts[i];
        ASSERT_EQ(a.x, b.x) << "vertex " << i;
        ASSERT_EQ(a.y, b.y) << "vertex " << i;
        ASSERT_EQ(a.z, b.z) << "vertex " << i;
        ASSERT_EQ(a.weights.size(), b.weights.size()) << "vertex " << i;
        for (size_t j = 0; j < b.weights.size(); ++j) {
            ASSERT_EQ(a.weights[j].node, b.weights[j].node);
            ASSERT_EQ(a.weights[j].weight, b.weights[j].weight);
        }
    }
    for (size_t i = 0; i < built.faces.size(); ++i) {
        const TPoligon &a = loaded.faces[i], &b = built.faces[i];
        ASSERT_EQ(a.texName, b.texName) << "face " << i;
        ASSERT_EQ(a.textured, b.textured) << "face " << i;
        ASSERT_EQ(a.count, b.count) << "face " << i;
        for (int j = 0; j < b.count; ++j) {
            ASSERT_EQ(a.vertIdx[j], b.vertIdx[j]) << "face " << i;
            for (int k = 0; k < 3; ++k) ASSERT_EQ(a.normals[j][k], b.normals[j][k]) << "face " << i;
            for (int k = 0; k < 2; ++k) ASSERT_EQ(a.texCoords[j][k], b.texCoords[j][k]) << "face " << i;
        }
        if (a.textured) {
            ASSERT_NE(a.texId, 0u) << "face " << i;
        }
    }
}

// Every face is a triangle or quad, drawn from the side its normal points to: the
// program culls back faces, so a face wound the wrong way would vanish.
void ExpectFacesFaceTheirNormals(const TModel& m) {
    for (size_t i = 0; i < m.faces.size(); ++i) {
        const TPoligon& f = m.faces[i];
        ASSERT_TRUE(f.count == 3 || f.count == 4) << "face " << i;
        TVec3 p[4];
        for (int j = 0; j < f.count; ++j) {
            ASSERT_GE(f.vertIdx[j], 0);
            ASSERT_LT(static_cast<size_t>(f.vertIdx[j]), m.verts.size());
            const TVert& v = m.verts[f.vertIdx[j]];
            p[j] = TVec3{v.x, v.y, v.z};
        }
        // Newell's normal of the polygon.
        double nx = 0, ny = 0, nz = 0, mx = 0, my = 0, mz = 0;
        for (int j = 0; j < f.count; ++j) {
            const TVec3 &a = p[j], &b = p[(j + 1) % f.count];
            nx += (a.y - b.y) * (a.z + b.z);
            ny += (a.z - b.z) * (a.x + b.x);
            nz += (a.x - b.x) * (a.y + b.y);
            mx += f.normals[j][0];
            my += f.normals[j][1];
            mz += f.normals[j][2];
        }
        ASSERT_GT(nx * mx + ny * my + nz * mz, 0.0) << "face " << i << " (" << f.texName << ") is wound backwards";
    }
}

TEST_F(GeneratedAssetsTest, RoomReadsBackAsGeneratedAndFitsTheCapturedSquare) {
    ExpectSameMesh(room, builtRoom);
    ExpectFacesFaceTheirNormals(room);
    EXPECT_LT(room.faces.size(), 3000u);  // the start-up draws the room 90 times
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_GE(ModelBound(room, axis, 0), -140.0f);
        EXPECT_LE(ModelBound(room, axis, 1), 140.0f);
    }
    // The capture levels follow the room's extent in y; the heights were set for these.
    EXPECT_EQ(ModelBound(room, 1, 0), -cafe::kWallY);
    EXPECT_EQ(ModelBound(room, 1, 1), cafe::kWallY);
    EXPECT_EQ(room.minZ, 0.0f);
    EXPECT_EQ(room.height, cafe::kCeiling);
    // A static model: nothing in it is bound to a skeleton.
    for (const TVert& v : room.verts) ASSERT_TRUE(v.weights.empty());
}

TEST_F(GeneratedAssetsTest, EveryTextureIsA24BitPictureOfItsOwnPaint) {
    std::set<std::pair<std::string, std::string>> used;
    for (const TPoligon& f : room.faces)
        if (f.textured) used.insert({"/kafe/", f.texName});
    for (const TPoligon& f : runner.faces)
        if (f.textured) used.insert({"/models/", f.texName});
    EXPECT_GE(used.size(), 10u);
    for (const auto& [dir, name] : used) {
        int32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadBitmap(kRunDir + dir + name, w, h, pixels)) << name;
        TImage painted;
        ASSERT_TRUE(MakeTexture(name, painted)) << name;
        EXPECT_EQ(w % 4, 0) << name;
        EXPECT_EQ(w, painted.width) << name;
        EXPECT_EQ(h, painted.height) << name;
        EXPECT_TRUE(pixels == painted.rgb) << name << " does not hold the painted picture";
    }
}

// The spread of a texture's grey levels, 0 to 1: a tile checker is far from plain plaster.
float GreySpread(const std::string& path) {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!ReadBitmap(path, w, h, px) || px.empty()) return -1;
    double sum = 0, sq = 0;
    const size_t n = px.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const double g = (0.299 * px[3 * i] + 0.587 * px[3 * i + 1] + 0.114 * px[3 * i + 2]) / 255;
        sum += g, sq += g * g;
    }
    return static_cast<float>(std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n))));
}

// What the room should look like, not what the generator happens to make: the faces that
// lie on z = 0 facing up are the tiled floor, those on the ceiling's height facing down
// the plastered ceiling, and their pictures look so (a checker of tiles, plain plaster).
TEST_F(GeneratedAssetsTest, TheFloorIsTiledAndTheCeilingPlastered) {
    size_t floors = 0, ceilings = 0;
    for (const TPoligon& f : room.faces) {
        bool atFloor = f.count > 0, atCeiling = f.count > 0;
        for (int j = 0; j < f.count; ++j) {
            atFloor = atFloor && room.verts[f.vertIdx[j]].z == 0 && f.normals[j][2] > 0;
            atCeiling = atCeiling && room.verts[f.vertIdx[j]].z == cafe::kCeiling && f.normals[j][2] < 0;
        }
        if (atFloor) {
            ++floors;
            EXPECT_EQ(f.texName, "tiles_t.bmp") << "a floor face";
        }
        if (atCeiling) {
            ++ceilings;
            EXPECT_EQ(f.texName, "plaster_b.bmp") << "a ceiling face";
        }
    }
    EXPECT_GT(floors, 10u);
    EXPECT_GT(ceilings, 5u);
    EXPECT_GT(GreySpread(kRunDir + "/kafe/tiles_t.bmp"), 0.1f) << "the floor's picture is a checker of tiles";
    EXPECT_LT(GreySpread(kRunDir + "/kafe/plaster_b.bmp"), 0.03f) << "the ceiling's picture is plain plaster";
}

TEST_F(GeneratedAssetsTest, RunnerIsARiggedFourteenUnitFigureStandingOnZeroFacingMinusY) {
    ExpectSameMesh(runner, builtRunner);
    ExpectFacesFaceTheirNormals(runner);
    EXPECT_EQ(runner.minZ, 0.0f);
    EXPECT_NEAR(runner.height, 14.0f, 0.5f);
    EXPECT_GE(runner.verts.size(), 300u);
    EXPECT_LE(runner.verts.size(), 2000u);

    const TSkelAnim& a = runner.anim;
    ASSERT_EQ(a.nodeCount, 2 * kBoneCount);
    EXPECT_GE(kBoneCount, 15);
    EXPECT_LE(kBoneCount, 25);
    for (int i = 0; i < a.nodeCount; ++i) EXPECT_LT(a.nodes[i].parent, i) << a.nodes[i].name;
    for (int i = 1; i < a.nodeCount; ++i) EXPECT_GE(a.nodes[i].parent, 0) << a.nodes[i].name;
    for (const TVert& v : runner.verts) {
        ASSERT_GE(v.weights.size(), 1u);
        ASSERT_LE(v.weights.size(), 3u);
        float sum = 0;
        for (const TWeight& w : v.weights) {
            // Only skin nodes carry vertices: that is what makes the skinning exact.
            ASSERT_GE(w.node, kBoneCount);
            ASSERT_LT(w.node, a.nodeCount);
            ASSERT_GT(w.weight, 0.0f);
            sum += w.weight;
        }
        ASSERT_NEAR(sum, 1.0f, 1e-6f);
    }
    ASSERT_EQ(a.actions.size(), 1u);
    EXPECT_EQ(a.actions[0].speed, 8.0f);
    EXPECT_EQ(a.actions[0].frameCount, kRunFrames);
    ASSERT_EQ(a.actions[0].frames.size(), static_cast<size_t>(kRunFrames));
    for (const TFrame& f : a.actions[0].frames) ASSERT_EQ(f.nodes.size(), static_cast<size_t>(a.nodeCount));

    // Facing -y: the toes lie ahead of the ankles, the face's texture centre too.
    const TFrame& bind = a.actions[0].frames[0];
    for (int toe : {kToeL, kToeR}) EXPECT_LT(bind.nodes[toe].world[13], bind.nodes[toe - 1].world[13] - 1.0f);
    float faceY = 0;
    int faceCorners = 0;
    for (const TPoligon& f : runner.faces)
        if (f.texName == "head.bmp")
            for (int j = 0; j < f.count; ++j)
                if (std::fabs(f.texCoords[j][0] - 0.5f) < 0.07f && std::fabs(f.texCoords[j][1] - 0.5f) < 0.15f) {
                    faceY += runner.verts[f.vertIdx[j]].y;
                    ++faceCorners;
                }
    ASSERT_GT(faceCorners, 0);
    EXPECT_LT(faceY / faceCorners, -0.5f);
}

// A copy of the runner whose key frames 1 and 2 are both key frame k: with no time passing
// the player then shows exactly that key frame.
void ShowKeyFrame(TModel& m, int k) {
    TAction& act = m.anim.actions[0];
    act.frames[1] = act.frames[k];
    act.frames[2] = act.frames[k];
    AnimFrameTime = 0;
    AnimateModel(m, 0);
}

TEST_F(GeneratedAssetsTest, BindPoseSkinnedByThePlayerGivesBackTheModelledVertices) {
    TModel m = runner;
    ShowKeyFrame(m, 0);
    float worst = 0;
    for (size_t i = 0; i < m.verts.size(); ++i) {
        worst = std::max(worst, std::fabs(m.verts[i].x - runner.verts[i].x));
        worst = std::max(worst, std::fabs(m.verts[i].y - runner.verts[i].y));
        worst = std::max(worst, std::fabs(m.verts[i].z - runner.verts[i].z));
    }
    EXPECT_LT(worst, 14.0f * 1e-6f);
}

// Ordinary linear-blend skinning, computed here from the bones alone: world(bone) applied
// to the vertex taken relative to the bone's bind-pose position (bind poses have no
// rotation). Our format must give the same in every key frame. No pose sinks below the
// sole line, and the poses with a foot down stand on it.
TEST_F(GeneratedAssetsTest, EveryRunPoseIsOrdinarySkinningWithTheSolesOnTheGround) {
    const TAction& act = runner.anim.actions[0];
    const TFrame& bind = act.frames[0];
    for (int b = 0; b < kBoneCount; ++b)
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10}) ASSERT_EQ(bind.nodes[b].world[e], (e % 5 == 0) ? 1.0f : 0.0f);
    int onTheGround = 0;
    for (int k = 1; k < kRunFrames; ++k) {
        TModel m = runner;
        ShowKeyFrame(m, k);
        const TFrame& f = act.frames[k];
        float worst = 0, low = 1e9f, high = -1e9f;
        for (size_t i = 0; i < runner.verts.size(); ++i) {
            const TVert& v = runner.verts[i];
            TVec3 sum{0, 0, 0};
            for (const TWeight& w : v.weights) {
                const int bone = m.anim.nodes[w.node].parent;
                const TMatrix4& B = bind.nodes[bone].world;
                TVec3 rel{v.x - B[12], v.y - B[13], v.z - B[14]}, p;
                MatrixTransformPoint(rel, f.nodes[bone].world, p);
                sum.x += w.weight * p.x;
                sum.y += w.weight * p.y;
                sum.z += w.weight * p.z;
            }
            worst = std::max({worst, std::fabs(sum.x - m.verts[i].x), std::fabs(sum.y - m.verts[i].y),
                              std::fabs(sum.z - m.verts[i].z)});
            low = std::min(low, m.verts[i].z);
            high = std::max(high, m.verts[i].z);
        }
        EXPECT_LT(worst, 2e-4f) << "key frame " << k;
        EXPECT_GE(low, kRunSole - 0.01f) << "key frame " << k;
        EXPECT_LT(low, kRunSole + 1.5f) << "key frame " << k;  // a run's flight, not a jump
        if (std::fabs(low - kRunSole) < 0.01f) ++onTheGround;
        EXPECT_GT(high - low, 12.0f) << "key frame " << k;
    }
    EXPECT_GE(onTheGround, 4);
}

// The run cycle matches the walking speed: 22 units/s at 8 key frames a second is 2.75
// units per key frame, so the foot on the ground moves back by about that much from one
// key frame to the next (frame 9 is followed by frame 1).
TEST_F(GeneratedAssetsTest, PlantedFootMovesBackAtTheWalkingSpeed) {
    const TAction& act = runner.anim.actions[0];
    int planted = 0;
    for (int foot : {kFootL, kFootR}) {
        float lowest = 1e9f;
        for (int k = 1; k < kRunFrames; ++k) lowest = std::min(lowest, act.frames[k].nodes[foot].world[14]);
        for (int k = 1; k < kRunFrames; ++k) {
            const int next = k == kRunFrames - 1 ? 1 : k + 1;
            const bool down = act.frames[k].nodes[foot].world[14] < lowest + 0.05f &&
                              act.frames[next].nodes[foot].world[14] < lowest + 0.05f;
            if (!down) continue;
            const float dy = act.frames[next].nodes[foot].world[13] - act.frames[k].nodes[foot].world[13];
            EXPECT_GT(dy, 2.75f * 0.6f) << "key frame " << k;
            EXPECT_LT(dy, 2.75f * 1.4f) << "key frame " << k;
            ++planted;
        }
    }
    EXPECT_GE(planted, 3);
}

}  // namespace
