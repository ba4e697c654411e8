/*
 * Checks what the two model-drawing functions send to OpenGL by running them in feedback mode,
 * where GL writes the transformed vertices to a buffer instead of drawing pixels. The fixture sets
 * identity matrices and a known viewport, so the captured window coordinates can be turned back
 * into the positions sent. Small hand-built models go through the capture, and the tests compare
 * positions, texture coordinates and lit colours. Other tests draw directly and ask GL which state
 * was left behind. GL state carries over from one draw to the next, so the order of faces and
 * calls matters.
 */
#include "model/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/opengl.h"
#include "tests/support/offscreen_gl.h"

namespace {

const int kWidth = 640, kHeight = 480;

// One vertex as GL's feedback mode reports it, turned back into the coordinates sent
// (the matrices are the identity, so only the viewport mapping is undone).
struct TSent {
    float x, y, z;
    float r, g, b;
    float s, t;
};

// Exact comparison works here because a corner repeated by a split polygon goes through the same
// arithmetic and comes out with the same bits. Faces that share a position stay apart as long as
// their colour or texture coordinates differ.
bool operator==(const TSent& a, const TSent& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.r == b.r && a.g == b.g && a.b == b.b && a.s == b.s &&
           a.t == b.t;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OffscreenGLInit(kWidth, kHeight));
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Feedback reports only polygons that survive culling, so a face turned away would vanish
        // from the capture.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // With lighting off a vertex takes the current colour, so an unlit face reads 1.0 and
        // stands apart from the 0.84 of a fully lit one.
        glColor3f(1, 1, 1);
        // One white texel, so textured faces come out white and unlit.
        const unsigned char white[3] = {255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The distinct vertices that reached the rasterizer, in order of first appearance: the
    // driver may split a polygon into triangles, which repeat corners.
    std::vector<TSent> Capture(void (*draw)(const TModel&), const TModel& model) {
        std::vector<GLfloat> buffer(1 << 16);
        // The buffer has to be registered before feedback mode is entered. GL_3D_COLOR_TEXTURE
        // writes 11 floats per vertex: x, y, z, four colour values and four texture coordinates.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw(model);
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer overflowed; in that case the loop does not run and the result is empty.
        GLint used = glRenderMode(GL_RENDER);
        std::vector<TSent> sent;
        // A polygon is a token, a corner count and the corners. A whole quadrilateral takes 2 + 4
        // * 11 = 46 floats; two triangles take 2 * (2 + 3 * 11) = 70, and their six corners shrink
        // to four below.
        for (GLint i = 0; i < used;) {
            // Without the expected token the length of the record is unknown, so parsing stops.
            // ASSERT_EQ would not compile here, as it needs a function returning void.
            EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
            if (buffer[i] != GL_POLYGON_TOKEN) break;
            int n = static_cast<int>(buffer[i + 1]);
            i += 2;
            for (int k = 0; k < n; ++k, i += 11) {
                const GLfloat* v = &buffer[i];
                // Undoes the viewport and the default depth range: window x 352 gives 352 / 640 *
                // 2 - 1 = 0.1. Alpha in v[6] and the last two texture coordinates are left out.
                TSent corner{v[0] / kWidth * 2 - 1, v[1] / kHeight * 2 - 1, v[2] * 2 - 1, v[3], v[4], v[5], v[7], v[8]};
                bool known = false;
                for (const TSent& s : sent) known = known || s == corner;
                if (!known) sent.push_back(corner);
            }
        }
        return sent;
    }
    GLuint texture = 0;
};

// Gives all corners the same normal, but corner j its own texture coordinates, (0.1, 0.2) * (j +
// 1), so that mixed-up corners show. The list must not be longer than the face's arrays; the tests
// pass at most four corners.
TPoligon Face(bool textured, uint32_t texId, std::vector<int32_t> corners, float nx, float ny, float nz) {
    TPoligon face{};
    face.texName = textured ? "t.bmp" : "NOTEXTURE";
    face.textured = textured;
    face.texId = textured ? texId : 0;
    face.count = static_cast<int32_t>(corners.size());
    for (size_t j = 0; j < corners.size(); ++j) {
        face.vertIdx[j] = corners[j];
        face.normals[j][0] = nx;
        face.normals[j][1] = ny;
        face.normals[j][2] = nz;
        face.texCoords[j][0] = 0.1f * static_cast<float>(j + 1);
        face.texCoords[j][1] = 0.2f * static_cast<float>(j + 1);
    }
    return face;
}

// Within each corner x, y and z differ, so a swapped axis cannot go unnoticed. They also lie
// inside -1..1, before and after the capture turn, so clipping neither adds nor moves a vertex.
TModel Quad(bool textured, uint32_t texId, float nx, float ny, float nz) {
    TModel m{};
    m.verts = {{0.1f, 0.2f, 0.3f, {}}, {0.5f, 0.2f, 0.1f, {}}, {0.5f, 0.6f, -0.2f, {}}, {0.1f, 0.6f, 0.4f, {}}};
    m.faces.push_back(Face(textured, texId, {0, 1, 2, 3}, nx, ny, nz));
    return m;
}

// The vertex sent at (x, y, z), or null: the driver may start a split polygon at any corner.
const TSent* SentAt(const std::vector<TSent>& sent, float x, float y, float z) {
    // The tolerance absorbs the rounding of the trip through window coordinates and is far below
    // the distance between corners. The result points into sent and must not outlive it.
    for (const TSent& v : sent)
        if (std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && std::fabs(v.z - z) < 1e-4f) return &v;
    return nullptr;
}

TEST_F(RenderTest, DrawModelSendsPositionsAndTextureCoordinatesAsTheyAre) {
    TModel m = Quad(true, texture, 0, 0, 1);
    std::vector<TSent> sent = Capture(DrawModel, m);
    ASSERT_EQ(sent.size(), 4u) << "all four corners of the quadrilateral";
    for (size_t j = 0; j < 4; ++j) {
        const TVert& v = m.verts[j];
        const TSent* corner = SentAt(sent, v.x, v.y, v.z);
        ASSERT_NE(corner, nullptr) << "corner " << j;
        EXPECT_NEAR(corner->s, m.faces[0].texCoords[j][0], 1e-6f);
        EXPECT_NEAR(corner->t, m.faces[0].texCoords[j][1], 1e-6f);
    }
}

TEST_F(RenderTest, CaptureTurnsPositionsNegatingXAndSwappingYWithZ) {
    TModel m = Quad(true, texture, 0, 0, 1);
    std::vector<TSent> sent = Capture(DrawModelForCapture, m);
    ASSERT_EQ(sent.size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
        const TVert& v = m.verts[j];
        // Corner 0 at (0.1, 0.2, 0.3) has to arrive at (-0.1, 0.3, 0.2).
        const TSent* corner = SentAt(sent, -v.x, v.z, v.y);
        ASSERT_NE(corner, nullptr) << "corner " << j;
        EXPECT_NEAR(corner->s, m.faces[0].texCoords[j][0], 1e-6f);
        EXPECT_NEAR(corner->t, m.faces[0].texCoords[j][1], 1e-6f);
    }
}

// Light 0 shines along -z of the eye: a normal of (0, 0, 1) as sent is lit fully, one
// across it gets the ambient light only. So the lit colour tells which normal was sent.
struct NormalCase {
    const char* name;
    bool capture;
    float nx, ny, nz;
    bool fullyLit;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class RenderNormalsTest : public RenderTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(RenderNormalsTest, UntexturedFacesAreLitByTheNormalSent) {
    const NormalCase& c = GetParam();
    TModel m = Quad(false, 0, c.nx, c.ny, c.nz);
    // The capture variant has to send (-nx, nz, ny): (0, 0, 1) becomes (0, 1, 0), across the
    // light, and (0, 1, 0) becomes (0, 0, 1), facing it.
    std::vector<TSent> sent = Capture(c.capture ? DrawModelForCapture : DrawModel, m);
    ASSERT_EQ(sent.size(), 4u);
    // Default material and light: diffuse 0.8 at full light; ambient 0.2 * 0.2 scene light.
    float expected = c.fullyLit ? 0.8f + 0.04f : 0.04f;
    // The corners share one normal, so the first one captured speaks for the whole face.
    EXPECT_NEAR(sent[0].r, expected, 0.01f);
    EXPECT_NEAR(sent[0].b, expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderNormalsTest,
                         ::testing::Values(NormalCase{"drawUp", false, 0, 0, 1, true},
                                           NormalCase{"drawAcross", false, 0, 1, 0, false},
                                           NormalCase{"captureUpBecomesAcross", true, 0, 0, 1, false},
                                           NormalCase{"captureAcrossBecomesUp", true, 0, 1, 0, true}),
                         [](const ::testing::TestParamInfo<NormalCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, CaptureNegatesTheNormalsX) {
    // With the light along x instead, -x as sent is what lights the face.
    GLfloat fromX[4] = {1, 0, 0, 0};
    // The fourth value, 0, makes the light directional. GL transforms it by the current modelview
    // matrix, here the identity from SetUp.
    glLightfv(GL_LIGHT0, GL_POSITION, fromX);
    TModel lit = Quad(false, 0, -1, 0, 0);
    TModel unlit = Quad(false, 0, 1, 0, 0);
    float litRed = Capture(DrawModelForCapture, lit).at(0).r;
    float unlitRed = Capture(DrawModelForCapture, unlit).at(0).r;
    // Puts back GL's default direction: SetUp does not touch the light, so a later test could
    // otherwise inherit the one along x.
    GLfloat fromZ[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, fromZ);
    EXPECT_NEAR(litRed, 0.84f, 0.01f);
    EXPECT_NEAR(unlitRed, 0.04f, 0.01f);
}

TEST_F(RenderTest, StateFollowsEachFaceAndStaysAsTheLastFaceLeftIt) {
    TModel m = Quad(true, texture, 0, 0, 1);
    m.faces.push_back(Face(false, 0, {0, 1, 2}, 0, 0, 1));
    std::vector<TSent> sent = Capture(DrawModel, m);
    // 4 + 3: the second face repeats three positions of the first, but its lit colour keeps them
    // from being merged as duplicates.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_NEAR(sent.front().r, 1.0f, 0.01f) << "textured face unlit, white texel";
    EXPECT_NEAR(sent.back().r, 0.84f, 0.01f) << "untextured face lit";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

    // A textured face after an untextured one: lighting off, its texture bound.
    TModel back{};
    back.verts = m.verts;
    back.faces = {m.faces[1], m.faces[0]};
    DrawModel(back);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
}

TEST_F(RenderTest, FaceWithoutCornersDrawsNothingButSetsItsState) {
    TModel m = Quad(true, texture, 0, 0, 1);
    // Last in the list, so the state checked below is what the empty face set, the reverse of the
    // textured face before it.
    m.faces.push_back(Face(false, 0, {}, 0, 0, 1));
    EXPECT_EQ(Capture(DrawModelForCapture, m).size(), 4u) << "the empty face adds no vertex";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an empty begin/end pair is no error";
}

TEST_F(RenderTest, ModelWithoutFacesChangesNoState) {
    // SetUp leaves these two switches alone, so they are set here rather than inherited from an
    // earlier draw.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    TModel empty{};
    DrawModel(empty);
    DrawModelForCapture(empty);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(RenderTest, MatrixStacksAreLeftAlone) {
    glMatrixMode(GL_MODELVIEW);
    // Moves away from the identity, so that a matrix reset inside the drawing functions would
    // show.
    glTranslatef(1, 2, 3);
    GLint depthBefore = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    DrawModel(Quad(false, 0, 0, 0, 1));
    DrawModelForCapture(Quad(true, texture, 0, 0, 1));
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

}  // namespace
