/*
 * Turns a material's diffuse colour, or failing that its base colour, into a small solid image in
 * the caller's texture set, and hands back the image's name.
 */
#include "tools/import/colourtex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

uint8_t Byte(float c) {
    if (!(c > 0)) return 0;  // also NaN
    return static_cast<uint8_t>(std::lround(std::min(c, 1.0f) * 255));
}

}  // namespace

std::string ColourTexture(TTextureSet& set, const aiMaterial& material) {
    aiColor4D c;
    if (material.Get(AI_MATKEY_COLOR_DIFFUSE, c) != AI_SUCCESS && material.Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS)
        return "NOTEXTURE";
    const uint8_t rgb[3] = {Byte(c.r), Byte(c.g), Byte(c.b)};
    char name[32];
    std::snprintf(name, sizeof name, "colour-%02x%02x%02x.bmp", rgb[0], rgb[1], rgb[2]);
    // The key is built from rounded bytes, so nearly equal colours share one image: (1, 0.5, 0)
    // becomes ff8000, as 127.5 rounds to 128.
    const std::string key = std::string("colour:") + name;
    if (set.bySource.count(key)) return set.bySource[key];
    TImage image;
    image.width = image.height = kColourTextureSize;
    for (int i = 0; i < kColourTextureSize * kColourTextureSize; ++i) image.rgb.insert(image.rgb.end(), rgb, rgb + 3);
    set.images[name] = image;
    set.bySource[key] = name;
    return name;
}
