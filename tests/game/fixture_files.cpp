/*
 * Builds test rooms and a character as text, and textures as single-colour bitmaps, then puts them
 * on disk. FlatQuad and Box append quads to the caller's list, which WriteRoom turns into a model
 * file plus its textures. Every file goes through WriteTextFile, which makes the folders first.
 */
#include "tests/game/fixture_files.h"

#include "tests/support/bmp_bytes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

// Needs x0 < x1 and y0 < y1; swapping one pair reverses the winding while the normal still points
// up.
void FlatQuad(std::vector<TFixtureQuad>& room, float x0, float y0, float x1, float y1, float z,
              const std::string& texture) {
    // Counter-clockwise seen from above, so the face survives back-face culling from above.
    room.push_back({{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 0, 1}, texture});
}

void Box(std::vector<TFixtureQuad>& room, float x0, float y0, float x1, float y1, float z0, float z1) {
    FlatQuad(room, x0, y0, x1, y1, z1);
    // Sides, wound counter-clockwise seen from outside.
    room.push_back({{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}, "NOTEXTURE"});
    room.push_back({{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}, "NOTEXTURE"});
    room.push_back({{{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}, {0, 1, 0}, "NOTEXTURE"});
    room.push_back({{{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}, {-1, 0, 0}, "NOTEXTURE"});
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the bytes as given, which bitmaps sent through here depend on.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open leaves the stream failed too, so this check also catches that.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteBmp(const std::string& path, int width, int height, TFixtureRgb colour) {
    std::vector<uint8_t> bgr;
    // Pixels are packed without row padding. BMP rows fill multiples of 4 bytes, which the 4 x 4
    // textures meet: 12 bytes a row, 48 in all.
    for (int i = 0; i < width * height; ++i) bgr.insert(bgr.end(), {colour.b, colour.g, colour.r});
    TBmpHeader header{width, height};
    header.sizeImage = static_cast<uint32_t>(bgr.size());
    const std::string s = BmpBytes(header, bgr);
    WriteTextFile(path, s);
}

static std::string Num(float v) {
    char buffer[32];
    // Six significant digits turn 0.01f into "0.01" rather than its longer exact value.
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return buffer;
}

void WriteRoom(const std::string& root, const std::vector<TFixtureQuad>& room, TFixtureRgb textureColour) {
    std::ostringstream text;
    std::set<std::string> textures;
    text << "fixture room\n";
    for (const TFixtureQuad& q : room) {
        text << "verts\n4\n";
        for (const auto& c : q.corner) text << Num(c[0]) << ' ' << Num(c[1]) << ' ' << Num(c[2]) << "\n0\n";
        // Corner indices restart at 0 for each quad because each has its own vertex block.
        text << "face\n" << q.texture << "\n4\n0\n1\n2\n3\n";
        for (int j = 0; j < 4; ++j) text << Num(q.normal[0]) << ' ' << Num(q.normal[1]) << ' ' << Num(q.normal[2]) << '\n';
        if (q.texture != "NOTEXTURE") {
            text << "0 0\n1 0\n1 1\n0 1\n";
            // The set keeps one entry per name, so a texture shared by several quads is written
            // once.
            textures.insert(q.texture);
        }
    }
    WriteTextFile(root + "/kafe/model.nft", text.str());
    for (const std::string& name : textures) WriteBmp(root + "/kafe/" + name, 4, 4, textureColour);
}

std::string CharacterText(int speed, int keyFrames, bool withSkeleton) {
    std::ostringstream text;
    const float x[2] = {-0.5f, 0.5f}, y[2] = {-0.5f, 0.5f}, z[2] = {-2.0f, 6.0f};
    // Vertex v has the bits (x, y, z) = (v & 1, v >> 1 & 1, v >> 2 & 1).
    text << "verts\n8\n";
    for (int v = 0; v < 8; ++v) {
        // Vertex 5 is binary 101, giving (0.5, -0.5, 6).
        text << Num(x[v & 1]) << ' ' << Num(y[(v >> 1) & 1]) << ' ' << Num(z[(v >> 2) & 1]) << '\n';
        if (withSkeleton) text << "1\n0 1.0\n";
        else text << "0\n";
    }
    // Corners run counter-clockwise seen from outside, and normals[f] belongs to faces[f], so keep
    // both in the same order.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    const char* normals[6] = {"0 0 -1", "0 0 1", "0 -1 0", "1 0 0", "0 1 0", "-1 0 0"};
    for (int f = 0; f < 6; ++f) {
        text << "face\nNOTEXTURE\n4\n";
        for (int c = 0; c < 4; ++c) text << faces[f][c] << '\n';
        for (int c = 0; c < 4; ++c) text << normals[f] << '\n';
    }
    // Without a skeleton, speed and keyFrames go unused.
    if (withSkeleton) {
        text << "action\nwalk\n" << speed << '\n' << keyFrames << "\n1\n";
        text << "nodes\n0 root -1\n";
        text << "frame\n";
        // Counting from 0, twelve key frames rise from 0 to 0.11.
        for (int k = 0; k < keyFrames; ++k)
            text << "0 0 0 " << Num(0.01f * static_cast<float>(k)) << " 0 0 0\nignored\nignored\n";
    }
    return text.str();
}

void WriteCharacter(const std::string& root, int speed, int keyFrames) {
    WriteTextFile(root + "/models/characteranimation.nft", CharacterText(speed, keyFrames, true));
}
