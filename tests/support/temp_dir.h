// temp_dir: empty folders for tests, under the system's temporary folder (TMPDIR where it is
// set), the one way the C++ tests make them.
//
// FreshDir gives the running test an empty folder of its own, with a trailing '/'. The name
// follows from the test program and the test's name, so that a death test's child, which
// runs the test body again in a new process, finds the same folder; the folder goes when the
// test ends in the parent (a child never gets that far).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

inline std::filesystem::path TestTempRoot() {
#ifdef _WIN32
    const size_t binary = 0;
#else
    const size_t binary = std::hash<std::string>()(std::filesystem::read_symlink("/proc/self/exe").string());
#endif
    return std::filesystem::temp_directory_path() / ("kd_test_" + std::to_string(binary));
}

inline std::filesystem::path TestTempDir(const ::testing::TestInfo& test) {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name)
        if (c == '/') c = '_';
    return TestTempRoot() / name;
}

// Each test's folder goes when the test ends, and the root with the last of them. ctest runs
// the tests of one program side by side, each in its own process, so nothing removes what
// another test may still be using.
struct TTempDirCleanup : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::error_code ignored;
        std::filesystem::remove_all(TestTempDir(test), ignored);
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        std::error_code ignored;
        std::filesystem::remove(TestTempRoot(), ignored);  // only when empty
    }
};

// Registered once per program, before main runs the tests.
inline const bool tempDirCleanup = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTempDirCleanup);
    return true;
}();

inline std::string FreshDir() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = test != nullptr ? TestTempDir(*test) : TestTempRoot() / "outside";
    std::filesystem::remove_all(dir);
    // Another test program of this root may remove it, empty, between the making of the
    // root and of the folder: then the root is made again.
    std::error_code error;
    for (int attempt = 0; attempt < 100 && !std::filesystem::is_directory(dir); ++attempt)
        std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir)) throw std::filesystem::filesystem_error("cannot make", dir, error);
    return dir.string() + "/";
}

// A folder of its own for as long as the record lives, for what is not one test's: a suite's
// set-up, or a helper that may run more than once in a test. path is empty when no folder
// could be made. The folder goes, with all it holds, when the record does.
struct TTempDir {
    std::string path;
    TTempDir() {
        std::random_device seed;
        std::error_code error;
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            const std::filesystem::path dir =
                std::filesystem::temp_directory_path(error) / ("keldorin-test." + std::to_string(seed()));
            if (!error && std::filesystem::create_directory(dir, error)) path = dir.string();
        }
    }
    ~TTempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
};
