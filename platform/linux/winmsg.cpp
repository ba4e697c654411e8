// The message queue: posted messages and SDL events turned into messages, in arrival order.
#include <SDL.h>

#include <deque>

#include "platform/linux/winlayer.h"

namespace {

// Input comes in two ways: SDL events go through PumpEvents and Translate to the key and window
// handlers, and PostMessageA appends directly. Both end in Queue, so this one deque holds the
// order that PeekMessageA searches, oldest first, and WaitMessage only checks whether it is empty.
// Gaining the focus is the exception: it queues nothing and calls the window procedure at once, in
// the middle of a pump. The deque is per thread, so it needs no lock and a post reaches only the
// calling thread.
thread_local std::deque<MSG> queue;
// Carries the answer from DefWindowProcA back to AskScreenSaver, since the default handling
// returns 0 whether or not it was a screen-saver request.
bool saverAllowed;  // set by the default handling of a screen-saver request

const LPARAM kAltContext = 1 << 29;
const LPARAM kPreviousDown = 1 << 30;
// Longest single sleep in WaitMessage, so a guard that has ended is looked for about four times a
// second.
const int kGuardLookMs = 250;
// Shifted as unsigned and then widened, so a 64-bit LPARAM gets 0x80000000 without the upper half
// filled with sign bits.
const LPARAM kTransitionUp = static_cast<LPARAM>(1u << 31);

void Queue(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = wnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_GetTicks();
    queue.push_back(m);
}

// The keys outside the letter, digit, F-key and keypad-digit runs, by scan code.
const struct {
    SDL_Scancode scancode;
    int vk;
} kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// Windows virtual-key codes of the keys at their US-layout positions; letters follow the
// layout's own letter where it has Latin letters, as on Windows.
int VirtualKey(const SDL_Keysym& key) {
    // The layout's letter goes first: on a French keyboard the key at the US Q position has the
    // sym SDLK_a and gives 'A'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    const SDL_Scancode s = key.scancode;
    // Reached when the sym is no Latin letter, as on a Cyrillic layout; the key's position then
    // decides.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
    // SDL numbers its digit scan codes 1 to 9 and then 0, so 0 can't be part of this run; keypad 0
    // is in the table for the same reason.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0) return '0';
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return VK_F1 + (s - SDL_SCANCODE_F1);
    // Keypad 7 gives 0x60 + 1 + 6 = 0x67.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
    for (const auto& entry : kKeyTable)
        if (entry.scancode == s) return entry.vk;
    // 0 stands for a key without a code; QueueKey drops such an event.
    return 0;
}

void QueueKey(const SDL_KeyboardEvent& e) {
    HWND wnd = WindowFromSdlId(e.windowID);
    const int vk = VirtualKey(e.keysym);
    if (wnd == nullptr || vk == 0) return;
    const bool down = e.type == SDL_KEYDOWN;
    // Keys while Alt is held, Alt itself and F10 are system keys, as Windows reports them.
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    const bool system = alt || vk == VK_F10;
    LPARAM lParam = 1;  // repeat count
    // Alt's own messages and a plain F10 go out without this bit. DefWindowProcA tests it to
    // recognise Alt+F4.
    if (alt && vk != VK_MENU) lParam |= kAltContext;
    if (down) {
        if (e.repeat) lParam |= kPreviousDown;
        Queue(wnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lParam);
    } else {
        // A release always reports the key as down before: 1 with bits 30 and 31 gives 0xC0000001,
        // or 0xE0000001 while Alt is held.
        lParam |= kPreviousDown | kTransitionUp;
        Queue(wnd, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), lParam);
    }
}

