// The window layer on SDL's offscreen video (no X server): what the window procedure receives
// and when, the queue's order and filters, keys as Windows virtual keys, display modes, GL.
#include "platform/winapi.h"  // first: gl.h keeps its APIENTRY

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>


#include <cstdlib>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The arguments of one call of RecordingProc. A pointer carried in lParam may be dead once that
// call has returned, so tests must not follow it later.
struct TSeen {
    HWND wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Filled in the order of the calls. Tests clear it just before the step they examine, so that
// messages from window creation do not count.
std::vector<TSeen> seen;
// Copied out while WM_CREATE is being handled, since the structure that holds it is only lent for
// that call.
void* createParam;
// When true, RecordingProc answers the screen saver and monitor power commands itself instead of
// passing them on.
bool refuseSaver;

// Records first and handles afterwards, so a message that the default handling sends in turn
// stands behind the one that caused it.
LRESULT CALLBACK RecordingProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({wnd, message, wParam, lParam});
    if (message == WM_CREATE) createParam = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
    if (message == WM_SYSCOMMAND && refuseSaver && (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER))
        return 0;
    return DefWindowProcA(wnd, message, wParam, lParam);
}

const char* const kClass = "LayerTest";

// Gives each test an empty record and an empty queue, and destroys the windows that the test made
// through Make or MakeReal.
class LayerTest : public ::testing::Test {
protected:
    // Runs once for the suite, because registering the same class name again is refused.
    static void SetUpTestSuite() {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void SetUp() override {
        seen.clear();
        refuseSaver = false;
        MSG m;
        // Drops messages that an earlier test left in the queue; tests that count messages depend
        // on this.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override {
        // Also runs after a failed ASSERT. A test that destroys a window itself has to take it out
        // of made, or it would be destroyed twice.
        for (HWND w : made) DestroyWindow(w);
    }
    // width and height are outer sizes, so with a frame the client area is smaller. The result is
    // recorded without a check and may be null.
    HWND Make(DWORD style = WS_OVERLAPPEDWINDOW, int width = 640, int height = 480, void* param = nullptr) {
        HWND w = CreateWindowExA(0, kClass, "test", style, 0, 0, width, height, nullptr, nullptr, nullptr, param);
        made.push_back(w);
        return w;
    }
    // A window with its SDL window, so that SDL events can name it.
    HWND MakeReal() {
        // Make alone is enough for tests that only post messages. The 16 colour and 16 depth bits
        // asked for here are the ones the context test looks for in the log.
        HWND w = Make();
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 16;
        pfd.cDepthBits = 16;
        HDC dc = GetDC(w);
        EXPECT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
        return w;
    }
    std::vector<HWND> made;
};

// The SDL id of the newest SDL window: ids count up from 1 in creation order.
Uint32 NewestSdlId() {
    // Ids of destroyed windows leave gaps, so the search does not stop at the first missing one.
    // The answer is 0 when there is no window, and it must be taken before another window is made.
    Uint32 best = 0;
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_GetWindowFromID(id) != nullptr) best = id;
    return best;
}

// Puts the event straight into SDL's queue. This does not change SDL's own keyboard state, so a
// held Alt has to be given in mod.
void PushKey(Uint32 windowId, Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e = {};
    e.type = type;
    e.key.windowID = windowId;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// data1 and data2 are the width and height for a size change. Only the event is queued; the SDL
// window itself stays as it is.
void PushWindowEvent(Uint32 windowId, Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Empties the queue for one window, or for all windows when filter is null. The messages are
// removed but not dispatched, so a test that wants the procedure to see one calls DispatchMessageA
// itself.
std::vector<MSG> TakeAll(HWND filter) {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE)) out.push_back(m);
    return out;
}

