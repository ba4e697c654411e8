/*
 * Judges texture files by their headers and length, without decoding pixels, and reports a problem
 * at the first face that uses the name. CheckTextures joins folder and name into a path, rules out
 * an empty name and a folder, loads the bytes and hands them to Judge. Judge returns a phrase for
 * the first problem it meets and fills in the picture's size, from which Fix builds the repair
 * command for the same message.
 */
#include "tools/check/texcheck.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <sys/stat.h>

#include <stb/stb_image.h>

namespace {

// Little-endian read. The top byte is cast before the shift because, as a promoted int, 0x80 or
// more would reach the sign bit. The caller must ensure that at + 3 lies inside b; Judge demands
// 54 bytes first.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

std::string Shell(const std::string& s) {
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command that turns whatever picture the file holds into one the reader takes.
std::string Fix(const std::string& path, int width, int height) {
    std::string resize;
    // Rounds the width up to a multiple of 4: 30 x 20 gives 32x20!, where the ! makes ImageMagick
    // ignore the aspect ratio. A size of 0 gets no resize.
    if (width > 0 && height > 0 && width % 4 != 0)
        resize = " -resize " + std::to_string((width + 3) / 4 * 4) + "x" + std::to_string(height) + "!";
    return "; fix: convert " + Shell(path) + resize + " BMP3:" + Shell(path);
}

// What is wrong with the file for our reader, or "" when it reads.
std::string Judge(const std::vector<uint8_t>& b, int& width, int& height) {
    int comp = 0;
    width = height = 0;
    const bool decodable =
        stbi_info_from_memory(b.data(), static_cast<int>(b.size()), &width, &height, &comp) != 0;
    const bool bmp = b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
    if (!bmp) {
        if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "is a PNG picture, not a BMP";
        if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "is a JPEG picture, not a BMP";
        return decodable ? "is a picture in another format, not a BMP" : "is not a picture the reader can take";
    }
    if (b.size() < 54) return "is shorter than the 54 bytes of BMP headers";
    const uint32_t infoSize = U32(b, 14);
    const int32_t w = static_cast<int32_t>(U32(b, 18)), h = static_cast<int32_t>(U32(b, 22));
    const uint16_t bits = U16(b, 28);
    const uint32_t compression = U32(b, 30), clrUsed = U32(b, 46);
    // When stb cannot parse the picture, Fix still needs a size, so it comes from the header
    // fields; a negative height marks top-down rows.
    if (!decodable) width = w, height = h < 0 ? -h : h;
    if (infoSize != 40)
        return "has an information header of " + std::to_string(infoSize) + " bytes; the reader takes 40";
    if (compression != 0) return "is compressed; the reader takes uncompressed pixels only";
    if (bits != 24) return "has " + std::to_string(bits) + " bits per pixel; the reader takes 24";
    if (w <= 0 || h <= 0) return "has a width or height not above 0 (rows top-down are not taken)";
    if ((3 * static_cast<int64_t>(w)) % 4 != 0)
        return "is " + std::to_string(w) + " pixels wide; the width must be a multiple of 4 so rows need no padding";
    // Worked in 64 bits, since w * h can exceed 32. A 32 x 32 picture with clrUsed 0 needs 54 +
    // 3072 = 3126 bytes.
    const uint64_t need = 54 + 4ull * clrUsed + 3ull * static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (b.size() < need) return "is cut short: its pixel data ends before " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return "";
}

// The file's bytes, without exceptions whatever the path names; false when it names no
// readable regular file.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void CheckTextures(TCheckedFile& f) {
    std::set<std::string> seen;
    for (size_t i = 0; i < f.model.faces.size(); ++i) {
        const TPoligon& face = f.model.faces[i];
        if (!face.textured || !seen.insert(face.texName).second) continue;
        const std::string path = f.dir + face.texName;
        // The order of tests matters: an empty name leaves the bare folder as path, and
        // ReadRegularFile refuses folders too, so a later test would give a less fitting message.
        if (face.texName.empty()) {
            Report(f, f.faceLine[i] + 1,
                   "the texture line is empty: the program takes the folder " + f.dir +
                       " for the picture and stops with \"Unable to load\"; write NOTEXTURE for an untextured "
                       "face or the BMP's file name");
            continue;
        }
        if (IsFolder(path)) {
            Report(f, f.faceLine[i] + 1,
                   "texture " + face.texName + " names a folder (" + path +
                       "), not a picture; the program stops with \"Unable to load\"; name the BMP file inside it, "
                       "or write NOTEXTURE");
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadRegularFile(path, bytes)) {
            Report(f, f.faceLine[i] + 1,
                   "texture " + face.texName + " is missing (looked for " + path +
                       "); the program stops with \"Unable to load\"; make it with: convert PICTURE BMP3:" +
                       Shell(path) + ", or write NOTEXTURE for an untextured face");
            continue;
        }
        int width = 0, height = 0;
        std::string wrong = Judge(bytes, width, height);
        if (!wrong.empty())
            Report(f, f.faceLine[i] + 1,
                   "texture " + face.texName + " " + wrong + ", and the program stops on it" + Fix(path, width, height));
    }
}
