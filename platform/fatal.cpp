#include "platform/fatal.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>


std::string InOutErrorText(int code) {
    switch (code) {
        case 2: return "File not found";
        // The Linux file layer sets 3 when a folder on the path is missing, so that case reads
        // differently from a missing file.
        case 3: return "Invalid filename";
        case 4: return "Too many open files";
        case 5: return "File access denied";
        case 100: return "Read beyond end of file";
        case 101: return "Disk full";
        case 106: return "Invalid numeric input";
        default: return "I/O error " + std::to_string(code);
    }
}

std::string ProgramFileName() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the path was cut, so its last part can't be relied
    // on.
    if (length == 0 || length >= sizeof path) return "?";
    std::string full(path, length);
    size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

std::string FatalReportText(const std::string& kind, const std::string& module, const void* address,
                            const std::string& message) {
    char where[32];
    std::snprintf(where, sizeof where, "%08" PRIXPTR, reinterpret_cast<uintptr_t>(address));
    // An empty message also gets the dot, so back() is never called on an empty string.
    std::string ending = !message.empty() && message.back() == '.' ? "" : ".";
    return "Exception " + kind + " in module " + module + " at " + where + ".\n" + message + ending;
}

namespace {

BOOL CALLBACK HideWindow(HWND wnd, LPARAM hidden) {
    ShowWindow(wnd, SW_HIDE);
    ++*reinterpret_cast<int*>(hidden);
    return TRUE;
}

bool SameMode(const DEVMODEA& a, const DEVMODEA& b) {
    return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight && a.dmBitsPerPel == b.dmBitsPerPel &&
           a.dmDisplayFrequency == b.dmDisplayFrequency;
}

// The display's own mode back, when the program's is in force: no mode set anew otherwise.
void PutDisplayModeBack() {
    DEVMODEA now = {}, own = {};
    now.dmSize = own.dmSize = sizeof(DEVMODEA);
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now) &&
        EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &own) && SameMode(now, own))
        return;
    ChangeDisplaySettingsA(nullptr, 0);
}

}  // namespace

int ShowFatalBox(const char* text, const char* caption, UINT type) {
    int hidden = 0;
    EnumThreadWindows(GetCurrentThreadId(), HideWindow, reinterpret_cast<LPARAM>(&hidden));
    // The program changes the mode and hides the cursor only while it has a window (and puts
    // both back when an opening fails): without one there is nothing to undo.
    if (hidden > 0) {
        PutDisplayModeBack();
        // The cursor's display count back to shown, however often it was hidden.
        for (int i = 0; i < 256 && ShowCursor(TRUE) < 0; ++i) {
        }
    }
    return MessageBoxA(nullptr, text, caption, type);
}

void EndAfterLoadError() {
#ifdef KELDORIN_FATAL_THROWS
    throw TLoadErrorEnd{};
#else
    // exit does not unwind the stack: locals of the calling readers are not destroyed, whereas the
    // throw above destroys them on its way to a handler.
    std::exit(1);
#endif
}

void RaiseFatal(const std::string& kind, const std::string& message) {
    // The return address into RaiseFatal's caller: the conversion or the reader's check
    // that gave up (StrToInt, StrToFloat, Malformed), not the reader's own call of it.
    const void* address = __builtin_extract_return_addr(__builtin_return_address(0));
    std::string text = FatalReportText(kind, ProgramFileName(), address, message);
    ShowFatalBox(text.c_str(), "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    EndAfterLoadError();
}
