// charorient: which way a character's file has it stand and face.
//
// FindAxes takes up and front from the command line where given, else from what the file
// or its format states (glTF is y up, an FBX file names its axes, COLLADA's are turned y up
// by the library), and, where nothing states them, from the character itself:
// - front: the way the skinned skeleton's root travels over the cycle; for a clip that
//   walks on the spot, the way a foot moves while it is lifted (the lower quarter of the
//   figure moving forward while high and back while low);
// - up, when the file states none: the axis the walk moves least along, of the two at
//   right angles to the front the one the bind pose is longer along (the side is the
//   narrowest), pointing away from the part that moves most (the feet).
// Without a clip that moves, what the format usually does stands. Each choice says why.
#pragma once

#include <string>
#include <vector>

#include "tools/import/dmath.h"

struct TAxesHint {
    TDVec up{0, 1, 0}, front{0, 0, 1};
    int upLevel = 0, frontLevel = 0;  // 0: the format's habit; 1: stated by the file; 2: the command line
    std::string upWhy, frontWhy;
};

struct TMotion {
    std::vector<TDVec> bind;                 // the bind pose, the file's space
    std::vector<std::vector<TDVec>> frames;  // the poses over one cycle
    TDVec travel{0, 0, 0};                   // the skeleton root's motion over the cycle
};

struct TAxesChoice {
    TDVec up, front;
    std::string upWhy, frontWhy;
};

TAxesChoice FindAxes(const TAxesHint& hint, const TMotion* motion);