TEST_F(LayerTest, CreationSendsCreateWithTheParameterThenTheClientSize) {
    int record = 0;
    RECT r = {0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
    // The client rectangle starts at 0, 0 and grows outwards by the frame, so left and top become
    // negative.
    EXPECT_LT(r.left, 0);
    EXPECT_LT(r.top, r.left);  // the caption is above
    // The adjusted outer size must come back as a client area of exactly 640 by 480 in the WM_SIZE
    // below.
    HWND w = Make(WS_OVERLAPPEDWINDOW, r.right - r.left, r.bottom - r.top, &record);
    ASSERT_NE(w, nullptr);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_CREATE);
    EXPECT_EQ(createParam, &record);
    EXPECT_EQ(seen[1].message, WM_SIZE);
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(seen[1].lParam), 640);
    EXPECT_EQ(HIWORD(seen[1].lParam), 480);
}

TEST_F(LayerTest, AnUnadjustedOuterSizeLeavesASmallerClientArea) {
    Make(WS_OVERLAPPEDWINDOW, 640, 480);
    ASSERT_GE(seen.size(), 2u);
    // The frame and the caption are taken out of the 640 by 480 given; the popup window below has
    // neither and keeps the full size.
    EXPECT_LT(LOWORD(seen[1].lParam), 640);
    EXPECT_LT(HIWORD(seen[1].lParam), 480);
    seen.clear();
    Make(WS_POPUP, 640, 480);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(LOWORD(seen[1].lParam), 640);
    EXPECT_EQ(HIWORD(seen[1].lParam), 480);
}

// A procedure may refuse its window's creation by answering -1 or by destroying the window
// while it handles WM_CREATE; either way there is no window to return.
TEST_F(LayerTest, ACreationTheProcedureRefusesGivesNoWindow) {
    // The lambdas capture nothing, which is what lets them convert to a plain WNDPROC.
    const struct {
        const char* name;
        WNDPROC proc;
    } cases[] = {
        {"AnswersMinusOne", [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : 0; }},
        {"DestroysItself",
         [](HWND wnd, UINT m, WPARAM, LPARAM) -> LRESULT {
             // The procedure still answers 0 here, so the creation has to notice by itself that
             // the window is gone.
             if (m == WM_CREATE) DestroyWindow(wnd);
             return 0;
         }},
        {"DestroysItselfAndAnswersMinusOne",
         [](HWND wnd, UINT m, WPARAM, LPARAM) -> LRESULT {
             if (m != WM_CREATE) return 0;
             DestroyWindow(wnd);
             // The window is already destroyed when this refusal arrives, so it must not be
             // destroyed a second time.
             return -1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = "Refusing";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        EXPECT_EQ(CreateWindowExA(0, "Refusing", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr),
                  nullptr);
        // Each round registers the same name again, so this has to succeed. It also shows that no
        // window is left behind, since a class that has one cannot go.
        EXPECT_TRUE(UnregisterClassA("Refusing", nullptr));
    }
}

TEST_F(LayerTest, ClassesAreRegisteredOnceAndOnlyWithTheRightSize) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "layertest";  // class names ignore case
    // The fixture has already registered the name as LayerTest, so this one is a duplicate.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.lpszClassName = "Other";
    wc.cbSize = sizeof(wc) - 1;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    // Other was refused for its wrong size, so no window can be made from it.
    EXPECT_EQ(CreateWindowExA(0, "Other", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // A class with a window cannot go.
    Make();
    EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
}

TEST_F(LayerTest, UserDataKeepsAWholePointer) {
    HWND w = Make();
    static int target;
    const LONG_PTR value = reinterpret_cast<LONG_PTR>(&target);
    // The call returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, value), 0);
    EXPECT_EQ(GetWindowLongA(w, GWL_USERDATA), value);
    // The cast back gives the address only if all its bits were kept; a value cut to 32 bits would
    // fail on a 64-bit system.
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongA(w, GWL_USERDATA)), &target);
}

TEST_F(LayerTest, ShowWindowSendsTheSizeInsideTheCall) {
    HWND w = MakeReal();
    seen.clear();
    // Nothing is fetched or dispatched after this call, so any WM_SIZE in the record was sent
    // while it ran.
    ShowWindow(w, SW_SHOWNORMAL);
    ASSERT_FALSE(seen.empty());
    bool sized = false;
    for (const TSeen& s : seen)
        if (s.message == WM_SIZE && s.wParam == SIZE_RESTORED) sized = true;
    EXPECT_TRUE(sized);
}

TEST_F(LayerTest, DestroyingSendsDestroyNeverCloseAndDropsItsMessages) {
    HWND a = Make();
    HWND b = Make();
    PostMessageA(a, WM_USER + 5, 1, 2);
    PostMessageA(b, WM_USER + 6, 3, 4);
    seen.clear();
    ASSERT_TRUE(DestroyWindow(a));
    // a was made first and therefore stands at the front; without this TearDown would destroy it
    // again.
    made.erase(made.begin());
    // Exactly one message: destroying a window does not ask with WM_CLOSE first.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
    // Only b's message is left, because the one posted to a went with its window.
    const std::vector<MSG> left = TakeAll(nullptr);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, b);
    EXPECT_EQ(left[0].message, WM_USER + 6);
}

