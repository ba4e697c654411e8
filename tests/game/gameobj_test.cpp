// Game objects: where DrawGameObj puts a model's vertices, seen through GL feedback.
#include "game/gameobj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "model/opengl.h"
#include "tests/support/offscreen_gl.h"

namespace {

// A triangle whose first corner points along the model's -y, standing on z = -3.
TModel MarkerModel(float minZ) {
    TModel m = {};
    m.verts.resize(3);
    m.verts[0].x = 0, m.verts[0].y = -1, m.verts[0].z = -3;
    m.verts[1].x = 0, m.verts[1].y = 0, m.verts[1].z = -3;
    m.verts[2].x = 0, m.verts[2].y = 0, m.verts[2].z = 5;
    m.faces.resize(1);
    TPoligon& f = m.faces[0];
    f.texName = "NOTEXTURE";
    f.count = 3;
    for (int j = 0; j < 3; ++j) {
        f.vertIdx[j] = j;
        f.normals[j][0] = 1;
    }
    m.minZ = minZ;
    m.height = 8;
    return m;
}

// The world positions of the vertices DrawGameObj sends, on an identity modelview: an
// orthographic box of +-20 on a 400 x 400 viewport makes the window coordinates invertible.
std::vector<TVec3> DrawnVertices(const TGameObj& obj) {
    glViewport(0, 0, 400, 400);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    static GLfloat buffer[1024];
    glFeedbackBuffer(1024, GL_3D, buffer);
    glRenderMode(GL_FEEDBACK);
    DrawGameObj(obj);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<TVec3> out;
    for (GLint i = 0; i < n;) {
        if (buffer[i] != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << buffer[i];
            break;
        }
        const int count = static_cast<int>(buffer[i + 1]);
        i += 2;
        for (int v = 0; v < count; ++v, i += 3)
            out.push_back({buffer[i] / 10.0f - 20.0f, buffer[i + 1] / 10.0f - 20.0f, 20.0f * (1.0f - 2.0f * buffer[i + 2])});
    }
    return out;
}

struct PlaceCase {
    const char* name;
    float x, y, z, angle, minZ;
    TVec3 drawn[3];
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

const PlaceCase kPlaceCases[] = {
    // The model's -y turns onto the heading; its lowest point comes to z.
    {"Heading0FacesPlusX", 0, 0, 0, 0, -3, {{1, 0, 0}, {0, 0, 0}, {0, 0, 8}}},
    {"Heading90FacesPlusY", 0, 0, 0, 90, -3, {{0, 1, 0}, {0, 0, 0}, {0, 0, 8}}},
    {"Heading45", 0, 0, 0, 45, -3, {{0.707107f, 0.707107f, 0}, {0, 0, 0}, {0, 0, 8}}},
    // Exact degrees: 3690 is 90 past ten turns, with no drift from an approximate pi.
    {"Heading3690IsHeading90", 0, 0, 0, 3690, -3, {{0, 1, 0}, {0, 0, 0}, {0, 0, 8}}},
    {"Translated", 2, 3, 1.5f, 0, -3, {{3, 3, 1.5f}, {2, 3, 1.5f}, {2, 3, 9.5f}}},
    // minZ as loaded: vertices the animation moved below it are drawn below z.
    {"VertsBelowLoadedMinZ", 0, 0, 0, 0, -2, {{1, 0, -1}, {0, 0, -1}, {0, 0, 7}}},
};

class DrawGameObjTest : public ::testing::TestWithParam<PlaceCase> {
protected:
    void SetUp() override { ASSERT_TRUE(OffscreenGLInit(400, 400)); }
};

TEST_P(DrawGameObjTest, PlacesTheModel) {
    const PlaceCase& c = GetParam();
    TGameObj obj = {};
    obj.x = c.x;
    obj.y = c.y;
    obj.z = c.z;
    obj.angle = c.angle;
    obj.model = MarkerModel(c.minZ);
    const std::vector<TVec3> drawn = DrawnVertices(obj);
    ASSERT_EQ(drawn.size(), 3u);
    // GL may start the polygon's feedback at another corner; each expected corner must be
    // among the drawn ones.
    for (const TVec3& want : c.drawn) {
        bool found = false;
        for (const TVec3& got : drawn)
            found = found || (std::fabs(got.x - want.x) < 2e-3f && std::fabs(got.y - want.y) < 2e-3f &&
                              std::fabs(got.z - want.z) < 2e-3f);
        EXPECT_TRUE(found) << "no vertex drawn at (" << want.x << ", " << want.y << ", " << want.z << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Placement, DrawGameObjTest, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST(DrawGameObjTest, LeavesTheModelviewMatrixAsItFoundIt) {
    ASSERT_TRUE(OffscreenGLInit(400, 400));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glRotatef(30, 1, 0, 0);
    GLfloat before[16], after[16];
    GLint depthBefore = 0, depthAfter = 0;
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    TGameObj obj = {};
    obj.x = 5;
    obj.angle = 70;
    obj.model = MarkerModel(-3);
    DrawGameObj(obj);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << "element " << i;
}

TEST(ReleaseGameObjTest, FreesEveryListOfTheModel) {
    TGameObj obj = {};
    obj.model = MarkerModel(-3);
    obj.model.baseVerts = obj.model.verts;
    obj.model.anim.actions.resize(2);
    obj.model.anim.pose.resize(3);
    obj.model.anim.nodes.resize(3);
    ReleaseGameObj(obj);
    EXPECT_EQ(obj.model.faces.capacity(), 0u);
    EXPECT_EQ(obj.model.verts.capacity(), 0u);
    EXPECT_EQ(obj.model.baseVerts.capacity(), 0u);
    EXPECT_EQ(obj.model.anim.actions.capacity(), 0u);
    EXPECT_EQ(obj.model.anim.pose.capacity(), 0u);
    EXPECT_EQ(obj.model.anim.nodes.capacity(), 0u);
}

}  // namespace
