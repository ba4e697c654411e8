// kd_assetgen RUN_DIR: writes the room to RUN_DIR/kafe/model.nft and the character to
// RUN_DIR/models/characteranimation.nft, each with the BMP textures its faces name.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/bmpwriter.h"
#include "tools/cafe.h"
#include "tools/character.h"
#include "tools/nftwriter.h"
#include "tools/textures.h"

namespace {

// Writes the model first, then the textures its faces name, and stops at the first failure. Files
// already written by then stay in place.
bool WriteAll(const std::filesystem::path& dir, const char* fileName, const TModel& model, bool withSkeleton)
{
    // The error code keeps create_directories from throwing; its value is not looked at, so a
    // missing folder shows up only when a file in it cannot be written.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!WriteModelFile((dir / fileName).string(), model, withSkeleton)) {
        std::fprintf(stderr, "kd_assetgen: cannot write %s\n", (dir / fileName).string().c_str());
        return false;
    }
    // Many faces name the same texture; the set makes each one be built and written once.
    std::set<std::string> names;
    for (const TPoligon& f : model.faces)
        if (f.textured) names.insert(f.texName);
    for (const std::string& name : names) {
        TImage image;
        // A name that a face uses but MakeTexture does not know fails the run, so a new material
        // needs its texture there too.
        if (!MakeTexture(name, image)) {
            std::fprintf(stderr, "kd_assetgen: no texture called %s\n", name.c_str());
            return false;
        }
        if (!WriteBmp24((dir / name).string(), image)) {
            std::fprintf(stderr, "kd_assetgen: cannot write %s\n", (dir / name).string().c_str());
            return false;
        }
    }
    std::printf("kd_assetgen: %s: %zu vertices, %zu faces, %zu textures\n", (dir / fileName).string().c_str(),
                model.verts.size(), model.faces.size(), names.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kd_assetgen RUN_DIR\n");
        return 2;
    }
    const std::filesystem::path run = argv[1];
    TModel room{}, runner{};
    BuildCafe(room);
    BuildCharacter(runner);
    // The && skips the character when the room fails, and either failure makes the exit status 1.
    const bool ok = WriteAll(run / "kafe", "model.nft", room, false) &&
                    WriteAll(run / "models", "characteranimation.nft", runner, true);
    return ok ? 0 : 1;
}
