// The X display's mode through RandR, on a virtual X server of the test's own (xmodes_xvfb.sh
// starts it with a 1024 x 768 screen that also offers 640 x 480).
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "platform/linux/xrandr/xmodes.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Set by the stand-in below: whether another client of the display was served while the
// mode was being set.
int probes = 0;
int servedProbes = 0;

// Whether a new client can connect to the display and get an answer within two seconds. A
// server grabbed by another client answers nobody else until it is let go.
bool AnotherClientIsServed() {
    const pid_t child = fork();
    if (child == 0) {
        Display* other = XOpenDisplay(nullptr);
        if (other == nullptr) _exit(2);
        XSync(other, False);
        XCloseDisplay(other);
        _exit(0);
    }
    if (child < 0) return false;
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}

}  // namespace

// The program stopped in the middle of setting the mode (a debugger, SIGSTOP) is what this
// stands for: between the calls, the rest of the display must go on being served.
extern "C" Status XRRSetCrtcConfig(Display* display, XRRScreenResources* res, RRCrtc crtc, Time timestamp, int x,
                                   int y, RRMode mode, Rotation rotation, RROutput* outputs, int noutputs) {
    using TReal = Status (*)(Display*, XRRScreenResources*, RRCrtc, Time, int, int, RRMode, Rotation, RROutput*, int);
    static const TReal real = reinterpret_cast<TReal>(dlsym(RTLD_NEXT, "XRRSetCrtcConfig"));
    XFlush(display);  // whatever came before reaches the server, as it would before a stop
    ++probes;
    if (AnotherClientIsServed()) ++servedProbes;
    return real(display, res, crtc, timestamp, x, y, mode, rotation, outputs, noutputs);
}

namespace {

class XModes : public testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server: run under xmodes_xvfb.sh";
        ASSERT_TRUE(ReadXMode(display, desktop));
        probes = servedProbes = 0;
    }
    void TearDown() override {
        if (display == nullptr) return;
        SetXMode(display, desktop);
        XCloseDisplay(display);
    }
    TXMode ScreenNow() {
        TXMode now{};
        EXPECT_TRUE(ReadXMode(display, now));
        return now;
    }
    Display* display = nullptr;
    TXMode desktop{};
};

TEST_F(XModes, SwitchesTheScreenAndPutsTheDesktopModeBack) {
    ASSERT_EQ(desktop.screenWidth, 1024);
    ASSERT_EQ(desktop.screenHeight, 768);
    TXModeInfo small{};
    ASSERT_TRUE(FindXMode(display, desktop.output, 640, 480, 0, small));
    ASSERT_TRUE(SetXMode(display, WithMode(display, desktop, small)));
    const TXMode switched = ScreenNow();
    EXPECT_EQ(switched.mode, small.id);
    EXPECT_EQ(switched.screenWidth, 640);
    EXPECT_EQ(switched.screenHeight, 480);
    ASSERT_TRUE(SetXMode(display, desktop));
    EXPECT_TRUE(SameXMode(ScreenNow(), desktop));
}

TEST_F(XModes, OtherClientsAreServedWhileTheModeIsSet) {
    TXModeInfo small{};
    ASSERT_TRUE(FindXMode(display, desktop.output, 640, 480, 0, small));
    ASSERT_TRUE(SetXMode(display, WithMode(display, desktop, small)));
    ASSERT_TRUE(SetXMode(display, desktop));
    ASSERT_EQ(probes, 2) << "the mode was not set through XRRSetCrtcConfig";
    EXPECT_EQ(servedProbes, probes) << "the display froze for other clients while the mode was set";
}

}  // namespace
