// roomcommand: `keldorin-import room`, its options and what it tells the user.
//
// RoomOption takes the room option at argv[i] with its values (moving i past them) and
// returns true, with why set when its values are wrong; false for a word that is not a room
// option. RoomOptionsAgree says what is wrong with the options together ("" when nothing).
//
// RoomConvert imports the scene (roomimport.h), writes OUTDIR/model.nft with its textures
// and import.txt (the record gets units, scale, start and, when the unit is known,
// metres_per_character) and prints what was done: the largest parts, the faces doubled,
// the scale as the character's height in metres, the start and the floor under it, the ten
// capture levels with the floors each serves, and a warning naming the option that mends
// each problem it sees. Returns the exit status: 0, 1 when the input cannot be converted or
// written, 2 for a wrong command line.
#pragma once

#include <string>

#include <assimp/scene.h>

#include "tools/import/importrecord.h"
#include "tools/import/outfolder.h"
#include "tools/import/roomimport.h"
#include "tools/import/texconv.h"

extern const char* kRoomUsage;

struct TRoomArgs {
    TRoomOptions opt;
    bool scaleGiven = false;
};

bool RoomOption(int argc, char** argv, int& i, TRoomArgs& a, std::string& why);
std::string RoomOptionsAgree(const TRoomArgs& a);
int RoomConvert(const TRoomArgs& a, const std::string& input, const std::string& outDir, const TOutputPlan& plan,
                const aiScene& scene, TTextureSet& textures, TImportRecord record);
