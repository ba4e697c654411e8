#include "model/render.h"

#include "platform/winapi.h"  // before GL: the Windows GL header wants its macros

#include <GL/gl.h>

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

}  // namespace

void DrawModel(const TModel& model) {
    for (const TPoligon& face : model.faces) {
        SetFaceState(face);
        glBegin(GL_POLYGON);
        for (int32_t j = 0; j < face.count; ++j) {
            const TVert& v = model.verts[face.vertIdx[j]];
            glTexCoord2f(face.texCoords[j][0], face.texCoords[j][1]);
            glNormal3f(face.normals[j][0], face.normals[j][1], face.normals[j][2]);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}

// The capture looks down the model's z axis: x is negated and y and z swap, a proper
// rotation, so windings and culling stay as they are.
void DrawModelForCapture(const TModel& model) {
    for (const TPoligon& face : model.faces) {
        SetFaceState(face);
        glBegin(GL_POLYGON);
        for (int32_t j = 0; j < face.count; ++j) {
            const TVert& v = model.verts[face.vertIdx[j]];
            const float* n = face.normals[j];
            glTexCoord2f(face.texCoords[j][0], face.texCoords[j][1]);
            glNormal3f(-n[0], n[2], n[1]);
            glVertex3f(-v.x, v.z, v.y);
        }
        glEnd();
    }
}
