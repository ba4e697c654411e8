// texconv: the materials' pictures turned into the textures the program reads.
//
// MaterialTexture finds a material's diffuse (or base colour) picture: an embedded one
// ("*N" or by name) or a file looked up beside the model as named, with '\' read as '/',
// then by its bare name, then by its bare name in any case. The picture is decoded (PNG,
// JPEG, TGA, BMP, GIF, PSD, ...), brought within 1024 pixels a side, its width resized
// to a multiple of 4 (rows without padding), and kept in the set under a file name of
// its own ending in ".bmp". It returns that name, or "NOTEXTURE" when the material has
// no picture or the picture cannot be found or decoded, which it names in a warning on
// standard error: the faces are then drawn untextured. Each picture is converted once.
//
// FitTexture is the sizing step alone, for decoded top-row-first RGB pixels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "tools/assetgen/bmpwriter.h"

struct TTextureSet {
    std::string inputDir;
    std::map<std::string, std::string> bySource;  // picture reference -> texture name
    std::map<std::string, TImage> images;         // texture name -> pixels to write
};

std::string MaterialTexture(TTextureSet& set, const aiScene& scene, const aiMaterial& material);
bool FitTexture(const unsigned char* rgbTopFirst, int width, int height, TImage& out);
