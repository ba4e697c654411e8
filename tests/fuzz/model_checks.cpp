/*
 * Sets up once per process what texture loading needs, then passes models to the invariant
 * checkers, whose non-empty answer becomes the failure text.
 */
#include "tests/fuzz/model_checks.h"

#include <set>
#include <string>

#include "model/opengl.h"
#include "model/render.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/model/model_invariants.h"
#include "tests/support/offscreen_gl.h"

namespace {

// A 4 x 1 picture: 12 bytes of pixels need no row padding.
const uint8_t kTexture[] = {
    'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
    40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,    // width 4, height 1, 24 bits
    12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // 12 bytes of pixels
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

void PrepareModelDir() {
    static bool done = false;
    if (done) return;
    done = true;
    Expect(OffscreenGLInit(16, 16), "an offscreen GL context for the textures");
    // All 66 bytes go out: 14 of file header, 40 of picture header and 12 of pixels.
    WriteFuzzFile("t.bmp", kTexture, sizeof kTexture);
}

void ReleaseTextures(const TModel& model) {
    // Faces can share a texture, so the set leaves one delete per name; the faces keep their now
    // dead texId values.
    std::set<GLuint> names;
    for (const TPoligon& face : model.faces)
        if (face.texId != 0) names.insert(face.texId);
    for (GLuint name : names) glDeleteTextures(1, &name);
}

void CheckMesh(const TModel& model) {
    // The named string keeps the c_str() pointer valid during Expect.
    const std::string broken = MeshInvariantBroken(model);
    Expect(broken.empty(), broken.c_str());
}

void CheckSkeleton(const TModel& model) {
    const std::string broken = SkeletonInvariantBroken(model);
    Expect(broken.empty(), broken.c_str());
}
