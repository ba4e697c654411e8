// The X display's mode through RandR.
#include "platform/linux/xrandr/xmodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Reads the display's mode into a TXMode record, derives a changed record from it, puts a record
// in force and turns records into text and back. The usual path is ReadXMode, then FindXMode and
// WithMode to build the new record, then SetXMode; the first record serves to go back. Whatever
// RandR hands out is freed in the function that asked for it, and results are copies. This flag is
// the one piece of shared state: SetXMode clears it, NoteError raises it.
bool xError;

// Stands in for Xlib's default handler, which would end the program on a refused request.
int NoteError(Display*, XErrorEvent*) {
    xError = true;
    return 0;
}

// The result points into res and dies with it. Null when the table has no such mode.
const XRRModeInfo* ModeInfo(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

// Pixels per second over pixels per frame, blanking included: 148500000 / (2200 * 1125) gives 60.
// A mode without totals gives 0.
int Refresh(const XRRModeInfo& m) {
    const double total = static_cast<double>(m.hTotal) * m.vTotal;
    return total > 0 ? static_cast<int>(std::lround(m.dotClock / total)) : 0;
}

// The first pass accepts the primary output alone, the second takes the first output that has a
// CRTC. With no primary set, the first pass finds nothing. 0 means that no output shows a picture.
RROutput ShownOutput(Display* display, Window root, XRRScreenResources* res) {
    RROutput primary = XRRGetOutputPrimary(display, root);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < res->noutput; ++i) {
            if (pass == 0 && res->outputs[i] != primary) continue;
            XRROutputInfo* info = XRRGetOutputInfo(display, res, res->outputs[i]);
            const bool shown = info != nullptr && info->crtc != 0;
            if (info != nullptr) XRRFreeOutputInfo(info);
            if (shown) return res->outputs[i];
        }
    }
    return 0;
}

// Tells WithMode whether the screen belongs to one picture alone or is shared.
int ActiveCrtcs(Display* display, XRRScreenResources* res) {
    int active = 0;
    for (int i = 0; i < res->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, res, res->crtcs[i]);
        if (info != nullptr && info->mode != 0) ++active;
        if (info != nullptr) XRRFreeCrtcInfo(info);
    }
    return active;
}

// A quarter turn swaps the sides: a 1920 by 1080 mode turned by 90 degrees covers 1080 by 1920 of
// the screen.
void ModeSize(const XRRModeInfo& m, Rotation rotation, int* width, int* height) {
    const bool sideways = (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
    *width = static_cast<int>(sideways ? m.height : m.width);
    *height = static_cast<int>(sideways ? m.width : m.height);
}

}  // namespace

// When this returns false the record may be partly written, so it must not be used.
bool ReadXMode(Display* display, TXMode& mode) {
    const Window root = DefaultRootWindow(display);
    // Takes what the server already knows; the variant without Current may probe the monitors,
    // which is slow.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, root);
    if (res == nullptr) return false;
    bool ok = false;
    mode.output = ShownOutput(display, root, res);
    XRROutputInfo* out = mode.output != 0 ? XRRGetOutputInfo(display, res, mode.output) : nullptr;
    // An output can lose its CRTC between the two questions, so the CRTC's answer and its mode are
    // tested again below.
    XRRCrtcInfo* crtc = out != nullptr ? XRRGetCrtcInfo(display, res, out->crtc) : nullptr;
    if (crtc != nullptr && crtc->mode != 0) {
        mode.crtc = out->crtc;
        mode.mode = crtc->mode;
        mode.x = crtc->x;
        mode.y = crtc->y;
        mode.rotation = crtc->rotation;
        mode.outputs.assign(crtc->outputs, crtc->outputs + crtc->noutput);
        Window unusedRoot;
        int unusedX, unusedY;
        unsigned width, height, border, depth;
        // Asks the server for the root window's size as it is now.
        XGetGeometry(display, root, &unusedRoot, &unusedX, &unusedY, &width, &height, &border, &depth);
        mode.screenWidth = static_cast<int>(width);
        mode.screenHeight = static_cast<int>(height);
        // Xlib's own figures are those of the connection's start; the ratio is the dots per mm.
        const int screen = DefaultScreen(display);
        // With 1920 pixels and 508 mm at the connection's start, a screen now 1280 wide gets 1280
        // * 508 / 1920, rounded to 339 mm.
        mode.screenMmWidth = static_cast<int>(std::lround(static_cast<double>(width) * DisplayWidthMM(display, screen) /
                                                          DisplayWidth(display, screen)));
        mode.screenMmHeight = static_cast<int>(std::lround(
            static_cast<double>(height) * DisplayHeightMM(display, screen) / DisplayHeight(display, screen)));
        ok = true;
    }
    if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
    if (out != nullptr) XRRFreeOutputInfo(out);
    XRRFreeScreenResources(res);
    return ok;
}

std::vector<TXModeInfo> OutputModes(Display* display, RROutput output) {
    std::vector<TXModeInfo> modes;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (res == nullptr) return modes;
    XRROutputInfo* out = XRRGetOutputInfo(display, res, output);
    if (out != nullptr) {
        for (int i = 0; i < out->nmode; ++i) {
            // The output lists only ids; sizes and timings stand in the table of the whole screen.
            const XRRModeInfo* m = ModeInfo(res, out->modes[i]);
            if (m != nullptr)
                modes.push_back({m->id, static_cast<int>(m->width), static_cast<int>(m->height), Refresh(*m)});
        }
        XRRFreeOutputInfo(out);
    }
    XRRFreeScreenResources(res);
    return modes;
}

