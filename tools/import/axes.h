// axes: which way is up and which way is front, and the turn that puts them where the
// program wants them (up onto +z; a character's front onto -y, which the program turns
// onto its heading).
//
// ParseAxis reads "x", "+x", "-y" and so on (case does not matter). DefaultAxes guesses a
// file's axes from what its format is known for (the file's own note where the format
// has one, as FBX does): glTF, FBX, COLLADA (the library turns it to y up), X, B3D, OBJ
// and most others y up and front +z; Half-Life MDL as the library's reader poses it, y up
// and front -z; the Quake family (MD2, MD3, MD5, SMD, BSP) z up and front +x; 3DS, IQM, HMP and Blender z up and front -y. TurnAxes builds
// the proper rotation taking up to +z and front to -y; up and front must be at right
// angles.
#pragma once

#include <string>

#include <assimp/scene.h>

#include "tools/import/dmath.h"

bool ParseAxis(const std::string& text, TDVec& axis);
void DefaultAxes(const std::string& path, const aiScene& scene, TDVec& up, TDVec& front);
// The format's axes for a character, and how sure they are: 1 when the file or its format
// states up (glTF, an FBX file's own note, COLLADA's up axis), 0 for a habit; front is only
// ever a habit. `why` says where each came from.
int FormatAxes(const std::string& path, const aiScene& scene, TDVec& up, TDVec& front, std::string& upWhy,
               std::string& frontWhy);
bool TurnAxes(const TDVec& up, const TDVec& front, TDMat& turn);
std::string AxisName(const TDVec& axis);
