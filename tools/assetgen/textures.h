// textures: the procedural pictures of the room and the character.
//
// MakeTexture(fileName, image) paints the texture that a generated face names, or returns
// false for a name it does not know. Room textures are named "<material>_<side>.bmp": the
// side letter bakes the light into the picture, since textured faces are drawn unlit
// (t: faces looking up, full light; x and y: walls facing along those axes, dimmer;
// b: faces looking down, dimmest). Materials: tiles, wood, darkwood, brick, plaster,
// fabric, stone, metal, window, bottles, chalk, lamp, piano, leather, foliage, terracotta,
// painting, rug. The character's textures (skin, shirt, trousers, shoes) are light ramps:
// u runs from shadow (0) to full light (1) and the generator picks u per vertex from its
// normal, so the interpolation shades the body smoothly; v carries the pattern. "head.bmp" is a latitude/longitude map
// of the head (face at u = 0.5, back of the head at the seam) with its light painted in.
// Everything is deterministic: integer hashing, no random state.
#pragma once

#include <string>

#include "tools/assetgen/bmpwriter.h"

bool MakeTexture(const std::string& fileName, TImage& image);

// The light the character's textures bake in, in model space (character faces -y): mostly
// from above, a little from its front left. Returns the ramp coordinate u for a normal.
float CharacterLightU(float nx, float ny, float nz);