TEST_F(LayerTest, PostedMessagesComeInOrderFilteredOnTheWindow) {
    HWND a = Make();
    HWND b = Make();
    PostMessageA(a, WM_USER + 1, 10, 0);
    PostMessageA(b, WM_USER + 2, 20, 0);
    // Posted to a window like any other message, WM_QUIT keeps its place between its neighbours
    // and obeys the window filter.
    PostMessageA(a, WM_QUIT, 0, 0);
    PostMessageA(a, WM_USER + 3, 30, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);  // still there
    const std::vector<MSG> forA = TakeAll(a);
    ASSERT_EQ(forA.size(), 3u);
    EXPECT_EQ(forA[0].message, WM_USER + 1);
    EXPECT_EQ(forA[1].message, WM_QUIT);
    EXPECT_EQ(forA[2].message, WM_USER + 3);
    // The message for b was passed over by the filter on a and must still be in the queue.
    const std::vector<MSG> rest = TakeAll(nullptr);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].hwnd, b);
    EXPECT_EQ(rest[0].wParam, 20u);
}

TEST_F(LayerTest, ANumberRangeFiltersToo) {
    HWND a = Make();
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(a, WM_USER + 9, 0, 0);
    MSG m;
    // The range runs from WM_USER + 5 to WM_USER + 10, so the older WM_USER + 1 is skipped and
    // stays queued for the next call.
    ASSERT_TRUE(PeekMessageA(&m, a, WM_USER + 5, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 9);
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
}

TEST_F(LayerTest, DispatchCallsTheWindowsProcedure) {
    HWND a = Make();
    PostMessageA(a, WM_USER + 4, 7, 8);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    // Drops the messages of the creation, so the single entry expected below can only come from
    // the dispatch.
    seen.clear();
    DispatchMessageA(&m);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wnd, a);
    EXPECT_EQ(seen[0].message, WM_USER + 4);
    EXPECT_EQ(seen[0].wParam, 7u);
    EXPECT_EQ(seen[0].lParam, 8);
}

// vk is the Windows virtual key code expected in wParam, both for the press and for the release.
struct TKeyCase {
    SDL_Scancode code;
    SDL_Keycode sym;
    WPARAM vk;
};

