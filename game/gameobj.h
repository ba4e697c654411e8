// gameobj: models placed in the world, and the game's two objects.
#pragma once

#include "model/render.h"

// A model placed in the world: position, drawn height z, ground height, heading in degrees
// about z (0 faces +x), and the model it owns.
struct TGameObj {
    float x;
    float y;
    float z;
    float groundZ;
    float angle;
    TModel model;
};

// The room (only its model is used) and the walking character; every field starts at 0.
extern TGameObj sceneObj;
extern TGameObj playerObj;

// Draws the model with its lowest loaded vertex at height z, turned by angle + 90 degrees
// about z (so a model facing -y faces the heading), and restores the modelview matrix.
void DrawGameObj(const TGameObj& obj);

// Frees the model's lists.
void ReleaseGameObj(TGameObj& obj);
