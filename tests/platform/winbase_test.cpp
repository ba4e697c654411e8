/*
 * Checks the Windows calls for files, error codes and module names on a POSIX system. The reading
 * tests prepare a file, a named pipe or a process's memory map by other means, open it through
 * OpenForReading and compare what ReadFile delivers with the known bytes. ReadFile has to go on
 * over short reads until the request is full or the data ends, and at the end it succeeds with 0
 * bytes. Failed calls are judged by their return value and then by GetLastError.
 */
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include <stdlib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens existing files only and gives INVALID_HANDLE_VALUE on failure. The caller closes the
// handle.
HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(WinBaseTest, SequentialReadsThenAShortOneAtTheEnd) {
    std::string path = FreshDir() + "data.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD got = 99;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 6u);  // the end of the file is no error
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Success with 0 bytes is how a caller tells the end of the file from an error.
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

// A pipe may fall short whenever its writer pauses, and the request is still filled from what
// comes later, as Windows fills it.
TEST(WinBaseTest, APipeFillsTheRequestAcrossPausesOfItsWriter) {
    const std::string path = FreshDir() + "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a named pipe blocks until the other end is opened too, so the writer needs a thread
    // of its own.
    std::thread writer([&path] {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) return;
        std::fputs("abc", out);
        // Without the flush the stream would hold abc back until it is closed, and the reader
        // would never meet the pause.
        std::fflush(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fputs("defgh", out);
        std::fclose(out);
    });
    HANDLE file = OpenForReading(path);
    char buffer[16] = {};
    DWORD got = 0;
    // Three bytes come from before the pause and three from after it; gh stays in the pipe for the
    // next request.
    EXPECT_TRUE(ReadFile(file, buffer, 6, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "abcdef");
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "gh") << "the writer's end is the pipe's end";
    // A std::thread that is destroyed before it is joined ends the program.
    writer.join();
    CloseHandle(file);
}

// A plain file that read() serves in pieces, as network and FUSE file systems may: the
// kernel's own files come a page at a time. A child's memory map, made long by pages of
// alternating protection and left as it is while the child waits, is read whole by one
// request and equals what read() gives up to its end.
TEST(WinBaseTest, APlainFileServedInPiecesFillsTheRequest) {
    // The child writes to ready once its mappings stand, and it waits on hold until the test lets
    // it go.
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // If the child kept its own copy of this write end, its read of hold[0] would not end when
        // the parent closes the other copy.
        close(hold[1]);
        const long page = sysconf(_SC_PAGESIZE);
        const int pages = 400;
        char* area = static_cast<char*>(mmap(nullptr, page * pages, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Neighbouring pages with different protection cannot share one mapping, so 400 pages give
        // about 400 entries, more text than one read returns.
        for (int i = 0; area != MAP_FAILED && i < pages; i += 2) mprotect(area + i * page, page, PROT_READ);
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        (void)!read(hold[0], &byte, 1);  // until the test is done
        // _exit leaves without running the exit handlers or flushing the buffers that the child
        // inherited from the test program.
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char byte = 0;
    // Waits until the child's mappings are complete, so that the map no longer changes between the
    // two readings.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const std::string path = "/proc/" + std::to_string(child) + "/maps";
    std::string whole;
    {
        const int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // With room for 1 MiB, a short first read comes from the source and not from the size of
        // the buffer.
        std::vector<char> chunk(1 << 20);
        ssize_t first = read(fd, chunk.data(), chunk.size());
        ASSERT_GT(first, 0);
        whole.assign(chunk.data(), static_cast<size_t>(first));
        for (ssize_t got; (got = read(fd, chunk.data(), chunk.size())) > 0;) whole.append(chunk.data(), got);
        close(fd);
        // Otherwise the file came in one piece and the test would prove nothing.
        ASSERT_LT(static_cast<size_t>(first), whole.size()) << "the source must serve its content in pieces";
    }
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The spare 4096 bytes let the second request ask for more than the whole file holds.
    std::vector<char> buffer(whole.size() + 4096);
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer.data(), static_cast<DWORD>(whole.size()), &got, nullptr));
    EXPECT_EQ(got, whole.size());
    EXPECT_TRUE(std::string(buffer.data(), got) == whole);
    EXPECT_TRUE(ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr));
    EXPECT_EQ(got, 0u) << "the end comes after the last piece";
    CloseHandle(file);

    // Closing the last write end finishes the child's read; it then exits and is collected below.
    close(hold[1]);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(WinBaseTest, FileSizeInTwoHalves) {
    const std::string dir = FreshDir();
    // 70001 needs more than 16 bits, and 0 is a valid size rather than a failure.
    for (size_t size : {size_t(0), size_t(1), size_t(70001)}) {
        const std::string path = dir + "sized.bin";
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        HANDLE file = OpenForReading(path);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // The 99 shows that the upper half is written even when it is 0.
        DWORD high = 99;
        EXPECT_EQ(GetFileSize(file, &high), size);
        EXPECT_EQ(high, 0u);
        char byte;
        DWORD got = 0;
        ReadFile(file, &byte, 1, &got, nullptr);
        EXPECT_EQ(GetFileSize(file, nullptr), size) << "reading does not change the size";
        CloseHandle(file);
    }
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    // Code 6 is the Windows error for an invalid handle.
    EXPECT_EQ(GetLastError(), 6u);
}

TEST(WinBaseTest, OpenFailuresSetWindowsCodes) {
    std::string dir = FreshDir();
    struct Case {
        std::string path;
        DWORD code;
    };
    // A folder gives 5, access denied. An empty path counts as a missing folder, 3, and not as a
    // missing file, 2.
    const Case cases[] = {
        {dir + "missing.bmp", 2},
        {dir + "nofolder/missing.bmp", 3},
        {dir, 5},
        {"", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenForReading(c.path), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.code) << c.path;
    }
}

TEST(WinBaseTest, BackslashesAreFolderSeparators) {
    std::string dir = FreshDir();
    std::ofstream(dir + "t.bmp", std::ios::binary) << "x";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    HANDLE file = OpenForReading(".\\t.bmp");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

TEST(WinBaseTest, ModuleFileNameIsThisProgram) {
    char name[4096];
    DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(name), length);
    std::string full(name);
    // The name is that of the test's executable, so renaming the build target means changing it
    // here.
    EXPECT_EQ(full.substr(full.find_last_of('/') + 1), "platform_winbase_test");
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), name, sizeof name), length);
}

TEST(WinBaseTest, ModuleFileNameTooLongIsCutAndTerminated) {
    char name[6];
    // Filled with x, so the terminating NUL found below must have been written by the call.
    std::memset(name, 'x', sizeof name);
    // A cut name returns the full buffer size, 6, although only five characters and the NUL fit. A
    // result equal to the size is thus the sign of a cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), 6u);
    EXPECT_EQ(std::strlen(name), 5u);
}

TEST(WinBaseTest, ModuleHandleOfTheProgramOnly) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
}

}  // namespace
