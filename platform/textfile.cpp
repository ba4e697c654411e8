#include "platform/textfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// The first LF from p on (or end), and whether a CR comes before it: sixteen bytes a step
// where the processor has SSE2 (the Windows build asks for it too), byte by byte elsewhere.
const char* FindLineEnd(const char* p, const char* end, bool& cr) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), carriageReturn = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriageReturn)));
        if (lfs != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(lfs));
            cr = cr || (crs & ((1u << at) - 1)) != 0;
            return p + at;
        }
        cr = cr || crs != 0;
        p += 16;
    }
#endif
    for (; p != end && *p != '\n'; ++p) cr = cr || *p == '\r';
    return p;
}

size_t CountLineFeeds(const char* p, const char* end) {
    size_t count = 0;
#if defined(__SSE2__)
    // Sixteen byte counters, one a lane, each counting up to 255 blocks before they are summed.
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const ptrdiff_t blocks = std::min<ptrdiff_t>((end - p) / 16, 255);
        __m128i counters = zero;
        for (ptrdiff_t i = 0; i < blocks; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lf));  // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; p != end; ++p) count += *p == '\n';
    return count;
}

// Reads into file.data from file.size on, growing the buffer only when it fills: sized by the
// file's own size up front, a file that stays as it is costs its size once; one whose size
// is unknown or grows while read doubles the buffer, so it costs at most three times.
int ReadWhole(TTextFile& file, HANDLE handle, size_t& capacity) {
    for (;;) {
        if (file.size == capacity) {
            const size_t grown = std::max<size_t>(capacity * 2, size_t(1) << 16);
            std::unique_ptr<char[]> larger(new char[grown]);
            if (file.size > 0) std::memcpy(larger.get(), file.data.get(), file.size);
            file.data = std::move(larger);
            capacity = grown;
        }
        const DWORD want = static_cast<DWORD>(std::min<size_t>(capacity - file.size, size_t(1) << 30));
        DWORD got = 0;
        if (!ReadFile(handle, file.data.get() + file.size, want, &got, nullptr)) {
            int code = static_cast<int>(GetLastError());
            return code != 0 ? code : 5;
        }
        if (got == 0) return 0;
        file.size += got;
    }
}

}  // namespace

int TextOpen(TTextFile& file, const std::string& path) {
    TextClose(file);
    file.lineNumber = 0;
    file.carriageReturns = false;
    file.lineCount = 0;
    file.linesCounted = false;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    // The slack past the size, so that the read that finds the end finds it in place and the
    // slack is there without a copy.
    DWORD high = 0;
    const DWORD low = GetFileSize(handle, &high);
    const uint64_t known = low == INVALID_FILE_SIZE ? 0 : (uint64_t(high) << 32 | low);
    size_t capacity = known < (size_t(1) << 30) ? static_cast<size_t>(known) + kTextSlack : size_t(1) << 16;
    file.data.reset(new char[capacity]);
    int code = ReadWhole(file, handle, capacity);
    CloseHandle(handle);
    if (code != 0) {
        TextClose(file);
        return code;
    }
    if (capacity - file.size < kTextSlack) {
        std::unique_ptr<char[]> larger(new char[file.size + kTextSlack]);
        std::memcpy(larger.get(), file.data.get(), file.size);
        file.data = std::move(larger);
    }
    std::memset(file.data.get() + file.size, 0, kTextSlack);
    // Ctrl+Z marks the end of the data for old DOS editors; what follows it is not text.
    if (const void* eof = std::memchr(file.data.get(), '\x1a', file.size))
        file.size = static_cast<size_t>(static_cast<const char*>(eof) - file.data.get());
    file.carriageReturns = std::memchr(file.data.get(), '\r', file.size) != nullptr;
    return 0;
}

bool TextEof(const TTextFile& file) { return file.pos >= file.size; }

std::string_view TextNextLineCarefully(TTextFile& file, std::string& scratch) {
    ++file.lineNumber;
    if (file.pos >= file.size) return {};
    const char* const start = file.data.get() + file.pos;
    const char* const end = file.data.get() + file.size;
    bool cr = false;
    const char* p = FindLineEnd(start, end, cr);
    size_t length = static_cast<size_t>(p - start);
    file.pos += p != end ? length + 1 : length;
    // A CR ends nothing by itself: the one before LF belongs to the line end, a lone one is dropped.
    if (!cr) return std::string_view(start, length);
    if (start[length - 1] == '\r') --length;
    if (std::memchr(start, '\r', length) == nullptr) return std::string_view(start, length);
    scratch.clear();
    for (size_t i = 0; i < length; ++i)
        if (start[i] != '\r') scratch += start[i];
    return scratch;
}

void TextReadLine(TTextFile& file, std::string& line) {
    std::string_view view = TextNextLine(file, line);
    if (view.data() != line.data()) line.assign(view);
}

std::string TextReadLine(TTextFile& file) {
    std::string line;
    TextReadLine(file, line);
    return line;
}

size_t TextLineCount(const TTextFile& file) {
    if (!file.linesCounted) {
        const char* const data = file.data.get();
        file.lineCount = CountLineFeeds(data, data + file.size) + (file.size > 0 && data[file.size - 1] != '\n');
        file.linesCounted = true;
    }
    return file.lineCount;
}

size_t TextLinesLeft(const TTextFile& file) {
    const size_t lines = TextLineCount(file);
    return file.lineNumber < lines ? lines - file.lineNumber : 0;
}

size_t TextBytesLeft(const TTextFile& file) { return file.pos < file.size ? file.size - file.pos : 0; }

void TextClose(TTextFile& file) {
    file.data.reset();
    file.size = 0;
    file.pos = 0;
    file.carriageReturns = false;
    file.lineCount = 0;
    file.linesCounted = true;
}

void TrimInPlace(std::string& line) {
    size_t first = 0, last = line.size();
    while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
    if (last < line.size()) line.erase(last);
    if (first > 0) line.erase(0, first);
}

std::string Trim(const std::string& line) { return std::string(TrimView(line)); }
