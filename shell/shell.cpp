// Program flow: the start-up question, the window cycles and the message loop.
#include "shell/shell.h"

#include <cstring>

#include "game/game.h"
#include "model/opengl.h"

#ifndef KELDORIN_VERSION
#error "the build names the program's version (KELDORIN_VERSION)"
#endif

const char* const kWindowTitle = "KELDORIN v" KELDORIN_VERSION " by Tolvaric";

bool appRunning;
bool wantFullscreen;
TWindowState* activeWindow;

void RequestQuit(TWindowState* window) {
    PostMessageA(window->wnd, WM_QUIT, 0, 0);
    appRunning = false;
}

void RequestModeSwitch(TWindowState* window) { PostMessageA(window->wnd, WM_SWITCHMODE, 0, 0); }

void HandleShellKeys() {
    if ((*activeKeys)[VK_ESCAPE]) RequestQuit(activeWindow);
    if ((*activeKeys)[VK_F1]) RequestModeSwitch(activeWindow);
}

void SetFixedRenderState() {
    glClearColor(0.3f, 0.3f, 0.3f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void InitRenderState(TWindowState* window, TKeyArray* keys) {
    activeWindow = window;
    activeKeys = keys;
    SetFixedRenderState();
}

void RunMessageLoop(TWindowState* window, MSG* msg) {
    for (;;) {
        if (PeekMessageA(msg, window->wnd, 0, 0, PM_REMOVE)) {
            if (msg->message == WM_QUIT) return;
            TranslateMessage(msg);
            DispatchMessageA(msg);
        } else if (window->visible) {
            const DWORD tick = GetTickCount();
            HandleShellKeys();
            window->lastTick = tick;
            GameFrame();
            SwapBuffers(window->dc);
        } else {
            WaitMessage();
        }
    }
}

void InitShellRecords(HINSTANCE instance, TAppClass* appClass, TWindowState* window, TKeyArray* keys) {
    appClass->instance = instance;
    appClass->wndClassName = "OpenGL";
    std::memset(window, 0, sizeof(*window));
    window->keyState = keys;
    window->settings.appClass = appClass;
    window->settings.title = kWindowTitle;
    window->settings.width = 640;
    window->settings.height = 480;
    window->settings.colorBits = 16;
    window->settings.fullscreen = true;
    std::memset(*keys, 0, sizeof(TKeyArray));
}

int ShellMain(HINSTANCE instance) {
    // --- start-up: the answer decides the first window's mode, the class every window's ---
    static TAppClass appClass;
    static TWindowState window;
    static TKeyArray keys;
    static MSG msg;
    InitShellRecords(instance, &appClass, &window, &keys);

    if (MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                    MB_YESNO | MB_ICONQUESTION) == IDNO)
        window.settings.fullscreen = false;

    if (!RegisterAppClass(&appClass)) {
        MessageBoxA(nullptr, "Error Registering Window Class!", "Error", MB_ICONWARNING);
        return 1;
    }

    // --- window cycles: open, state, loop, close; the state needs the new context current,
    // and the game's textures die with the old context, so they come back after the state ---
    appRunning = true;
    wantFullscreen = window.settings.fullscreen;
    bool firstCycle = true;
    int status = 0;
    while (appRunning) {
        window.settings.fullscreen = wantFullscreen;
        if (!OpenShellWindow(&window)) {
            MessageBoxA(nullptr, "Error Creating OpenGL Window", "Error", MB_ICONWARNING);
            // A program that could not show its window has failed: whoever started it must be
            // able to tell that from an end the user chose.
            status = 1;
            appRunning = false;
            continue;
        }
        InitRenderState(&window, &keys);
        // A re-created context has none of the game's textures and culling is off in it.
        if (!firstCycle) GameRestoreContext();
        firstCycle = false;
        RunMessageLoop(&window, &msg);
        CloseShellWindow(&window);
    }

    // --- shut-down: the class outlives every window of it; the game's objects go last ---
    UnregisterClassA(appClass.wndClassName, appClass.instance);
    GameShutdown();
    return status;
}
