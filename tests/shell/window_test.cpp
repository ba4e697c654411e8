// The shell's window, its context and its window procedure, on SDL's offscreen video (one
// 1024 x 768 display mode, no 640 x 480 one; message boxes go to standard error).
#include "shell/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/opengl.h"
#include "shell/shell.h"

namespace {

// Opens windows through the shell's own functions and reads the outcome back from OpenGL, SDL, the
// message queue and the window record. The window class is registered once for the suite, while
// each test gets a freshly filled record and opens the window itself if it needs one. Messages go
// straight into the window procedure, and whatever it posts is collected from the queue
// afterwards. The key array and the flags appRunning and wantFullscreen are shared by the tests,
// so the fixture sets them anew each time. Tests of the key check call InitRenderState first,
// since HandleShellKeys takes no arguments and that call sets the active window and keys.
TAppClass appClass = {nullptr, "OpenGL"};
TKeyArray keys;

class ShellWindowTest : public ::testing::Test {
protected:
    // Once for the suite, because a second registration under the same name fails, which the last
    // test relies on.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterAppClass(&appClass)); }
    void SetUp() override {
        InitShellRecords(nullptr, &appClass, &window, &keys);
        // Must follow InitShellRecords, which fills the record; a test that wants fullscreen sets
        // the flag again before opening.
        window.settings.fullscreen = false;
        std::memset(keys, 1, sizeof(keys));  // opening must clear these
        appRunning = true;
        wantFullscreen = false;
    }
    void TearDown() override {
        // Also right for tests that opened nothing or closed the window themselves, as closing a
        // closed record does nothing.
        CloseShellWindow(&window);
        // The queue outlives the window, so a WM_QUIT left here would turn up among the next
        // test's messages.
        Drain();
    }
    // Empties the queue and returns the messages in the order they were taken. PeekMessageA
    // reports WM_QUIT like any other message, so the loop runs on past it until nothing is left.
    // Taking messages also lets pending SDL events be handled, which the screen saver test needs.
    std::vector<MSG> Drain() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
        return out;
    }
    // Calls the procedure directly instead of posting, so its effects are complete on return and
    // only what it posts itself is left for Drain.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return ShellWindowProc(window.wnd, message, wParam, lParam);
    }
    // Packs a size as WM_SIZE carries it: width in the low 16 bits, height in the next 16.
    // Size(640, 480) is 480 * 65536 + 640 = 31457920.
    static LPARAM Size(int width, int height) { return static_cast<LPARAM>((height << 16) | width); }
    TWindowState window;
};

void Viewport(GLint out[4]) { glGetIntegerv(GL_VIEWPORT, out); }

void Projection(GLfloat out[16]) { glGetFloatv(GL_PROJECTION_MATRIX, out); }

// Adds the entries up, so the result is the number of held keys as long as each entry is 0 or 1.
int KeysDown() {
    int n = 0;
    for (int i = 0; i < 256; ++i) n += keys[i];
    return n;
}