TEST_F(LayerTest, KeysArriveAsWindowsVirtualKeys) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    // Letters follow the layout and not the position: the key at Q that types a gives the code of
    // A, 65. Left Shift and right Ctrl give the codes 16 and 17, which do not tell the sides
    // apart.
    const TKeyCase cases[] = {
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},     {SDL_SCANCODE_UP, SDLK_UP, 38},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},   {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27}, {SDL_SCANCODE_F1, SDLK_F1, 112},
        {SDL_SCANCODE_F12, SDLK_F12, 123},      {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_Z, SDLK_z, 'Z'},          {SDL_SCANCODE_Q, SDLK_a, 'A'},  // a French layout's A
        {SDL_SCANCODE_7, SDLK_7, '7'},          {SDL_SCANCODE_0, SDLK_0, '0'},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},   {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16}, {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
    };
    for (const TKeyCase& c : cases) {
        PushKey(id, SDL_KEYDOWN, c.code, c.sym);
        PushKey(id, SDL_KEYUP, c.code, c.sym);
        // Emptied after each pair, so a key that gave a message too many is caught at its own row.
        const std::vector<MSG> got = TakeAll(w);
        ASSERT_EQ(got.size(), 2u) << "scancode " << c.code;
        EXPECT_EQ(got[0].message, WM_KEYDOWN) << "scancode " << c.code;
        EXPECT_EQ(got[0].wParam, c.vk) << "scancode " << c.code;
        EXPECT_EQ(got[1].message, WM_KEYUP) << "scancode " << c.code;
        EXPECT_EQ(got[1].wParam, c.vk) << "scancode " << c.code;
    }
}

TEST_F(LayerTest, ARepeatIsAnotherKeyDown) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, 0, 1);
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, 0, 1);
    PushKey(id, SDL_KEYUP, SDL_SCANCODE_F1, SDLK_F1);
    const std::vector<MSG> got = TakeAll(w);
    // Three presses, two of them repeats, and one release: a repeat brings no release of its own.
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].lParam & (1 << 30), 0);  // was up before
    EXPECT_NE(got[1].lParam & (1 << 30), 0);  // was already down
    EXPECT_EQ(got[3].message, WM_KEYUP);
}

TEST_F(LayerTest, AltHeldKeysAndF10AreSystemKeys) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT);
    PushKey(id, SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT);
    // Alt is no longer in mod when its own release arrives, yet the message must still be a system
    // one.
    PushKey(id, SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT);
    // F10 is a system key even though Alt is not held.
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10);
    PushKey(id, SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10);
    const std::vector<MSG> got = TakeAll(w);
    const UINT expected[] = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    // 18 is Alt, 38 is Up and 121 is F10.
    const WPARAM keys[] = {18, 38, 38, 18, 121, 121};
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i].message, expected[i]) << i;
        EXPECT_EQ(got[i].wParam, keys[i]) << i;
    }
}

// Looks through all messages recorded since the last clear, because WM_CLOSE comes behind the
// message that led to it.
bool SawClose() {
    for (const TSeen& s : seen)
        if (s.message == WM_CLOSE) return true;
    return false;
}

TEST_F(LayerTest, AltF4AndTheCloseButtonAskTheProcedureToClose) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    std::vector<MSG> got = TakeAll(w);
    // So far only the key message waits; the request to close appears when it is dispatched.
    ASSERT_EQ(got.size(), 1u);
    seen.clear();
    DispatchMessageA(&got[0]);  // the default handling turns it into a close request
    EXPECT_TRUE(SawClose());

    HWND v = MakeReal();
    // MakeReal has just run again, so the newest id names v and not the first window.
    PushWindowEvent(NewestSdlId(), SDL_WINDOWEVENT_CLOSE);
    got = TakeAll(v);
    ASSERT_EQ(got.size(), 1u);
    // The close button arrives as a system command, and WM_CLOSE follows only once the default
    // handling has seen it.
    EXPECT_EQ(got[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    seen.clear();
    DispatchMessageA(&got[0]);
    EXPECT_TRUE(SawClose());
}

TEST_F(LayerTest, MinimizingAndRestoringGiveSizeMessages) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    ShowWindow(w, SW_SHOWNORMAL);
    // Removes what showing the window left in the queue, since the checks below expect exactly one
    // message each.
    TakeAll(w);
    PushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    std::vector<MSG> got = TakeAll(w);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_SIZE);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    PushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    got = TakeAll(w);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    int width = 0, height = 0;
    // The size to expect is read from the SDL window, which the pushed events have not changed.
    SDL_GetWindowSize(SDL_GetWindowFromID(id), &width, &height);
    EXPECT_EQ(LOWORD(got[0].lParam), width);
    EXPECT_EQ(HIWORD(got[0].lParam), height);
    // A size the procedure already knows is not told twice.
    PushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
    EXPECT_TRUE(TakeAll(w).empty());
    // A height of 0 is passed on as it is, so a procedure that divides by the height has to guard
    // against it.
    PushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 300, 0);
    got = TakeAll(w);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(LOWORD(got[0].lParam), 300);
    EXPECT_EQ(HIWORD(got[0].lParam), 0);
}

