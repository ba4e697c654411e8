// Files and the module name of the Windows kernel services, on POSIX calls.
#include "platform/linux/winbase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/textfile.h"

namespace {

// Windows error codes the program's callers tell apart.
const DWORD kFileNotFound = 2;
const DWORD kPathNotFound = 3;
const DWORD kTooManyOpenFiles = 4;
const DWORD kAccessDenied = 5;
const DWORD kInvalidHandle = 6;
const DWORD kNotEnoughMemory = 8;
const DWORD kGenFailure = 31;
const DWORD kInvalidParameter = 87;
const DWORD kIoDevice = 1117;

struct TFileRecord {
    int fd;
};

DWORD lastError = 0;
char programModule;  // its address is the program's module handle

// A missing folder on the way is "path not found" on Windows, a missing file "file not found".
DWORD NotFoundCode(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return kFileNotFound;
    struct stat info;
    std::string folder = path.substr(0, slash);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? kFileNotFound : kPathNotFound;
}

DWORD CodeOfErrno(int error, const std::string& path) {
    switch (error) {
        case ENOENT: return NotFoundCode(path);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kPathNotFound;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR: return kAccessDenied;
        case ENOMEM: return kNotEnoughMemory;
        case EIO: return kIoDevice;
        default: return kGenFailure;
    }
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    // Only what the program asks for: an existing file opened for reading.
    if (fileName == nullptr || !(access & GENERIC_READ) || disposition != OPEN_EXISTING) {
        lastError = kInvalidParameter;
        return INVALID_HANDLE_VALUE;
    }
    std::string path = NativePath(fileName);
    if (path.empty()) {
        lastError = kPathNotFound;
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        lastError = CodeOfErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    // Windows refuses to open a folder as a file.
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        lastError = kAccessDenied;
        return INVALID_HANDLE_VALUE;
    }
    lastError = 0;
    return new TFileRecord{fd};
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    struct stat info;
    if (file == nullptr || file == INVALID_HANDLE_VALUE || fstat(static_cast<TFileRecord*>(file)->fd, &info) != 0) {
        lastError = kInvalidHandle;
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    lastError = 0;
    return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, LPDWORD bytesRead, void*) {
    if (bytesRead) *bytesRead = 0;
    if (file == nullptr || file == INVALID_HANDLE_VALUE) {
        lastError = kInvalidHandle;
        return FALSE;
    }
    const TFileRecord& record = *static_cast<TFileRecord*>(file);
    // Windows fills the whole request unless the file ends first. read() may stop short of it
    // on any file (a pipe between its writer's writes, a network or FUSE file system, the
    // kernel's own files a page at a time), so only a read that gives nothing is the end.
    DWORD total = 0;
    while (total < bytesToRead) {
        const DWORD want = bytesToRead - total;
        ssize_t got = read(record.fd, static_cast<char*>(buffer) + total, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            lastError = CodeOfErrno(errno, "");
            if (bytesRead) *bytesRead = total;
            return FALSE;
        }
        if (got == 0) break;
        total += static_cast<DWORD>(got);
    }
    if (bytesRead) *bytesRead = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    if (object == nullptr || object == INVALID_HANDLE_VALUE) {
        lastError = kInvalidHandle;
        return FALSE;
    }
    auto* record = static_cast<TFileRecord*>(object);
    close(record->fd);
    delete record;
    return TRUE;
}

DWORD GetLastError() { return lastError; }

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (size == 0 || fileName == nullptr) {
        lastError = kInvalidParameter;
        return 0;
    }
    if (module != nullptr && module != reinterpret_cast<HMODULE>(&programModule)) {
        lastError = kInvalidHandle;
        return 0;
    }
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) {
        lastError = kGenFailure;
        return 0;
    }
    // Like Windows: a name that does not fit is cut to size - 1 characters, and size is returned.
    DWORD copied = static_cast<DWORD>(length) < size ? static_cast<DWORD>(length) : size - 1;
    std::memcpy(fileName, path, copied);
    fileName[copied] = '\0';
    if (static_cast<DWORD>(length) >= size) {
        lastError = 122;  // ERROR_INSUFFICIENT_BUFFER
        return size;
    }
    return copied;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) {
        lastError = 126;  // ERROR_MOD_NOT_FOUND: the program is the only module there is
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&programModule);
}
