// texconv: the materials' pictures turned into the textures the program reads.
//
// MaterialTexture finds a material's diffuse (or base colour) picture: an embedded one
// ("*N" or by name) or a file looked up by FindPicture. FileTexture takes a picture file
// the user names (--texture). The picture is decoded (PNG, JPEG, TGA, BMP, GIF, PSD, ...),
// laid over the matte colour where it is transparent (our textures have no alpha; a warning
// names the picture and the colour), brought within 1024 pixels a side, its width resized
// to a multiple of 4 (rows without padding), and kept in the set under a file name of its
// own ending in ".bmp". MaterialTexture returns that name, or "NOTEXTURE" when the material
// has no picture or the picture cannot be found or decoded, which it names in a warning on
// standard error: the faces are then drawn untextured. Each picture is converted once.
//
// FindPicture looks for a file a model names in the model's folder (the path as named,
// with '\' read as '/'), then by its bare name there, in a "textures" folder beside the
// model and in one beside the model's folder, and then in the extra folders the user gave
// (--textures), in their order, each name compared in any case.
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
    std::vector<std::string> extraDirs;  // --textures folders, searched after the model's own
    bool matteGiven = false;    // else transparent pixels take the mean of the opaque ones
    unsigned char matte[3] = {128, 128, 128};
    std::map<std::string, std::string> bySource;  // picture reference -> texture name
    std::map<std::string, TImage> images;         // texture name -> pixels to write
};

std::string MaterialTexture(TTextureSet& set, const aiScene& scene, const aiMaterial& material);
bool FileTexture(TTextureSet& set, const std::string& path, std::string& name, std::string& error);
bool FindPicture(const std::string& modelDir, const std::string& reference, std::string& found,
                 const std::vector<std::string>& extraDirs = {});
bool FitTexture(const unsigned char* rgbTopFirst, int width, int height, TImage& out);

// "RRGGBB" (hex, an optional '#' before it) or "R,G,B" (0 to 255 each).
bool ParseColour(const std::string& text, unsigned char rgb[3]);