TEST_F(ShellWindowTest, OpeningWindowedGivesAnOpenRecordAndAFreshState) {
    // Ticks taken on both sides of the opening bound lastTick without assuming how long the
    // opening takes.
    const DWORD before = GetTickCount();
    ASSERT_TRUE(OpenShellWindow(&window));
    EXPECT_NE(window.wnd, nullptr);
    EXPECT_NE(window.dc, nullptr);
    EXPECT_NE(window.glrc, nullptr);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(KeysDown(), 0);
    EXPECT_GE(window.lastTick, before);
    EXPECT_LE(window.lastTick, GetTickCount());
    EXPECT_FALSE(window.settings.fullscreen);
    // The window procedure reaches the record through the window's user data.
    EXPECT_EQ(GetWindowLongA(window.wnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&window));
    // The client area is exactly the settings' size.
    int width = 0, height = 0;
    // Opening leaves the new context current, which is how the SDL window is found here.
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    GLint vp[4];
    Viewport(vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // With the projection matrix still selected, later transforms would change the projection
    // instead of the model view.
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(ShellWindowTest, TheProjectionIsA90DegreePerspectiveForTheClientSize) {
    ASSERT_TRUE(OpenShellWindow(&window));
    GLfloat p[16];
    Projection(p);
    // gluPerspective(90, 640/480, 1, 1000): f = 1/tan(45 degrees) = 1.
    EXPECT_NEAR(p[0], 1.0f / (640.0f / 480.0f), 1e-6f);
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);
    // Near 1 and far 1000 give -1001/999, about -1.002, here and -2000/999, about -2.002, in
    // p[14]. OpenGL stores matrices by columns, so p[11] is the entry that puts -z into w.
    EXPECT_NEAR(p[10], -(1000.0f + 1.0f) / (1000.0f - 1.0f), 1e-6f);
    EXPECT_NEAR(p[14], -2.0f * 1000.0f / (1000.0f - 1.0f), 1e-5f);
    EXPECT_FLOAT_EQ(p[11], -1.0f);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The indices divisible by 5 (0, 5, 10, 15) are the diagonal, so this expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
    // Resizing follows the client area's aspect.
    EXPECT_EQ(Send(WM_SIZE, SIZE_MAXIMIZED, Size(1000, 500)), 0);
    Projection(p);
    // 1000/500 is an aspect of 2, and 1/2 is 0.5.
    EXPECT_NEAR(p[0], 0.5f, 1e-6f);
    GLint vp[4];
    Viewport(vp);
    EXPECT_EQ(vp[2], 1000);
    EXPECT_EQ(vp[3], 500);
}

TEST_F(ShellWindowTest, AZeroHeightGivesAnInfiniteAspectUntilTheNextSize) {
    ASSERT_TRUE(OpenShellWindow(&window));
    Send(WM_SIZE, SIZE_RESTORED, Size(640, 0));
    GLfloat p[16];
    Projection(p);
    // An infinite aspect makes the x scale 1/aspect, which is 0. The check accepts 0, an infinity
    // or a NaN, and rejects only a finite scale other than 0.
    EXPECT_FALSE(std::isfinite(p[0]) && p[0] != 0.0f) << p[0];
    Send(WM_SIZE, SIZE_RESTORED, Size(320, 240));
    Projection(p);
    // 240/320 = 0.75: the new projection replaces the degenerate one instead of being multiplied
    // onto it.
    EXPECT_NEAR(p[0], 0.75f, 1e-6f);
}

TEST_F(ShellWindowTest, ClosingLeavesTheRecordClosed) {
    ASSERT_TRUE(OpenShellWindow(&window));
    // Closing clears the record's handle, so the old value is kept to ask whether the window still
    // exists.
    const HWND wnd = window.wnd;
    CloseShellWindow(&window);
    EXPECT_EQ(window.wnd, nullptr);
    EXPECT_EQ(window.dc, nullptr);
    EXPECT_EQ(window.glrc, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(PostMessageA(wnd, WM_USER, 0, 0));  // the window is gone
    CloseShellWindow(&window);                       // closing a closed record does nothing
    EXPECT_EQ(window.wnd, nullptr);
}

TEST_F(ShellWindowTest, ARefusedModeSwitchSaysSoOnceAndOpensAWindowOf640x480Outside) {
    window.settings.fullscreen = true;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenShellWindow(&window));
    const std::string err = testing::internal::GetCapturedStderr();
    // The line break inside the box text is printed as a backslash and an n; only the final one is
    // a real line end.
    const std::string box = "Error: Mode Switch Failed.\\nRunning In Windowed Mode.\n";
    const size_t at = err.find(box);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(box, at + 1), std::string::npos) << "shown twice: " << err;
    EXPECT_FALSE(window.settings.fullscreen);
    int width = 0, height = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    // Here 640 x 480 is the outer size and the frame takes its share of it, whereas a plain
    // windowed opening gives the client area the full 640 x 480.
    EXPECT_LT(width, 640);
    EXPECT_LT(height, 480);
    // Until the next size message the viewport is the settings' size.
    GLint vp[4];
    Viewport(vp);
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    CloseShellWindow(&window);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(ShellWindowTest, AnOpeningThatFailsAfterTheSwitchPutsTheModeAndCursorBack) {
    // The display's own size switches fine here; a class that does not exist fails later.
    DEVMODEA desktop = {};
    // EnumDisplaySettingsA requires the caller to fill in the structure's size before the call.
    desktop.dmSize = sizeof(desktop);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    TAppClass missing = {nullptr, "NoSuchClass"};
    window.settings.appClass = &missing;
    window.settings.width = static_cast<int32_t>(desktop.dmPelsWidth);
    window.settings.height = static_cast<int32_t>(desktop.dmPelsHeight);
    window.settings.fullscreen = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenShellWindow(&window));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the switch itself succeeded
    EXPECT_EQ(window.wnd, nullptr);
    EXPECT_EQ(window.dc, nullptr);
    EXPECT_EQ(window.glrc, nullptr);
    EXPECT_FALSE(window.settings.fullscreen);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // ShowCursor returns the new display count. From 0, a hide gives -1, the matching show 0 and
    // this extra one 1; a missing show would give 0 here and a doubled one 2. The call below takes
    // the extra one back, so the count is 0 again for later tests.
    EXPECT_EQ(ShowCursor(TRUE), 1);  // the hide was matched by exactly one show
    ShowCursor(FALSE);
}

