// The start-up capture against the plain draw of every face: all ten layers bit for bit,
// on the generated café, on a room of many café copies, and on a room of slanted and bent
// faces across tile borders and the layers' near planes; each under a caller's state that
// it must not depend on and must put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "collide/capture.h"
#include "model/opengl.h"
#include "tests/collide/fixture_rooms.h"
#include "tests/collide/large_room.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/oracles/capture_oracle.h"
#include "tests/support/scene_setup.h"

namespace {

// Random triangles and quads whose corners each get their own height (so quads bend and
// GL_POLYGON's split into triangles shows), centred on the tile borders (capture x and z
// of +-50, world x and y of -+50) and spanning the layers' near planes; every third face
// textured with the default texture, and faces of 0, 1 and 2 corners among them.
TModel AwkwardRoom() {
    TModel room{};
    uint32_t seed = 12345u;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const float borders[] = {-50.0f, 50.0f, -150.0f, 0.0f, 149.9f};
    for (int f = 0; f < 3000; ++f) {
        TPoligon face{};
        face.texName = "NOTEXTURE";
        face.count = f % 97 == 0 ? f % 3 : 3 + f % 2;
        face.textured = f % 3 == 0;
        const float cx = borders[f % 5] + next(-8, 8), cy = borders[(f / 5) % 5] + next(-8, 8);
        const float cz = next(-160, 170);
        for (int j = 0; j < face.count; ++j) {
            TVert v{};
            v.x = cx + next(-12, 12);
            v.y = cy + next(-12, 12);
            v.z = cz + next(-15, 15);
            face.vertIdx[j] = static_cast<int32_t>(room.verts.size());
            face.normals[j][2] = 1.0f;
            room.verts.push_back(v);
        }
        room.faces.push_back(face);
    }
    return room;
}

struct TRoomCase {
    const char* name;
    std::function<TModel()> build;
};

class CaptureBatchTest : public testing::TestWithParam<TRoomCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(640, 480)); }
};

TModel Cafe() {
    TModel room;
    LoadRoom(room);
    return room;
}

TEST_P(CaptureBatchTest, LayersEqualThePlainDrawBitForBit) {
    const TModel room = GetParam().build();
    // Each under a caller's state of its own that would spoil any picture it did not set
    // itself, and each puts that state back.
    ScrambleCallerState(0);
    TCallerState before = ReadCallerState();
    CaptureRoomImmediate(room);
    EXPECT_TRUE(ReadCallerState() == before);
    std::vector<THeightLayer> plain(HeightLayers, HeightLayers + kLayerCount);

    for (auto& layer : HeightLayers) std::memset(&layer, 0, sizeof(layer));
    ScrambleCallerState(1);
    before = ReadCallerState();
    CaptureRoom(room);
    EXPECT_TRUE(ReadCallerState() == before);
    UnscrambleCallerState();

    long drawn = 0;
    for (int k = 0; k < kLayerCount; ++k) {
        EXPECT_EQ(HeightLayers[k].level, plain[k].level) << "layer " << k;
        long differ = 0, first = -1;
        for (long i = 0; i < kGridSize * kGridSize; ++i) {
            const float a = HeightLayers[k].depth[i], b = plain[k].depth[i];
            drawn += b != 1.0f;
            if (std::memcmp(&a, &b, sizeof a) != 0 && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0) << "layer " << k << ", first at row " << first / kGridSize << " column "
                             << first % kGridSize << ": " << HeightLayers[k].depth[first] << " instead of "
                             << plain[k].depth[first];
    }
    // The rooms are seen: a capture of nothing would pass the comparison too.
    EXPECT_GT(drawn, kGridSize * kGridSize);
}

INSTANTIATE_TEST_SUITE_P(Rooms, CaptureBatchTest,
                         testing::Values(TRoomCase{"Cafe", Cafe}, TRoomCase{"Awkward", AwkwardRoom},
                                         TRoomCase{"ManyCafes", [] { return LargeRoom(Cafe(), 20000); }}),
                         [](const testing::TestParamInfo<TRoomCase>& info) { return std::string(info.param.name); });

}  // namespace
