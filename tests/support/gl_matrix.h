// gl_matrix: reading a GL matrix back and comparing it with one written out, for the tests of
// the functions that set the view.
#pragma once

#include <gtest/gtest.h>

#include "model/opengl.h"

struct TMatrixGL {
    float m[16];
};

inline TMatrixGL CurrentMatrix(GLenum which) {
    TMatrixGL out;
    glGetFloatv(which, out.m);
    return out;
}

inline void ExpectMatrixNear(const TMatrixGL& got, const float (&want)[16], float tol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want[i], tol) << "element " << i;
}
