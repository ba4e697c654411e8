// colourtex: a material's plain colour as a texture, for faces with no picture of their own.
//
// The program draws untextured faces with no colour of their own (nearly black under its
// light), so a material that only states a colour gets a 4 x 4 texture of that colour,
// named "colour-RRGGBB.bmp" and made once per colour. ColourTexture returns its name, or
// "NOTEXTURE" when the material states no diffuse or base colour. The faces that use it
// take the texture's middle (0.5, 0.5) at every corner.
#pragma once

#include <string>

#include <assimp/material.h>

#include "tools/import/texconv.h"

constexpr int kColourTextureSize = 4;

std::string ColourTexture(TTextureSet& set, const aiMaterial& material);
