/*
 * Builds the complete output in a staging folder beside the target and puts it in place with a
 * single rename. PlanOutput must come first: it settles the target's real path and the staging
 * name. WriteOutput then fills the staging folder, links in what the old folder holds besides, and
 * swaps the two. Until that swap the old folder keeps its contents, and a failure removes the
 * staging folder again.
 */
#include "tools/import/outfolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include "tools/assetgen/bmpwriter.h"
#include "tools/assetgen/nftwriter.h"
#include "tools/import/modelcheck.h"

namespace fs = std::filesystem;

namespace {

std::string Why(const std::error_code& ec) { return ec ? ": " + ec.message() : ""; }

// Callers may pass error itself as what; assigning it to itself leaves the text as it was.
bool Fail(const fs::path& staging, const std::string& what, std::string& error) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    error = what;
    return false;
}

// The old folder's entries the new output does not replace, carried over by hard link so
// that the swap loses none of the user's files.
bool CarryOver(const fs::path& dir, const fs::path& staging, std::string& error) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        error = "cannot read the folder " + dir.string() + Why(ec);
        return false;
    }
    for (; it != end; it.increment(ec)) {
        const fs::path to = staging / it->path().filename();
        // Names the new output already has are left alone, so the new file wins over the old one.
        // The link itself is looked at, so a dangling one counts as present.
        if (fs::exists(fs::symlink_status(to, ec))) continue;
        // Hard links work only within one file system, one reason for the staging folder to sit
        // beside the target.
        fs::copy(it->path(), to,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            error = "cannot keep " + it->path().string() + " in the new output" + Why(ec);
            return false;
        }
    }
    // A failed increment also makes the iterator equal to end, so ec tells a broken listing from a
    // finished one.
    if (ec) {
        error = "cannot read the folder " + dir.string() + Why(ec);
        return false;
    }
    return true;
}

bool SwapIntoPlace(const fs::path& staging, const fs::path& dir, bool hadOld, std::string& error) {
    if (!hadOld) {
        if (std::rename(staging.c_str(), dir.c_str()) == 0) return true;
        error = "cannot move the new output into place as " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    // The exchange swaps the two names in one step, so dir exists throughout. Afterwards the
    // staging path holds the old output, which is what gets removed below; failing at that is only
    // a warning, as the new output is in place.
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) != 0) {
        error = "cannot put the new output in place of " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    fs::remove_all(staging, ec);  // now the old output
    if (ec) std::fprintf(stderr, "keldorin-import: warning: the old output is left in %s\n", staging.c_str());
    return true;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    // Closing flushes the buffer, so a full disk may show only now; the state is tested after it.
    f.close();
    return static_cast<bool>(f);
}

}  // namespace

bool PlanOutput(const std::string& outDir, TOutputPlan& plan, std::string& error) {
    std::error_code ec;
    fs::path dir = fs::absolute(outDir, ec);
    if (ec || outDir.empty()) {
        error = "cannot use the folder \"" + outDir + "\"" + Why(ec);
        return false;
    }
    const fs::file_status st = fs::status(dir, ec);
    // A target that is not there yet is the ordinary first run, not an error.
    if (st.type() == fs::file_type::not_found) ec.clear();
    if (ec) {
        error = "cannot use the folder " + outDir + Why(ec);
        return false;
    }
    if (fs::exists(st) && !fs::is_directory(st)) {
        error = outDir + " is a file, not a folder";
        return false;
    }
    // Resolves symbolic links, so that the folder a link points to is replaced and not the link.
    if (fs::is_directory(st)) dir = fs::canonical(dir, ec);
    if (ec) {
        error = "cannot use the folder " + outDir + Why(ec);
        return false;
    }
    dir = dir.lexically_normal();
    // A trailing slash leaves an empty last part: /a/out/ becomes /a/out. The root stays its own
    // parent and is refused next.
    if (!dir.has_filename()) dir = dir.parent_path();
    const fs::path parent = dir.parent_path();
    if (dir == parent || dir.filename().empty()) {
        error = "cannot replace the folder " + dir.string() + "; give a folder for the import";
        return false;
    }
    fs::create_directories(parent, ec);
    if (ec || !fs::is_directory(parent, ec)) {
        error = "cannot make the folder " + parent.string() + Why(ec);
        return false;
    }
    plan.dir = dir.string();
    // For /a/out in process 42 this gives /a/.out.import-42.
    plan.staging = (parent / ("." + dir.filename().string() + ".import-" + std::to_string(getpid()))).string();
    return true;
}

bool WriteOutput(const TOutputPlan& plan, const std::string& modelName, const TModel& model, bool withSkeleton,
                 const TTextureSet& textures, const TImportRecord& record, std::string& error) {
    if (!FiniteModel(model, error)) return false;
    const fs::path staging = plan.staging, dir = plan.dir;
    std::error_code ec;
    // Clears what an earlier run with the same process id may have left, since create_directory
    // also returns false for a folder that exists.
    fs::remove_all(staging, ec);
    if (!fs::create_directory(staging, ec)) {
        error = "cannot make a folder beside " + dir.string() + " (" + staging.string() + ")" + Why(ec);
        return false;
    }
    for (const auto& [name, image] : textures.images)
        if (!WriteBmp24((staging / name).string(), image))
            return Fail(staging, "cannot write " + (staging / name).string(), error);
    if (!WriteModelFile((staging / modelName).string(), model, withSkeleton))
        return Fail(staging, "cannot write " + (staging / modelName).string(), error);
    if (!WriteText(staging / "import.txt", RecordText(record)))
        return Fail(staging, "cannot write " + (staging / "import.txt").string(), error);

    // The target is looked at afresh, as it may have changed since PlanOutput. Its path was
    // resolved then, so a link found here now is refused like a file.
    const fs::file_status st = fs::symlink_status(dir, ec);
    if (ec && st.type() != fs::file_type::not_found)
        return Fail(staging, "cannot use the folder " + dir.string() + Why(ec), error);
    const bool hadOld = fs::exists(st);
    if (hadOld && !fs::is_directory(st)) return Fail(staging, dir.string() + " is a file, not a folder", error);
    if (hadOld && !CarryOver(dir, staging, error)) return Fail(staging, error, error);
    if (!SwapIntoPlace(staging, dir, hadOld, error)) return Fail(staging, error, error);
    return true;
}
