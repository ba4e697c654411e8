// walkscript: the keys a scripted walk holds, read from a small text.
//
// One hold a line: the keys, joined by '+', then how long they are held in seconds, for
// example "Up 2.0", "Up+Left 0.4", "Wait 1". Keys: Up, Down, Left, Right (the arrow keys the
// game reads), Wait for none; case does not matter. '#' starts a comment; blank lines are
// skipped. ReadWalkScript gives false and "FILE:LINE: what" for the first line it cannot
// take, and for a script with no time in it.
#pragma once

#include <string>
#include <vector>

struct TKeyHold {
    std::vector<int> keys;  // virtual-key codes
    float seconds;
};

bool ParseWalkScript(const std::string& text, const std::string& name, std::vector<TKeyHold>& holds, std::string& error);
bool ReadWalkScript(const std::string& path, std::vector<TKeyHold>& holds, std::string& error);
