// The Windows tests' message box: it writes "Caption: text" to standard error and answers at
// once with 0, as the Linux layer's box does without a display, so that the tests of every
// refusal and every fatal box run under Wine as they run on Linux, and a box no test expects
// ends in a failure instead of waiting for a user.
//
// Every test program links this file. Before main it points the program's own import of
// user32's MessageBoxA at the box below: the program's code, the libraries under test
// included, calls MessageBoxA through that one import slot.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int WINAPI AnsweringMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error", text != nullptr ? text : "");
    std::fflush(stderr);
    return 0;
}

// The import slot of user32's MessageBoxA in this program, or null when it imports none.
ULONG_PTR* MessageBoxSlot() {
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "user32.dll") != 0) continue;
        // The names stand in the lookup table; the addresses in use in the slots beside them.
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "MessageBoxA") == 0)
                return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

struct TAnsweringBox {
    TAnsweringBox() {
        ULONG_PTR* slot = MessageBoxSlot();
        if (slot == nullptr) return;
        DWORD was = 0;
        if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) return;
        *slot = reinterpret_cast<ULONG_PTR>(&AnsweringMessageBoxA);
        VirtualProtect(slot, sizeof *slot, was, &was);
    }
};

const TAnsweringBox answeringBox;

}  // namespace
