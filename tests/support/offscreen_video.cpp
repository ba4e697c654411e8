// offscreen_video: linked into the tests of our window layer and the shell's window, which
// run with no X server. It selects SDL's offscreen video driver before anything starts SDL
// (message boxes then go to standard error), and gives ASan full stacks so that Mesa's
// allocations match the leak suppressions.
#include <cstdlib>

namespace {

const bool offscreenVideo = [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return true;
}();

}  // namespace

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
