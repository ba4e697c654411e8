/*
 * Checks the Windows file and module calls against real files, a named pipe and the running
 * program. Files are opened through one helper, read or measured through the handle it gives, and
 * closed by the test. Failures are judged by the returned value together with GetLastError, which
 * is read right after the failing call because the code is shared state that later calls may
 * change.
 */
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// OPEN_EXISTING means a missing file is an error and is not created. Failure gives
// INVALID_HANDLE_VALUE, which is not null, so callers must compare with that.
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
    // Starts at a value no read here can give, so a count left unwritten would show.
    DWORD got = 99;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Of the 10 bytes 4 are gone, so a request for 8 gets the last 6.
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 6u);  // the end of the file is no error
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Success with a count of 0 is how a caller learns that the file is used up.
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

// A plain file ends where read() first falls short; a pipe may fall short whenever its writer
// pauses, and the request is still filled from what comes later, as Windows fills it.
TEST(WinBaseTest, APipeFillsTheRequestAcrossPausesOfItsWriter) {
    const std::string path = FreshDir() + "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe waits until its other end is opened too, so the writer needs a thread of its
    // own.
    std::thread writer([&path] {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) return;
        std::fputs("abc", out);
        // Pushes "abc" into the pipe before the pause; left in the stream's buffer, all eight
        // bytes would come together and the pause would test nothing.
        std::fflush(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fputs("defgh", out);
        std::fclose(out);
    });
    HANDLE file = OpenForReading(path);
    char buffer[16] = {};
    DWORD got = 0;
    // EXPECT and not ASSERT, because an early return would destroy the thread unjoined, which ends
    // the program.
    EXPECT_TRUE(ReadFile(file, buffer, 6, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "abcdef");
    // Two of the eight bytes are left, and the closed writer ends the request short of 16.
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "gh") << "the writer's end is the pipe's end";
    writer.join();
    CloseHandle(file);
}

TEST(WinBaseTest, FileSizeInTwoHalves) {
    const std::string dir = FreshDir();
    for (size_t size : {size_t(0), size_t(1), size_t(70001)}) {
        const std::string path = dir + "sized.bin";
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        HANDLE file = OpenForReading(path);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD high = 99;
        EXPECT_EQ(GetFileSize(file, &high), size);
        EXPECT_EQ(high, 0u);
        char byte;
        DWORD got = 0;
        ReadFile(file, &byte, 1, &got, nullptr);
        EXPECT_EQ(GetFileSize(file, nullptr), size) << "reading does not change the size";
        CloseHandle(file);
    }
    // A bad handle is told from a real size by INVALID_FILE_SIZE and the error code 6.
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), 6u);
}

TEST(WinBaseTest, OpenFailuresSetWindowsCodes) {
    std::string dir = FreshDir();
    struct Case {
        std::string path;
        DWORD code;
    };
    // The empty path is reported as a missing folder, 3, not as a missing file, 2.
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
    // The returned length leaves out the closing NUL, hence the match with strlen.
    DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(name), length);
    std::string full(name);
    // Ties the test to the name its program is built under; renaming the target means changing
    // this string.
    EXPECT_EQ(full.substr(full.find_last_of('/') + 1), "platform_winbase_test");
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), name, sizeof name), length);
}

TEST(WinBaseTest, ModuleFileNameTooLongIsCutAndTerminated) {
    char name[6];
    // Filled first, so that a NUL found in it was put there by the call.
    std::memset(name, 'x', sizeof name);
    // A cut name returns the full buffer size, 6, while the text holds 5 characters and the NUL.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), 6u);
    EXPECT_EQ(std::strlen(name), 5u);
}

TEST(WinBaseTest, ModuleHandleOfTheProgramOnly) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
}

}  // namespace
