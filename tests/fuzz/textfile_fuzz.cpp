// The line reader on any bytes. The lines must be the file's bytes before the first byte 26,
// split at LF, with every CR dropped (CR LF ends a line as LF does; a lone CR is dropped), a
// last line without LF counted; past the end every read gives "" and the line number still
// counts up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/lines.h"
#include "platform/textfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<std::string> ExpectedLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < size && data[i] != 26; ++i) {
        open = true;
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (data[i] != '\r') {
            line += static_cast<char>(data[i]);
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzFile("input.txt", data, size);
    TTextFile file;
    Expect(TextOpen(file, path) == 0, "an existing file opens");
    const std::vector<std::string> expected = ExpectedLines(data, size);
    Expect(TextLineCount(file) == expected.size(), "TextLineCount is the number of lines");
    std::string line = "stale";
    for (size_t n = 0; n < expected.size(); ++n) {
        Expect(TextLinesLeft(file) == expected.size() - n, "TextLinesLeft counts the lines not yet read");
        Expect(!TextEof(file), "the data is not used up while lines are left");
        TextReadLine(file, line);
        Expect(line == expected[n], "a line is the file's bytes up to its end, CRs dropped");
        Expect(file.lineNumber == n + 1, "lineNumber is the number of the line read last");
    }
    Expect(TextEof(file), "the data is used up after the last line");
    Expect(TextLinesLeft(file) == 0, "no line is left after the last");
    for (size_t n = 1; n <= 2; ++n) {
        Expect(TextReadLine(file).empty(), "a read past the end gives an empty line");
        Expect(file.lineNumber == expected.size() + n, "the line number counts on past the end");
    }
    // Skipping to the lines that may start a keyword meets, at the same numbers, exactly the
    // lines whose first byte above 32 is an initial; the initials come from the input itself.
    const std::string initials(reinterpret_cast<const char*>(data), std::min<size_t>(size, 3));
    Expect(TextOpen(file, path) == 0, "an existing file opens again");
    size_t next = 0;
    for (;;) {
        SkipLinesNotStartingWith(file, initials);
        while (next < expected.size()) {
            const std::string_view trimmed = TrimView(expected[next]);
            if (!trimmed.empty() && initials.find(trimmed[0]) != std::string::npos) break;
            ++next;
        }
        Expect(file.lineNumber == next, "skipping counts every line it passes over");
        if (TextEof(file)) break;
        Expect(next < expected.size(), "skipping stops only at a line");
        TextReadLine(file, line);
        Expect(line == expected[next], "skipping stops at the next line that starts with an initial");
        ++next;
    }
    Expect(next == expected.size(), "skipping goes over every line");
    TextClose(file);
    return 0;
}
