/*
 * Writes directly into the output folder, file by file, through Place. Files already placed stay
 * there when a later one fails; only the failing one's temporary file is removed.
 */
#include "tools/import/outfiles.h"

#include <filesystem>

#include <unistd.h>

#include "tools/assetgen/bmpwriter.h"
#include "tools/assetgen/nftwriter.h"

namespace fs = std::filesystem;

namespace {

std::string TempName(const fs::path& final)
{
    // For out/model.nft in process 42 this is out/.model.nft.part42. Staying in the same folder
    // keeps the rename within one file system.
    return (final.parent_path() / ("." + final.filename().string() + ".part" + std::to_string(getpid()))).string();
}

bool Place(const std::string& temp, const fs::path& final, bool written, std::string& error)
{
    std::error_code ec;
    if (written) {
        fs::rename(temp, final, ec);
        if (!ec) return true;
    }
    // Reached after a failed write and after a failed rename alike, so the temporary file goes in
    // both cases.
    fs::remove(temp, ec);
    error = "cannot write " + final.string();
    return false;
}

}  // namespace

bool WriteOutput(const std::string& outDir, const std::string& modelName, const TModel& model, bool withSkeleton,
                 const TTextureSet& textures, std::string& error)
{
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir)) {
        error = "cannot make the folder " + outDir;
        return false;
    }
    for (const auto& [name, image] : textures.images) {
        const fs::path final = fs::path(outDir) / name;
        const std::string temp = TempName(final);
        if (!Place(temp, final, WriteBmp24(temp, image), error)) return false;
    }
    const fs::path final = fs::path(outDir) / modelName;
    const std::string temp = TempName(final);
    return Place(temp, final, WriteModelFile(temp, model, withSkeleton), error);
}
