#include "model/render.h"

#include "model/opengl.h"
#include "platform/winapi.h"

namespace {

// Every face sets its own state, even when the previous face left it so.
void SetFaceState(const TPoligon& face) {
    if (face.textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, face.texId);
        glDisable(GL_LIGHTING);
    } else {
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
}

// The capture looks down the model's z axis: x is negated and y and z swap, a proper
// rotation, so windings and culling stay as they are.
template <bool ForCapture>
void DrawFaces(const TModel& model) {
    for (const TPoligon& face : model.faces) {
        SetFaceState(face);
        glBegin(GL_POLYGON);
        for (int32_t j = 0; j < face.count; ++j) {
            const TVert& v = model.verts[face.vertIdx[j]];
            const float* n = face.normals[j];
            glTexCoord2f(face.texCoords[j][0], face.texCoords[j][1]);
            if constexpr (ForCapture) {
                glNormal3f(-n[0], n[2], n[1]);
                glVertex3f(-v.x, v.z, v.y);
            } else {
                glNormal3f(n[0], n[1], n[2]);
                glVertex3f(v.x, v.y, v.z);
            }
        }
        glEnd();
    }
}

}  // namespace

void DrawModel(const TModel& model) { DrawFaces<false>(model); }

void DrawModelForCapture(const TModel& model) { DrawFaces<true>(model); }
