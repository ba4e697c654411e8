// ShellMain and its message loop on SDL's offscreen video (one 1024 x 768 display mode, so a
// 640 x 480 switch is refused; message boxes go to standard error and answer 0), with a game
// of this file's own in place of kd_game's: it records what the shell asks of it and presses
// the keys a player would.
#include "shell/shell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "model/opengl.h"

namespace {

// What the game saw, in the order it saw it.
std::vector<std::string> calls;
// What the game does in its next frame; empty: nothing.
std::vector<std::function<void()>> script;
size_t frames = 0;

std::string CurrentState() {
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    return depthFunc == GL_LEQUAL ? "fixed" : "unset";
}

}  // namespace

void GameFrame() {
    calls.push_back("frame " + CurrentState() + (activeWindow->visible ? "" : " hidden"));
    if (frames < script.size() && script[frames]) script[frames]();
    ++frames;
}

void GameRestoreContext() { calls.push_back("restore " + CurrentState()); }

void GameShutdown() { calls.push_back("shutdown"); }

namespace {

// The box texts on standard error, one per line; the layer's context log is left out.
std::vector<std::string> BoxLines(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("OpenGL context:", 0) != 0) out.push_back(line);
    return out;
}

void Press(int key) { (*activeKeys)[key] = 1; }

class ShellMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        script.clear();
        frames = 0;
    }
};

TEST_F(ShellMainTest, TheWindowCarriesTheProgramsTitle) {
    EXPECT_STREQ(kWindowTitle, "KELDORIN v1.2 by Tolvaric");
    std::string shown;
    script = {[&] {
        shown = SDL_GetWindowTitle(SDL_GL_GetCurrentWindow());
        Press(VK_ESCAPE);
    }};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShellMain(nullptr), 0) << "Esc is the user's own end";
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "KELDORIN v1.2 by Tolvaric");
}

// The question's answer is no No, so the first window asks for fullscreen, which the display
// refuses; F1 asks for the other mode in a new window, whose context gets the fixed state
// before the game restores its own; Esc ends the run after one more frame.
TEST_F(ShellMainTest, CyclesSayTheirTextsAndGiveTheGameItsFramesInOrder) {
    script = {nullptr, [] { Press(VK_F1); }, nullptr, [] { Press(VK_ESCAPE); }};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShellMain(nullptr), 0) << "a refused fullscreen mode is no failure";
    const std::vector<std::string> boxes = BoxLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Start FullScreen?: Would You Like To Run In Fullscreen Mode?",
                                               "Error: Mode Switch Failed.\\nRunning In Windowed Mode."}));
    // The F1 of frame 2 is seen by the key check before frame 3, whose WM_SWITCHMODE ends the
    // cycle; the new window's key array starts empty, and its second frame presses Esc.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame fixed", "frame fixed", "frame fixed", "restore fixed",
                                               "frame fixed", "frame fixed", "shutdown"}));
    EXPECT_FALSE(appRunning);
    EXPECT_FALSE(wantFullscreen);
}

TEST_F(ShellMainTest, AClassThatCannotBeRegisteredEndsBeforeAnyWindow) {
    TAppClass taken = {nullptr, "OpenGL"};
    ASSERT_TRUE(RegisterAppClass(&taken));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShellMain(nullptr), 1) << "a program that opened no window has failed";
    const std::vector<std::string> boxes = BoxLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Start FullScreen?: Would You Like To Run In Fullscreen Mode?",
                                               "Error: RegisterClassEx Failed!",
                                               "Error: Error Registering Window Class!"}));
    EXPECT_TRUE(calls.empty());
    UnregisterClassA(taken.wndClassName, nullptr);
}

// No OpenGL at all: SDL cannot load an EGL library, so no window gets a context. In a child
// process, so that SDL starts with that library.
TEST(ShellMainDeathTest, AWindowWithoutOpenGLSaysSoAndEnds) {
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so", 1);
            calls.clear();
            const int status = ShellMain(nullptr);
            std::fprintf(stderr, "calls: %zu, running: %d\n", calls.size(), appRunning ? 1 : 0);
            std::exit(status);
        },
        testing::ExitedWithCode(1),
        "Start FullScreen\\?: Would You Like To Run In Fullscreen Mode\\?\n"
        "(.*\n)*Error: Error Creating OpenGL Window\n"
        "(.*\n)*calls: 1, running: 0\n");
}

// The loop on its own: a message waiting comes first, then the key check, the frame and the
// swap; a minimized window gets no frame and waits for the next message.
class MessageLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitShellRecords(nullptr, &appClass, &window, &keys);
        window.settings.fullscreen = false;
        ASSERT_TRUE(RegisterAppClass(&appClass));
        ASSERT_TRUE(OpenShellWindow(&window));
        InitRenderState(&window, &keys);
    }
    static void TearDownTestSuite() {
        CloseShellWindow(&window);
        UnregisterClassA(appClass.wndClassName, nullptr);
    }
    void SetUp() override {
        calls.clear();
        script.clear();
        frames = 0;
        appRunning = true;
        window.visible = true;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static TAppClass appClass;
    static TWindowState window;
    static TKeyArray keys;
    MSG msg = {};
};

TAppClass MessageLoopTest::appClass;
TWindowState MessageLoopTest::window;
TKeyArray MessageLoopTest::keys;

TEST_F(MessageLoopTest, AKeyMessageReachesTheKeyCheckBeforeTheFrame) {
    // The Esc message is handled first; the key check of the first frame then quits, and the
    // frame is still drawn before the loop sees WM_QUIT.
    ASSERT_TRUE(PostMessageA(window.wnd, WM_KEYDOWN, VK_ESCAPE, 0));
    const DWORD before = GetTickCount();
    RunMessageLoop(&window, &msg);
    EXPECT_EQ(calls, std::vector<std::string>{"frame fixed"});
    EXPECT_FALSE(appRunning);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_GE(window.lastTick, before);
    EXPECT_LE(window.lastTick, GetTickCount());
    keys[VK_ESCAPE] = 0;
}

TEST_F(MessageLoopTest, FramesRunUntilAQuitIsPosted) {
    script = {nullptr, nullptr, nullptr, nullptr, [] { PostMessageA(window.wnd, WM_QUIT, 0, 0); }};
    RunMessageLoop(&window, &msg);
    EXPECT_EQ(frames, 5u);
    EXPECT_TRUE(appRunning);  // a quit from elsewhere than Esc leaves the wish to run alone
}

Uint32 windowId;  // of the loop's window; the current context is the main thread's alone

void PushWindowEvent(Uint8 event) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = windowId;
    SDL_PushEvent(&e);
}

TEST_F(MessageLoopTest, AMinimizedWindowWaitsForMessagesInsteadOfDrawing) {
    // Minimized with nothing waiting, the loop must wait; another thread restores the window
    // a moment later; its first frame presses Esc, which the key check of the second sees.
    windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    ASSERT_NE(windowId, 0u);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    script = {[] { Press(VK_ESCAPE); }};
    SDL_Thread* restorer = SDL_CreateThread(
        [](void*) -> int {
            SDL_Delay(100);
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            return 0;
        },
        "restorer", nullptr);
    RunMessageLoop(&window, &msg);
    SDL_WaitThread(restorer, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"frame fixed", "frame fixed"}));
    EXPECT_TRUE(window.visible);
    keys[VK_ESCAPE] = 0;
}

}  // namespace
