// gameobj: models placed in the world, and the game's two objects.
//
// DrawGameObj(obj) draws the model with its lowest loaded vertex at height z, turned by
// angle + 90 degrees about z (so a model facing -y faces the heading), and restores the
// modelview matrix. ReleaseGameObj frees the model's lists.
#pragma once

#include "model/render.h"

struct TGameObj {
    float x;
    float y;
    float z;
    float groundZ;
    float angle;
    TModel model;
};

extern TGameObj sceneObj;
extern TGameObj playerObj;

void DrawGameObj(const TGameObj& obj);
void ReleaseGameObj(TGameObj& obj);
