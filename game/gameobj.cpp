#include "game/gameobj.h"

#include <utility>

#include "model/opengl.h"

TGameObj sceneObj = {};
TGameObj playerObj = {};

void DrawGameObj(const TGameObj& obj) {
    glPushMatrix();
    // The model's lowest loaded vertex comes to the drawn height.
    glTranslatef(obj.x, obj.y, obj.z - obj.model.minZ);
    // Exact degrees here; the extra quarter turn brings a model that faces -y onto the heading.
    glRotatef(obj.angle + 90.0f, 0.0f, 0.0f, 1.0f);
    DrawModel(obj.model);
    glPopMatrix();
}

void ReleaseGameObj(TGameObj& obj) {
    // Swapping with an empty model frees every list, not just their contents.
    TModel empty = {};
    std::swap(obj.model, empty);
}