TEST_F(LayerTest, AProcedureThatRefusesTheScreenSaverKeepsItOffWhileActive) {
    MakeReal();
    const Uint32 id = NewestSdlId();
    // The procedure now answers 0 to the screen saver command, and the layer has to turn that into
    // SDL's setting.
    refuseSaver = true;
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    // The pushed event takes effect only when the queue is looked at; the messages themselves do
    // not matter here.
    TakeAll(nullptr);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // The procedure would still refuse, but its refusal holds only while the window is active.
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
    TakeAll(nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    refuseSaver = false;  // the default handling lets it start
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    TakeAll(nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(LayerTest, WaitMessageBlocksUntilAnEventArrives) {
    HWND w = MakeReal();
    const Uint32 id = NewestSdlId();
    // Written by the second thread and read by the test, hence atomic.
    std::atomic<bool> pushed{false};
    std::thread later([&] {
        // Gives the test time to be waiting already when the key comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set before the key is pushed, so a wait that the key has ended must find it true, while
        // a wait that returned too early finds it false.
        pushed = true;
        PushKey(id, SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP);
    });
    EXPECT_TRUE(WaitMessage());
    EXPECT_TRUE(pushed);
    later.join();
    // Waiting does not take the message; it is still there to be fetched.
    const std::vector<MSG> got = TakeAll(w);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 38u);
}

TEST_F(LayerTest, WaitMessageReturnsAtOnceForAPostedMessage) {
    HWND w = Make();
    PostMessageA(w, WM_USER, 0, 0);
    // No SDL event comes here, so a wait that looked at SDL's queue alone would hang instead of
    // failing.
    EXPECT_TRUE(WaitMessage());
    EXPECT_EQ(TakeAll(w).size(), 1u);
}

TEST(LayerDisplayTest, ASizeTheDisplayLacksIsRefusedAndTheDesktopSizeAccepted) {
    DEVMODEA current = {};
    current.dmSize = sizeof(current);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmSize, 156);
    EXPECT_GT(current.dmPelsWidth, 0u);
    EXPECT_GT(current.dmBitsPerPel, 0u);
    // The offscreen display offers its one desktop mode only.
    ASSERT_NE(current.dmPelsWidth, 640u);
    DEVMODEA wanted = {};
    wanted.dmSize = sizeof(wanted);
    wanted.dmPelsWidth = 640;
    wanted.dmPelsHeight = 480;
    wanted.dmBitsPerPel = 16;
    // dmFields names the members that count; the others stay 0 and are not part of the request.
    wanted.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // Any depth is taken at the display's own.
    current.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsA(&current, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // A null mode ends the full-screen setting and goes back to the desktop's own mode.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    // Only the default display, asked for with a null name, is known; a second one is refused.
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &current));
}