// Asked for 75 Hz among 60, 75 and 75 of the right size, it takes the first 60, swaps it for the
// first 75 and keeps that. Asked for 85, it stays with the 60 and still returns true, so a caller
// that needs the exact rate must look at found.refresh. With no mode of that size found is
// untouched.
bool FindXMode(Display* display, RROutput output, int width, int height, int refresh, TXModeInfo& found) {
    bool any = false;
    for (const TXModeInfo& m : OutputModes(display, output)) {
        if (m.width != width || m.height != height) continue;
        if (!any || (refresh != 0 && m.refresh == refresh && found.refresh != refresh)) found = m;
        any = true;
    }
    return any;
}

// Changes nothing on the display. The record passed in must be a filled one, as its screen size is
// divided by below.
TXMode WithMode(Display* display, const TXMode& from, const TXModeInfo& mode) {
    TXMode to = from;
    to.mode = mode.id;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (res == nullptr) return to;
    const XRRModeInfo* info = ModeInfo(res, mode.id);
    // With several pictures the screen's size and this CRTC's place stay, since the others are
    // laid out on the same screen.
    if (info != nullptr && ActiveCrtcs(display, res) == 1) {
        int width, height;
        ModeSize(*info, from.rotation, &width, &height);
        to.x = 0;
        to.y = 0;
        // Scales the millimetres with the pixels, so the dots per mm stay the same and programs
        // that size text by them see no change.
        to.screenMmWidth = static_cast<int>(std::lround(static_cast<double>(from.screenMmWidth) * width / from.screenWidth));
        to.screenMmHeight =
            static_cast<int>(std::lround(static_cast<double>(from.screenMmHeight) * height / from.screenHeight));
        to.screenWidth = width;
        to.screenHeight = height;
    }
    XRRFreeScreenResources(res);
    return to;
}

bool SetXMode(Display* display, const TXMode& mode) {
    const Window root = DefaultRootWindow(display);
    // Lets errors from earlier requests reach the handler they belong to, before the flag is
    // cleared and the handler changed.
    XSync(display, False);
    xError = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    // No server grab: a program stopped in here (a debugger, SIGSTOP) would freeze every client
    // of the display. Another client may see the screen's size change a step before the CRTC.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, root);
    bool ok = res != nullptr;
    if (ok) {
        Window unusedRoot;
        int unusedX, unusedY;
        unsigned width, height, border, depth;
        XGetGeometry(display, root, &unusedRoot, &unusedX, &unusedY, &width, &height, &border, &depth);
        // The CRTC must fit the screen at every step: grow the screen first, shrink it last.
        const int wideWidth = std::max(static_cast<int>(width), mode.screenWidth);
        const int wideHeight = std::max(static_cast<int>(height), mode.screenHeight);
        if (wideWidth != static_cast<int>(width) || wideHeight != static_cast<int>(height))
            XRRSetScreenSize(display, root, wideWidth, wideHeight, mode.screenMmWidth, mode.screenMmHeight);
        // A copy, because the call below takes a pointer to outputs it could write to.
        std::vector<RROutput> outputs = mode.outputs;
        ok = XRRSetCrtcConfig(display, res, mode.crtc, CurrentTime, mode.x, mode.y, mode.mode, mode.rotation,
                              outputs.data(), static_cast<int>(outputs.size())) == RRSetConfigSuccess;
        // Skipped when the CRTC was refused: it may still show the old mode, which the smaller
        // screen might not hold.
        if (ok && (wideWidth != mode.screenWidth || wideHeight != mode.screenHeight))
            XRRSetScreenSize(display, root, mode.screenWidth, mode.screenHeight, mode.screenMmWidth,
                             mode.screenMmHeight);
        XRRFreeScreenResources(res);
    }
    // Requests are sent without waiting, so their errors may come late. This collects them while
    // NoteError is still in place; only then may the old handler return.
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok && !xError;
}

// Leaves out the outputs and the millimetres, so records that differ only there count as the same.
bool SameXMode(const TXMode& a, const TXMode& b) {
    return a.crtc == b.crtc && a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight;
}

// Ten numbers, the count of outputs, then their ids, as in "66 63 70 0 0 1 1920 1080 508 286 1
// 66". ParseXModeText reads the same order, so the two must change together.
std::string XModeText(const TXMode& mode) {
    std::ostringstream text;
    text << mode.output << ' ' << mode.crtc << ' ' << mode.mode << ' ' << mode.x << ' ' << mode.y << ' '
         << mode.rotation << ' ' << mode.screenWidth << ' ' << mode.screenHeight << ' ' << mode.screenMmWidth << ' '
         << mode.screenMmHeight << ' ' << mode.outputs.size();
    for (RROutput o : mode.outputs) text << ' ' << o;
    return text.str();
}

bool ParseXModeText(const std::string& text, TXMode& mode) {
    std::istringstream in(text);
    size_t count = 0;
    in >> mode.output >> mode.crtc >> mode.mode >> mode.x >> mode.y >> mode.rotation >> mode.screenWidth >>
        mode.screenHeight >> mode.screenMmWidth >> mode.screenMmHeight >> count;
    // The count is checked before the resize, so that a garbled number can't ask for a huge
    // vector.
    if (!in || count > 64) return false;
    mode.outputs.resize(count);
    for (RROutput& o : mode.outputs) in >> o;
    std::string rest;
    // Succeeds only when every announced output was read and nothing but blanks follows.
    return !in.fail() && !(in >> rest);
}
