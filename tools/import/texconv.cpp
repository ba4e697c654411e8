/*
 * Turns picture references into sized RGB textures held in memory; nothing is written to disk
 * here. MaterialTexture and FileTexture are the two ways in: each looks in the set's bySource
 * first, then has the picture decoded to RGBA, flattened to RGB and passed to FitTexture, and
 * stores the pixels under a new name. Because results are kept, the set's folders and matte must
 * be settled before the first call. Failures travel back as a short reason that the two entry
 * points put into their messages.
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

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A file name that our reader takes as it is: no spaces at the ends, no path, no keyword.
std::string TextureName(const std::string& source, TTextureSet& set) {
    std::string stem = fs::path(source).stem().string(), clean;
    for (char c : stem) clean += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    if (clean.empty()) clean = "texture";
    std::string name = clean + ".bmp";
    // Only names already in images count as taken, so the caller must store its picture before
    // asking for another name. "skins/red wall.png" gives red_wall.bmp, and a second picture of
    // that stem red_wall_2.bmp.
    for (int n = 2; set.images.count(name); ++n) name = clean + "_" + std::to_string(n) + ".bmp";
    return name;
}

bool SameName(const fs::path& a, const std::string& b) { return Lower(a.filename().string()) == Lower(b); }

// An entry of dir named `name` in any case, of the kind asked for.
bool FindInDir(const fs::path& dir, const std::string& name, bool folder, fs::path& found) {
    std::error_code ec;
    const fs::path exact = dir / name;
    // The exact spelling wins over one that differs in case. The error_code forms make a missing
    // or unreadable folder a plain false instead of an exception.
    if (folder ? fs::is_directory(exact, ec) : fs::is_regular_file(exact, ec)) {
        found = exact;
        return true;
    }
    // An empty path cannot be iterated, so it is read as the current folder. The order of entries
    // is unspecified, and so is the choice between two names differing only in case.
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (SameName(it->path(), name) && (folder ? it->is_directory(ec) : it->is_regular_file(ec))) {
            found = it->path();
            return true;
        }
    return false;
}

// Pictures with transparent pixels: laid over the matte colour, or the mean colour of the
// opaque pixels (seams between a skin's layers then stay inconspicuous). RGBA in, RGB out.
std::vector<unsigned char> Flatten(const unsigned char* rgba, size_t count, const TTextureSet& set,
                                   const std::string& source) {
    // The first pass sums the colours weighted by alpha, so the hidden colour of fully clear
    // pixels has no part in the mean: red 200 at alpha 255 beside red 100 at alpha 0 gives 200.
    // Partly transparent pixels count in proportion, and also count as transparent in the warning.
    std::vector<unsigned char> rgb(count * 3);
    size_t clear = 0;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (size_t i = 0; i < count; ++i) {
        const double a = rgba[i * 4 + 3] / 255.0;
        if (rgba[i * 4 + 3] < 255) ++clear;
        for (int c = 0; c < 3; ++c) sum[c] += a * rgba[i * 4 + c];
        weight += a;
    }
    unsigned char matte[3] = {set.matte[0], set.matte[1], set.matte[2]};
    // A picture with no visible pixel has weight 0 and no mean, so it keeps the set's matte.
    if (!set.matteGiven && weight > 0)
        for (int c = 0; c < 3; ++c) matte[c] = static_cast<unsigned char>(sum[c] / weight + 0.5);
    for (size_t i = 0; i < count; ++i) {
        const int a = rgba[i * 4 + 3];
        // Adding 127 rounds the division to the nearest value: 200 at alpha 128 over a matte of
        // 100 is (25600 + 12700 + 127) / 255 = 150. Alpha 255 returns the colour unchanged.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<unsigned char>((rgba[i * 4 + c] * a + matte[c] * (255 - a) + 127) / 255);
    }
    if (clear)
        std::fprintf(stderr, "keldorin-import: warning: picture \"%s\" has %zu transparent pixels of %zu; laid over "
                             "%02x%02x%02x (%s; --matte RRGGBB gives another colour)\n",
                     source.c_str(), clear, count, matte[0], matte[1], matte[2],
                     set.matteGiven ? "--matte" : "the mean of its opaque pixels");
    return rgb;
}

bool DecodeMemory(const unsigned char* data, size_t size, const TTextureSet& set, const std::string& source,
                  TImage& out, std::string& why) {
    int w = 0, h = 0, n = 0;
    if (size > 0x7fffffff) {
        why = "too large";
        return false;
    }
    // Four channels are requested whatever the file holds, since Flatten reads an alpha byte for
    // each pixel; pictures without alpha get 255.
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    const std::vector<unsigned char> rgb = Flatten(px, static_cast<size_t>(w) * h, set, source);
    stbi_image_free(px);
    const bool ok = FitTexture(rgb.data(), w, h, out);
    if (!ok) why = "unusable size";
    return ok;
}

bool DecodeEmbedded(const aiTexture& tex, const TTextureSet& set, const std::string& source, TImage& out,
                    std::string& why) {
    // By the library's convention a height of 0 marks a compressed picture: pcData then holds the
    // bytes of an image file and mWidth their number.
    if (tex.mHeight == 0)
        return DecodeMemory(reinterpret_cast<const unsigned char*>(tex.pcData), tex.mWidth, set, source, out, why);
    // Raw texels, BGRA, top row first.
    const size_t count = static_cast<size_t>(tex.mWidth) * tex.mHeight;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4] = tex.pcData[i].r;
        rgba[i * 4 + 1] = tex.pcData[i].g;
        rgba[i * 4 + 2] = tex.pcData[i].b;
        rgba[i * 4 + 3] = tex.pcData[i].a;
    }
    const std::vector<unsigned char> rgb = Flatten(rgba.data(), count, set, source);
    const bool ok = FitTexture(rgb.data(), static_cast<int>(tex.mWidth), static_cast<int>(tex.mHeight), out);
    if (!ok) why = "unusable size";
    return ok;
}

bool DecodeFile(const std::string& path, const TTextureSet& set, const std::string& source, TImage& out,
                std::string& why) {
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that did
    // not open reads as no bytes, so it ends in the same error as an empty one.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        why = "empty or unreadable file";
        return false;
    }
    return DecodeMemory(bytes.data(), bytes.size(), set, source, out, why);
}

}  // namespace

bool FitTexture(const unsigned char* rgbTopFirst, int width, int height, TImage& out) {
    if (width <= 0 || height <= 0) return false;
    double w = width, h = height;
    if (w > kMaxSide || h > kMaxSide) {
        const double k = kMaxSide / std::max(w, h);
        w *= k;
        h *= k;
    }
    // The width goes to the nearest multiple of 4: 130 becomes 132 and 129 becomes 128. The
    // minimums matter for thin pictures: 3000 x 1 scales to a height of 0.34, which would round to
    // 0.
    const int outW = std::max(4, static_cast<int>(w / 4 + 0.5) * 4);
    const int outH = std::max(1, static_cast<int>(h + 0.5));
    std::vector<unsigned char> top(static_cast<size_t>(outW) * outH * 3);
    if (outW == width && outH == height) {
        std::copy(rgbTopFirst, rgbTopFirst + top.size(), top.begin());
    } else if (!stbir_resize_uint8(rgbTopFirst, width, height, 0, top.data(), outW, outH, 0, 3)) {
        return false;
    }
    out.width = outW;
    out.height = outH;
    out.rgb.resize(top.size());
    const size_t row = static_cast<size_t>(outW) * 3;
    for (int y = 0; y < outH; ++y)  // texture row 0 is the picture's bottom row
        std::copy(top.begin() + (outH - 1 - y) * row, top.begin() + (outH - y) * row, out.rgb.begin() + y * row);
    return true;
}

std::string MaterialTexture(TTextureSet& set, const aiScene& scene, const aiMaterial& material) {
    aiString ref;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &ref) != AI_SUCCESS &&
        material.GetTexture(aiTextureType_BASE_COLOR, 0, &ref) != AI_SUCCESS)
        return "NOTEXTURE";
    const std::string key = ref.C_Str();
    if (key.empty()) return "NOTEXTURE";
    // Failures are kept as well, as "NOTEXTURE", so a reference shared by many materials is tried
    // and warned about once. The key is the reference's text; two spellings of one file are
    // separate entries.
    auto done = set.bySource.find(key);
    if (done != set.bySource.end()) return done->second;

    TImage image;
    std::string why, source = key;
    bool ok = false;
    if (const aiTexture* tex = scene.GetEmbeddedTexture(key.c_str())) {
        // The source only serves to form the texture's name: an unnamed picture referred to as
        // "*3" becomes "embedded3".
        if (tex->mFilename.length) source = tex->mFilename.C_Str();
        else source = "embedded" + key.substr(key.rfind('*') == std::string::npos ? 0 : key.rfind('*') + 1);
        ok = DecodeEmbedded(*tex, set, source, image, why);
    } else if (!key.empty() && key[0] == '*') {
        why = "no such embedded picture";
    } else {
        std::string path;
        if (!FindPicture(set.inputDir, key, path, set.extraDirs)) {
            why = "file not found";
        } else {
            ok = DecodeFile(path, set, key, image, why);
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
    set.bySource.emplace(key, name);
    return name;
}

bool FindPicture(const std::string& modelDir, const std::string& reference, std::string& found,
                 const std::vector<std::string>& extraDirs) {
    std::string ref = reference;
    std::replace(ref.begin(), ref.end(), '\\', '/');
    std::error_code ec;
    const fs::path dir = modelDir.empty() ? fs::path(".") : fs::path(modelDir);
    const fs::path direct = fs::path(ref).is_absolute() ? fs::path(ref) : dir / ref;
    if (fs::is_regular_file(direct, ec)) {
        found = direct.string();
        return true;
    }
    // Reached also when an absolute path does not exist here: "C:\art\Skin.TGA" is then sought as
    // "Skin.TGA". A reference ending in a slash has no bare name and fails.
    const std::string bare = fs::path(ref).filename().string();
    if (bare.empty()) return false;
    std::vector<fs::path> places{dir};
    fs::path sub;
    // The order of places is the order of preference. A "textures" folder is itself matched in any
    // case and joins the list only if it exists.
    if (FindInDir(dir, "textures", true, sub)) places.push_back(sub);
    if (FindInDir(dir / "..", "textures", true, sub)) places.push_back(sub);
    for (const std::string& extra : extraDirs) places.push_back(extra);
    for (const fs::path& place : places) {
        fs::path hit;
        if (FindInDir(place, bare, false, hit)) {
            found = hit.string();
            return true;
        }
    }
    return false;
}

bool FileTexture(TTextureSet& set, const std::string& path, std::string& name, std::string& error) {
    auto done = set.bySource.find(path);
    // A "NOTEXTURE" left by MaterialTexture under the same text is not accepted: the file is tried
    // again, so that the caller gets an error.
    if (done != set.bySource.end() && done->second != "NOTEXTURE") {
        name = done->second;
        return true;
    }
    TImage image;
    std::string why;
    if (!DecodeFile(path, set, path, image, why)) {
        error = "cannot use the picture " + path + " (" + why + ")";
        return false;
    }
    name = TextureName(path, set);
    set.images.emplace(name, std::move(image));
    // Assigned, not emplaced: emplace would leave an earlier "NOTEXTURE" entry in place.
    set.bySource[path] = name;
    return true;
}

bool ParseColour(const std::string& text, unsigned char rgb[3]) {
    if (text.find(',') != std::string::npos) {
        int v[3], used = 0;
        // %n stores how many characters were read and is not counted in the result, so "1,2,3x" is
        // refused: 5 read of 6.
        if (std::sscanf(text.c_str(), "%d,%d,%d%n", &v[0], &v[1], &v[2], &used) != 3 || used != int(text.size()))
            return false;
        for (int c = 0; c < 3; ++c) {
            // Components are stored as they pass, so "10,300,5" returns false with rgb[0] already
            // set; callers should use rgb only on true.
            if (v[c] < 0 || v[c] > 255) return false;
            rgb[c] = static_cast<unsigned char>(v[c]);
        }
        return true;
    }
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    // The digits were checked above, so stoi cannot throw; "#ff8000" gives 255, 128, 0.
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<unsigned char>(std::stoi(hex.substr(c * 2, 2), nullptr, 16));
    return true;
}
