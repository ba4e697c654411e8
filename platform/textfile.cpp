#include "platform/textfile.h"

#include <algorithm>
#include <cstring>

#include "platform/winapi.h"

std::string NativePath(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
#endif
}

int TextOpen(TTextFile& file, const std::string& path) {
    file.data.clear();
    file.pos = 0;
    file.lineNumber = 0;
    file.lineCount = 0;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    // Plain sequential reads work on anything, so the size is not asked for: the data comes
    // in chunks that grow with what has arrived, kept apart and joined once at the end, so
    // that a file never costs more than twice its size while it is read.
    std::vector<std::vector<char>> chunks;
    size_t total = 0;
    for (size_t chunk = size_t(1) << 16;; chunk = std::min(std::max(chunk, total), size_t(1) << 26)) {
        std::vector<char> piece(chunk);
        size_t filled = 0;
        while (filled < chunk) {
            DWORD got = 0;
            if (!ReadFile(handle, piece.data() + filled, static_cast<DWORD>(chunk - filled), &got, nullptr)) {
                int code = static_cast<int>(GetLastError());
                CloseHandle(handle);
                return code != 0 ? code : 5;
            }
            if (got == 0) break;
            filled += got;
        }
        piece.resize(filled);
        piece.shrink_to_fit();
        total += filled;
        bool last = filled < chunk;
        if (filled > 0) chunks.push_back(std::move(piece));
        if (last) break;
    }
    if (chunks.size() == 1) {
        file.data.swap(chunks[0]);
    } else {
        file.data.reserve(total);
        for (std::vector<char>& piece : chunks) {
            file.data.insert(file.data.end(), piece.begin(), piece.end());
            std::vector<char>().swap(piece);
        }
    }
    CloseHandle(handle);
    // Ctrl+Z marks the end of the data for old DOS editors; what follows it is not text.
    auto eof = std::find(file.data.begin(), file.data.end(), '\x1a');
    file.data.erase(eof, file.data.end());
    file.lineCount = static_cast<size_t>(std::count(file.data.begin(), file.data.end(), '\n'));
    if (!file.data.empty() && file.data.back() != '\n') ++file.lineCount;
    return 0;
}

bool TextEof(const TTextFile& file) { return file.pos >= file.data.size(); }

void TextReadLine(TTextFile& file, std::string& line) {
    ++file.lineNumber;
    line.clear();
    size_t size = file.data.size();
    if (file.pos >= size) return;
    const char* start = file.data.data() + file.pos;
    const void* lf = std::memchr(start, '\n', size - file.pos);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - file.data.data()) : size;
    line.assign(start, end - file.pos);
    file.pos = lf ? end + 1 : end;
    // A CR ends nothing by itself: the one before LF belongs to the line end, a lone one is dropped.
    if (line.find('\r') != std::string::npos) line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
}

std::string TextReadLine(TTextFile& file) {
    std::string line;
    TextReadLine(file, line);
    return line;
}

size_t TextLinesLeft(const TTextFile& file) {
    return file.lineNumber < file.lineCount ? file.lineCount - file.lineNumber : 0;
}

size_t TextBytesLeft(const TTextFile& file) { return file.pos < file.data.size() ? file.data.size() - file.pos : 0; }

void TextClose(TTextFile& file) {
    file.data.clear();
    file.data.shrink_to_fit();
    file.pos = 0;
}

void TrimInPlace(std::string& line) {
    size_t first = 0, last = line.size();
    while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
    if (last < line.size()) line.erase(last);
    if (first > 0) line.erase(0, first);
}

std::string Trim(const std::string& line) {
    std::string trimmed = line;
    TrimInPlace(trimmed);
    return trimmed;
}
