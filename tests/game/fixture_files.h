// fixture_files: small rooms, a small character and tiny BMPs written for the game's tests.
//
// A room is a list of quads, each written as its own vertex block and face, so the files
// exercise exactly the format the program reads. FlatQuad is a horizontal rectangle facing
// up; Box adds a closed box (top and four sides). WriteRoom puts "model.nft" (and the BMP
// of every texture named) in <root>/kafe/; WriteCharacter puts "characteranimation.nft" in
// <root>/models/: a 1 x 1 x 8 box (z from -2 to 6) bound to one root node, with one action
// of the given speed and key-frame count whose node rises by 0.01 per key frame.
#pragma once

#include <string>
#include <vector>

struct TFixtureQuad {
    float corner[4][3];
    float normal[3];
    std::string texture;  // "NOTEXTURE" or a BMP file name
};

struct TFixtureRgb {
    unsigned char r, g, b;
};

void FlatQuad(std::vector<TFixtureQuad>& room, float x0, float y0, float x1, float y1, float z,
              const std::string& texture = "NOTEXTURE");
void Box(std::vector<TFixtureQuad>& room, float x0, float y0, float x1, float y1, float z0, float z1);

void WriteTextFile(const std::string& path, const std::string& text);
void WriteBmp(const std::string& path, int width, int height, TFixtureRgb colour);
void WriteRoom(const std::string& root, const std::vector<TFixtureQuad>& room, TFixtureRgb textureColour);
std::string CharacterText(int speed, int keyFrames, bool withSkeleton);
void WriteCharacter(const std::string& root, int speed, int keyFrames);