// Asks the window procedure, as Windows asks the active window, whether the screen saver and
// monitor power-down may start; refused means they stay off while the window is active.
void AskScreenSaver(HWND wnd) {
    // Cleared before each question, so that only default handling during that very call can count
    // as consent.
    saverAllowed = false;
    SendToWindow(wnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    bool allowed = saverAllowed;
    saverAllowed = false;
    // The procedure may have destroyed the window while answering the first question, so the
    // handle is checked again before it is used.
    if (IsLiveWindow(wnd)) SendToWindow(wnd, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    allowed = allowed && saverAllowed;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void QueueWindowEvent(const SDL_WindowEvent& e) {
    HWND wnd = WindowFromSdlId(e.windowID);
    if (wnd == nullptr) return;
    int width = 0, height = 0;
    // Maximized and restored events carry no size of their own, so the current one is asked of
    // SDL.
    SDL_GetWindowSize(wnd->sdl, &width, &height);
    const Uint32 flags = SDL_GetWindowFlags(wnd->sdl);
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The close button and the window manager's close, as the system menu's Close.
            Queue(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            QueueSizeIfChanged(wnd, SIZE_MINIMIZED, 0, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            QueueSizeIfChanged(wnd, SIZE_MAXIMIZED, width, height);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // A window minimized while maximized comes back maximized, so the flag decides the
            // kind, not the event's name.
            QueueSizeIfChanged(wnd, (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED, width,
                               height);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Without this test, a size change during minimizing would be announced as a restored
            // window.
            if (!(flags & SDL_WINDOW_MINIMIZED))
                QueueSizeIfChanged(wnd, (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                   e.data1, e.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            AskScreenSaver(wnd);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A refusal holds only while the window is active, so losing the focus lifts it
            // without asking.
            SDL_EnableScreenSaver();
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            QueueWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            QueueKey(e.key);
            break;
        default:
            break;  // mouse, text and the rest are not passed on
    }
}

void PumpEvents() {
    // Without SDL video there are no events to fetch, but posted messages can still be read.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
}

bool Passes(const MSG& m, HWND wnd, UINT filterMin, UINT filterMax) {
    // A quit message for the thread passes every filter.
    if (m.message == WM_QUIT && m.hwnd == nullptr) return true;
    if (wnd != nullptr && m.hwnd != wnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

}  // namespace

void QueueSizeIfChanged(HWND wnd, int kind, int width, int height) {
    // SDL can report one change twice, as maximized and as a new size; the second finds the same
    // kind and size remembered and adds nothing. The comparison is with the latest size queued or
    // sent, which the program may not have read yet.
    if (wnd->sizeKind == kind && wnd->sizeWidth == width && wnd->sizeHeight == height) return;
    Queue(wnd, WM_SIZE, static_cast<WPARAM>(kind), RememberSize(wnd, kind, width, height));
}

// Handles are pointers, so a later window could get the same address and receive messages left
// over from this one. Erasing invalidates deque iterators, hence the loop goes on from the one
// erase returns.
void PurgeMessages(HWND wnd) {
    for (auto it = queue.begin(); it != queue.end();)
        it = it->hwnd == wnd ? queue.erase(it) : it + 1;
}

BOOL PeekMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    KeepDisplayGuard();
    PumpEvents();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        // Messages that don't pass stay queued in their order for a later call with another
        // filter.
        if (!Passes(*it, wnd, filterMin, filterMax)) continue;
        if (msg != nullptr) *msg = *it;
        // Without PM_REMOVE the message stays, and the next call with the same filter finds it
        // again.
        if (removeMsg & PM_REMOVE) queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    // No character messages are made here; key messages count as translated.
    if (msg == nullptr) return FALSE;
    return msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // The window may have been destroyed between taking the message and dispatching it; the
    // message is then dropped.
    if (msg == nullptr || !IsLiveWindow(msg->hwnd)) return 0;
    return SendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
    PumpEvents();
    // Tests the queue, not SDL: an event that makes no message, such as a mouse move, doesn't end
    // the wait.
    while (queue.empty()) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return FALSE;  // nothing could ever arrive
        // A successful wait takes the event out of SDL's queue, so it must be translated here or
        // it would be lost.
        SDL_Event e;
        // Woken now and then, so that a display guard that ended is replaced while we wait.
        if (SDL_WaitEventTimeout(&e, kGuardLookMs)) Translate(e);
        KeepDisplayGuard();
        PumpEvents();
    }
    return TRUE;
}

BOOL PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and posts to the thread itself; a WM_QUIT posted so passes every
    // filter.
    if (wnd != nullptr && !IsLiveWindow(wnd)) return FALSE;
    Queue(wnd, message, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProcA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // The low four bits are masked off because Windows keeps them for its own use: 0xF063
            // still counts as SC_CLOSE.
            switch (wParam & 0xFFF0u) {
                case SC_CLOSE:
                    // Sent, not posted, so the procedure decides at once; the window survives if
                    // it handles WM_CLOSE without the default.
                    SendToWindow(wnd, WM_CLOSE, 0, 0);
                    break;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    saverAllowed = true;
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Goes through the procedure as a system command, so a program that intercepts
            // SC_CLOSE catches Alt+F4 as well.
            if (wParam == VK_F4 && (lParam & kAltContext)) SendToWindow(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(wnd);
            return 0;
        default:
            return 0;
    }
}
