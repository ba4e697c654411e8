/*
 * Resolves a material's picture reference to a texture name, decoding and resizing the picture the
 * first time the reference is met. Embedded pictures and files both end as top-row-first RGB in
 * FitTexture, which stores the rows bottom-up. The set passed in is the shared state: one map
 * remembers the answer for each reference, failures included, and the other holds the pixels under
 * unique names.
 */
#include "tools/import/texconv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stb_image.h>
#include <stb_image_resize.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSide = 1024;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A file name that our reader takes as it is: no spaces at the ends, no path, no keyword.
std::string TextureName(const std::string& source, TTextureSet& set)
{
    std::string stem = fs::path(source).stem().string(), clean;
    // Other characters, dots and spaces among them, become underscores, so "wall brick.png" gives
    // "wall_brick.bmp".
    for (char c : stem) clean += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    if (clean.empty()) clean = "texture";
    std::string name = clean + ".bmp";
    // Different sources can clean to the same name. The second gets "_2", the third "_3", so no
    // stored image is replaced.
    for (int n = 2; set.images.count(name); ++n) name = clean + "_" + std::to_string(n) + ".bmp";
    return name;
}

bool FindFile(const std::string& dir, std::string ref, std::string& found)
{
    std::replace(ref.begin(), ref.end(), '\\', '/');
    std::error_code ec;
    const fs::path direct = fs::path(ref).is_absolute() ? fs::path(ref) : fs::path(dir) / ref;
    // The error code overload reports an unreachable path as false instead of throwing, so the
    // search goes on to the next place.
    if (fs::is_regular_file(direct, ec)) {
        found = direct.string();
        return true;
    }
    // Model files often carry paths from another machine: "C:\art\wall.png" is tried as given,
    // then as "wall.png" beside the model.
    const std::string bare = fs::path(ref).filename().string();
    if (bare.empty()) return false;
    if (fs::is_regular_file(fs::path(dir) / bare, ec)) {
        found = (fs::path(dir) / bare).string();
        return true;
    }
    for (const auto& e : fs::directory_iterator(dir.empty() ? "." : dir, ec))
        if (Lower(e.path().filename().string()) == Lower(bare) && e.is_regular_file(ec)) {
            found = e.path().string();
            return true;
        }
    return false;
}

bool DecodeMemory(const unsigned char* data, size_t size, TImage& out, std::string& why)
{
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 3);
    if (!px) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    // Three channels were requested whatever the picture holds, so alpha is dropped here.
    // FitTexture copies what it needs, so the decoder's buffer is freed on success and failure
    // alike.
    const bool ok = FitTexture(px, w, h, out);
    stbi_image_free(px);
    if (!ok) why = "unusable size";
    return ok;
}

bool DecodeEmbedded(const aiTexture& tex, TImage& out, std::string& why)
{
    // In Assimp a height of 0 marks a compressed picture held in memory, with mWidth giving its
    // size in bytes rather than pixels.
    if (tex.mHeight == 0) return DecodeMemory(reinterpret_cast<const unsigned char*>(tex.pcData), tex.mWidth, out, why);
    // Raw texels, BGRA, top row first.
    std::vector<unsigned char> rgb(static_cast<size_t>(tex.mWidth) * tex.mHeight * 3);
    for (size_t i = 0; i < static_cast<size_t>(tex.mWidth) * tex.mHeight; ++i) {
        rgb[i * 3] = tex.pcData[i].r;
        rgb[i * 3 + 1] = tex.pcData[i].g;
        rgb[i * 3 + 2] = tex.pcData[i].b;
    }
    const bool ok = FitTexture(rgb.data(), static_cast<int>(tex.mWidth), static_cast<int>(tex.mHeight), out);
    if (!ok) why = "unusable size";
    return ok;
}

}  // namespace

bool FitTexture(const unsigned char* rgbTopFirst, int width, int height, TImage& out)
{
    if (width <= 0 || height <= 0) return false;
    double w = width, h = height;
    if (w > kMaxSide || h > kMaxSide) {
        // One factor for both sides keeps the proportions: 3000 x 1500 becomes 1024 x 512.
        const double k = kMaxSide / std::max(w, h);
        w *= k;
        h *= k;
    }
    // Rounds to the nearest multiple of 4, so 130 becomes 132 and 1023 becomes 1024; the limit
    // itself is such a multiple and is not exceeded. The minimums keep very thin pictures from
    // vanishing: 5000 x 1 scales to a height of 0.2 and is kept at 1.
    const int outW = std::max(4, static_cast<int>(w / 4 + 0.5) * 4);
    const int outH = std::max(1, static_cast<int>(h + 0.5));
    std::vector<unsigned char> top(static_cast<size_t>(outW) * outH * 3);
    if (outW == width && outH == height) {
        std::copy(rgbTopFirst, rgbTopFirst + top.size(), top.begin());
    } else if (!stbir_resize_uint8(rgbTopFirst, width, height, 0, top.data(), outW, outH, 0, 3)) {
        return false;
    }
    // The output is touched only from here on, so a failed resize leaves it as it was.
    out.width = outW;
    out.height = outH;
    out.rgb.resize(top.size());
    const size_t row = static_cast<size_t>(outW) * 3;
    for (int y = 0; y < outH; ++y)  // texture row 0 is the picture's bottom row
        std::copy(top.begin() + (outH - 1 - y) * row, top.begin() + (outH - y) * row, out.rgb.begin() + y * row);
    return true;
}

std::string MaterialTexture(TTextureSet& set, const aiScene& scene, const aiMaterial& material)
{
    aiString ref;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &ref) != AI_SUCCESS &&
        material.GetTexture(aiTextureType_BASE_COLOR, 0, &ref) != AI_SUCCESS)
        return "NOTEXTURE";
    const std::string key = ref.C_Str();
    if (key.empty()) return "NOTEXTURE";
    // Looked up by the reference exactly as written, so two spellings of one file are converted
    // separately under different names.
    auto done = set.bySource.find(key);
    if (done != set.bySource.end()) return done->second;

    TImage image;
    std::string why, source = key;
    bool ok = false;
    if (const aiTexture* tex = scene.GetEmbeddedTexture(key.c_str())) {
        // The embedded picture's own file name is preferred for naming; without one, "*0" gives
        // "embedded0".
        if (tex->mFilename.length) source = tex->mFilename.C_Str();
        else source = "embedded" + key.substr(key.rfind('*') == std::string::npos ? 0 : key.rfind('*') + 1);
        ok = DecodeEmbedded(*tex, image, why);
    } else if (!key.empty() && key[0] == '*') {
        why = "no such embedded picture";
    } else {
        std::string path;
        if (!FindFile(set.inputDir, key, path)) {
            why = "file not found";
        } else {
            std::ifstream f(path, std::ios::binary);
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            ok = !bytes.empty() && DecodeMemory(bytes.data(), bytes.size(), image, why);
            if (bytes.empty()) why = "empty or unreadable file";
        }
    }
    std::string name = "NOTEXTURE";
    if (ok) {
        name = TextureName(source, set);
        set.images.emplace(name, std::move(image));
    } else {
        std::fprintf(stderr, "keldorin-import: warning: texture \"%s\" not converted (%s); its faces are drawn untextured\n",
                     key.c_str(), why.c_str());
    }
    // Failures are stored too, so a missing picture shared by many materials is searched for and
    // warned about once.
    set.bySource.emplace(key, name);
    return name;
}
