// winguard: the display guard process, and the end signals, while the program's display mode
// is in force.
//
// GuardMode starts the guard for the mode to put back (the program's own mode was not set
// yet) and takes TERM, INT and HUP, except those the program was started to ignore (nohup):
// their handler has the mode put back, then the program ends as the signal would have ended
// it. KeepDisplayGuard (winlayer.h), at every pass of the message loop, notices a guard that
// has ended on its own and starts a new one. ReleaseGuard, once the program has put the mode
// back itself, tells the guard to go and gives the signals back.
#pragma once

#include "platform/linux/xrandr/xmodes.h"

// False when no guard could be started (no signal is taken then).
bool GuardMode(const TXMode& original);
void ReleaseGuard();
