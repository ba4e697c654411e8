// xmodes: the X display's mode through RandR, read, set and put back.
//
// The mode is that of the primary output (or the first one that shows a picture): its CRTC,
// the CRTC's mode, place, rotation and outputs, and the size of the whole screen. ReadXMode
// takes the mode in force; SetXMode makes a read (or changed) record the one in force, the
// screen resized with it. FindXMode looks among the output's own modes for one of a size
// (a refresh rate of 0 takes the first of that size). The record also travels as text, so
// that the display guard can be handed the mode to put back on its command line.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>
#include <vector>

struct TXMode {
    RROutput output;
    RRCrtc crtc;
    RRMode mode;
    int x, y;
    Rotation rotation;
    std::vector<RROutput> outputs;  // the outputs the CRTC drives
    int screenWidth, screenHeight;
    int screenMmWidth, screenMmHeight;
};

// One mode an output offers.
struct TXModeInfo {
    RRMode id;
    int width, height;
    int refresh;  // Hz, rounded
};

bool ReadXMode(Display* display, TXMode& mode);
std::vector<TXModeInfo> OutputModes(Display* display, RROutput output);
bool FindXMode(Display* display, RROutput output, int width, int height, int refresh, TXModeInfo& found);
// The record with another mode of the output in force, the screen sized to it when this CRTC
// is the only one showing a picture.
TXMode WithMode(Display* display, const TXMode& from, const TXModeInfo& mode);
bool SetXMode(Display* display, const TXMode& mode);
bool SameXMode(const TXMode& a, const TXMode& b);
std::string XModeText(const TXMode& mode);
bool ParseXModeText(const std::string& text, TXMode& mode);