// Without an X display the display's own mode is the one in force, whatever was asked for.
TEST(LayerDisplayTest, TheDisplaysOwnModeIsTheDesktopMode) {
    DEVMODEA current = {}, own = {};
    current.dmSize = own.dmSize = sizeof(DEVMODEA);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &own));
    EXPECT_EQ(own.dmPelsWidth, current.dmPelsWidth);
    EXPECT_EQ(own.dmPelsHeight, current.dmPelsHeight);
    EXPECT_EQ(own.dmBitsPerPel, current.dmBitsPerPel);
}

// list carries the address of the caller's vector. FALSE at the second window stops the
// enumeration, so a third never gets in.
BOOL CALLBACK CountUntilSecond(HWND wnd, LPARAM list) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
    windows->push_back(wnd);
    return windows->size() < 2 ? TRUE : FALSE;
}

// count carries the address of the caller's int, which counts the calls.
BOOL CALLBACK DestroyEach(HWND wnd, LPARAM count) {
    DestroyWindow(wnd);
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The program's windows, oldest first, for as long as the procedure says TRUE; the
// procedure may destroy them as it goes.
TEST_F(LayerTest, TheThreadsWindowsAreEnumeratedOldestFirst) {
    const HWND first = Make(), second = Make(), third = Make();
    std::vector<HWND> found;
    EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), CountUntilSecond, reinterpret_cast<LPARAM>(&found)));
    EXPECT_EQ(found, (std::vector<HWND>{first, second}));
    // Another thread has no windows here.
    found.clear();
    // The thread id is off by one on purpose: the call fails and the procedure is not called at
    // all.
    EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId() + 1, CountUntilSecond, reinterpret_cast<LPARAM>(&found)));
    EXPECT_TRUE(found.empty());
    int destroyed = 0;
    // All three windows must be reached although each call removes the one it was given, so the
    // walk must not lose its place when the list shrinks.
    EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), DestroyEach, reinterpret_cast<LPARAM>(&destroyed)));
    EXPECT_EQ(destroyed, 3);
    // A window that is gone has no device context.
    EXPECT_TRUE(GetDC(first) == nullptr && GetDC(second) == nullptr && GetDC(third) == nullptr);
    // The windows are gone already, so TearDown must find nothing to destroy.
    made.clear();
}

TEST_F(LayerTest, APixelFormatIsForOpenGLWindowsAndIsSetOnce) {
    HWND w = Make();
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(pfd);
    pfd.dwFlags = PFD_DRAW_TO_WINDOW;  // no OpenGL
    // 0 means that no format fits, here because OpenGL support was not asked for.
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_EQ(wglCreateContext(dc), nullptr);  // no format yet
    pfd.dwFlags |= PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.cColorBits = 16;
    pfd.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc, &pfd);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
    // The first format stays for the life of the window, and a different one is refused.
    EXPECT_FALSE(SetPixelFormat(dc, format + 1, &pfd));
}

TEST_F(LayerTest, AContextIsMadeCurrentOnlyWhenAsked) {
    HWND w = MakeReal();
    HDC dc = GetDC(w);
    // Creating the context logs the format asked for and the one obtained, which is checked below.
    testing::internal::CaptureStderr();
    HGLRC rc = wglCreateContext(dc);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(rc, nullptr);
    EXPECT_NE(log.find("asked for 16 colour bits, 16 depth bits, double-buffered; got"), std::string::npos) << log;
    // SDL makes a new context current as it creates it, so the layer has to undo that to behave
    // like Windows.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // glGetString gives null when no context is current, so this shows that the context really
    // works.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // The driver may give more depth bits than the 16 asked for, but not fewer.
    EXPECT_GE(depth, 16);
    EXPECT_TRUE(SwapBuffers(dc));
    // A null context releases the current one, so that it is no longer in use when it is deleted.
    EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(rc));
}

TEST(LayerCursorTest, ShowCursorCountsAndHidesBelowZero) {
    // The count starts at 0 and the call returns the new one. The cursor is hidden while the count
    // is below 0, so TRUE brings it back to 0 and shows it again.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

}  // namespace
