/*
 * Single files are written under a temporary name and renamed into place; groups of files are
 * gathered in a temporary folder first. A PNG is encoded in memory and then takes the same
 * whole-file write as text. For a group, StageFolder comes first and the files go under the path
 * it returns; CommitFolder or DropFolder then ends it, and both remove the stage.
 */
#include "tools/offscreen/picturefile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    const std::string partial = path + ".partial";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // fwrite may report success for bytes still in the buffer; fclose flushes them, and its
    // result is the one a full disk shows in.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = ok ? 0 : errno;
    // fclose runs even after a short write, so the handle is released either way. The write's
    // errno is saved before it, since fclose may overwrite it, and the first error is the one
    // reported.
    if (std::fclose(f) != 0 && ok) ok = false, err = errno;
    if (ok && std::rename(partial.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(err));
        std::remove(partial.c_str());
    }
    return ok;
}

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) || png.empty()) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteWholeFile(path, png);
}

bool WriteTextFile(const std::string& path, const std::string& text) { return WriteWholeFile(path, text); }

std::string StageFolder(const std::string& out) {
    fs::path target = fs::path(out).lexically_normal();
    // "shots/" normalises to a path whose last part is empty; its parent is "shots", so the stage
    // becomes shots.partial-123 beside the folder, not a name inside it.
    if (target.filename().empty()) target = target.parent_path();
    const fs::path stage = target.string() + ".partial-" + std::to_string(getpid());
    std::error_code ec;
    fs::remove_all(stage, ec);
    // This returns false for a folder that already exists, so a leftover of the same name has to
    // be removed first.
    if (!fs::create_directories(stage, ec)) {
        std::fprintf(stderr, "cannot make %s: %s\n", stage.string().c_str(), ec.message().c_str());
        return "";
    }
    return stage.string();
}

bool CommitFolder(const std::string& stage, const std::string& out) {
    std::error_code ec;
    if (!fs::exists(out, ec)) {
        fs::rename(stage, out, ec);
        if (!ec) return true;
    }
    fs::create_directories(out, ec);
    // create_directories also returns false when the folder was already there, so this test
    // decides instead.
    bool ok = fs::is_directory(out, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(stage, ec)) {
        if (!ok) break;
        fs::rename(e.path(), fs::path(out) / e.path().filename(), ec);
        if (ec) {
            std::fprintf(stderr, "cannot move %s into %s: %s\n", e.path().string().c_str(), out.c_str(),
                         ec.message().c_str());
            ok = false;
        }
    }
    DropFolder(stage);
    return ok;
}

void DropFolder(const std::string& stage) {
    std::error_code ec;
    if (!stage.empty()) fs::remove_all(stage, ec);
}