TEST_F(ShellWindowTest, FullscreenHidesTheCursorAndClosingShowsItAgain) {
    // The display's own size is a mode it has, so the switch succeeds here.
    DEVMODEA desktop = {};
    desktop.dmSize = sizeof(desktop);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    window.settings.width = static_cast<int32_t>(desktop.dmPelsWidth);
    window.settings.height = static_cast<int32_t>(desktop.dmPelsHeight);
    window.settings.fullscreen = true;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenShellWindow(&window));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Mode Switch Failed"), std::string::npos);
    EXPECT_TRUE(window.settings.fullscreen);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // A borderless popup: its client area is the whole outer size.
    int width = 0, height = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    EXPECT_EQ(width, window.settings.width);
    EXPECT_EQ(height, window.settings.height);
    CloseShellWindow(&window);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(TRUE), 1);  // the hide was matched by exactly one show
    ShowCursor(FALSE);
}

TEST_F(ShellWindowTest, TheDisplayModeSwitchNeedsAModeTheDisplayHas) {
    EXPECT_FALSE(SwitchDisplayMode(640, 480, 16));
    DEVMODEA desktop = {};
    desktop.dmSize = sizeof(desktop);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    EXPECT_TRUE(SwitchDisplayMode(static_cast<int32_t>(desktop.dmPelsWidth),
                                  static_cast<int32_t>(desktop.dmPelsHeight), 16));
    // This switch was made outside any window record, so closing the window in TearDown would not
    // undo it.
    ChangeDisplaySettingsA(nullptr, 0);
}

TEST_F(ShellWindowTest, KeyMessagesKeepTheKeyArray) {
    ASSERT_TRUE(OpenShellWindow(&window));
    EXPECT_EQ(Send(WM_KEYDOWN, 38, 1), 0);
    EXPECT_EQ(keys[38], 1);
    // Bit 30 of lParam says the key was already down. The entry must stay 1, since it is a state
    // and not a count.
    EXPECT_EQ(Send(WM_KEYDOWN, 38, 1 | (1 << 30)), 0);  // a repeat
    EXPECT_EQ(keys[38], 1);
    EXPECT_EQ(Send(WM_KEYUP, 38, 0), 0);
    EXPECT_EQ(keys[38], 0);
    // 255 is the last index of the array, and 256 below is the first code outside it.
    EXPECT_EQ(Send(WM_KEYDOWN, 255, 1), 0);
    EXPECT_EQ(keys[255], 1);
    Send(WM_KEYUP, 255, 0);
    // Codes above 255 and system keys change nothing.
    for (WPARAM code : {WPARAM{256}, WPARAM{300}, WPARAM{0x10000}}) Send(WM_KEYDOWN, code, 1);
    // Bit 29 marks Alt as held. Key 38 was released above, so an entry set by mistake would show
    // in the final sum.
    Send(WM_SYSKEYDOWN, 38, 1 << 29);
    // F10 arrives as a system key even without Alt.
    Send(WM_SYSKEYDOWN, VK_F10, 0);
    EXPECT_EQ(KeysDown(), 0);
}

TEST_F(ShellWindowTest, MinimizingHidesAndRestoringShows) {
    ASSERT_TRUE(OpenShellWindow(&window));
    EXPECT_EQ(Send(WM_SIZE, SIZE_MINIMIZED, 0), 0);
    EXPECT_FALSE(window.visible);
    Send(WM_SIZE, SIZE_RESTORED, Size(640, 480));
    EXPECT_TRUE(window.visible);
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    Send(WM_SIZE, SIZE_MAXIMIZED, Size(800, 600));
    EXPECT_TRUE(window.visible);
    Send(WM_SIZE, 4 /* another window was maximized */, Size(1, 1));
    GLint vp[4];
    Viewport(vp);
    // The width from the SIZE_MAXIMIZED message must still stand; 1 would mean the other window's
    // message had resized the viewport.
    EXPECT_EQ(vp[2], 800);
}

TEST_F(ShellWindowTest, ACloseRequestQuitsWithoutDestroyingTheWindow) {
    ASSERT_TRUE(OpenShellWindow(&window));
    // Opening may leave messages of its own, and the exact count below needs an empty queue.
    Drain();
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(appRunning);
    EXPECT_TRUE(PostMessageA(window.wnd, WM_USER, 0, 0));  // still there
    const std::vector<MSG> got = Drain();
    // The quit and the WM_USER posted just above to prove that the window exists.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_QUIT);
    // A WM_QUIT from PostQuitMessage would carry no window handle, so this shows it was posted to
    // the window.
    EXPECT_EQ(got[0].hwnd, window.wnd);
}

TEST_F(ShellWindowTest, TheSystemMenusCloseEndsTheProgramToo) {
    ASSERT_TRUE(OpenShellWindow(&window));
    Drain();
    Send(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(appRunning);
}

TEST_F(ShellWindowTest, TheScreenSaverAndMonitorPowerDownAreRefused) {
    ASSERT_TRUE(OpenShellWindow(&window));
    Drain();
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_TRUE(appRunning);
    // Turned on deliberately, so that the final check can pass only if handling the focus event
    // turns it off again.
    SDL_EnableScreenSaver();
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    Drain();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST_F(ShellWindowTest, AModeSwitchRequestFlipsTheWishAndEndsTheCycle) {
    ASSERT_TRUE(OpenShellWindow(&window));
    Drain();
    EXPECT_EQ(Send(WM_SWITCHMODE, 0, 0), 0);
    EXPECT_TRUE(wantFullscreen);
    // Unlike a close request, the switch leaves appRunning true: WM_QUIT ends this window's
    // message loop, not the program.
    EXPECT_TRUE(appRunning);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_QUIT);
    // A second request shows that the wish is toggled and not merely set.
    Send(WM_SWITCHMODE, 0, 0);
    EXPECT_FALSE(wantFullscreen);
}

TEST_F(ShellWindowTest, EscAndF1TogetherQuitFirst) {
    ASSERT_TRUE(OpenShellWindow(&window));
    InitRenderState(&window, &keys);
    Drain();
    keys[VK_ESCAPE] = 1;
    keys[VK_F1] = 1;
    HandleShellKeys();
    EXPECT_FALSE(appRunning);
    EXPECT_EQ(keys[VK_ESCAPE], 1);  // the key check clears no key
    EXPECT_EQ(keys[VK_F1], 1);
    const std::vector<MSG> got = Drain();
    // Esc does not keep F1 from being looked at: both messages are posted, and the quit comes
    // first in the queue.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_QUIT);
    EXPECT_EQ(got[1].message, WM_SWITCHMODE);
}

TEST_F(ShellWindowTest, F1AloneAsksForASwitchAndNothingHeldDoesNothing) {
    ASSERT_TRUE(OpenShellWindow(&window));
    InitRenderState(&window, &keys);
    Drain();
    HandleShellKeys();
    EXPECT_TRUE(Drain().empty());
    keys[VK_F1] = 1;
    HandleShellKeys();
    EXPECT_TRUE(appRunning);
    const std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_SWITCHMODE);
    EXPECT_EQ(got[0].hwnd, window.wnd);
}

TEST_F(ShellWindowTest, TheRenderStateIsSetInTheCurrentContext) {
    ASSERT_TRUE(OpenShellWindow(&window));
    // Start from other values than the fixed ones, so that each setting below must be made.
    glClearColor(0, 0, 0, 0);
    glClearDepth(0.25);
    glDepthFunc(GL_GREATER);
    // Smooth shading is what a new context starts with, so without this change a missing call in
    // InitRenderState would go unnoticed.
    glShadeModel(GL_FLAT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    InitRenderState(&window, &keys);
    EXPECT_EQ(activeWindow, &window);
    EXPECT_EQ(activeKeys, &keys);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_NEAR(clear[0], 0.3f, 1e-6f);
    EXPECT_NEAR(clear[1], 0.3f, 1e-6f);
    EXPECT_NEAR(clear[2], 0.3f, 1e-6f);
    EXPECT_NEAR(clear[3], 0.5f, 1e-6f);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));  // the game's to turn on
}

TEST_F(ShellWindowTest, ASecondRegistrationFailsWithItsMessage) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RegisterAppClass(&appClass));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: RegisterClassEx Failed!\n");
}

}  // namespace
