// kd_assetgen RUN_DIR [STAMP]: writes the room to RUN_DIR/kafe/model.nft and the character
// to RUN_DIR/models/characteranimation.nft, each with the BMP textures its faces name. It
// writes only files that are its own (runfolder.h; STAMP is the build's stamp of its last
// run): a model that is the user's keeps its whole folder, and a texture the user replaced
// stays; it says so for each.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/assetgen/bmpwriter.h"
#include "tools/assetgen/cafe.h"
#include "tools/assetgen/character.h"
#include "tools/assetgen/nftwriter.h"
#include "tools/assetgen/runfolder.h"
#include "tools/assetgen/textures.h"

namespace {

bool WriteAll(const std::filesystem::path& dir, const char* fileName, const TModel& model, bool withSkeleton,
              const std::string& stamp) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!GeneratorMayWrite((dir / fileName).string(), stamp)) {
        std::printf("kd_assetgen: %s is your own (its first line is not the generator's): left as it is, and its "
                    "folder's textures too\n", (dir / fileName).string().c_str());
        return true;
    }
    if (!WriteModelFile((dir / fileName).string(), model, withSkeleton, kGeneratedLine)) {
        std::fprintf(stderr, "kd_assetgen: cannot write %s\n", (dir / fileName).string().c_str());
        return false;
    }
    std::set<std::string> names;
    for (const TPoligon& f : model.faces)
        if (f.textured) names.insert(f.texName);
    for (const std::string& name : names) {
        if (!GeneratorMayWrite((dir / name).string(), stamp)) {
            std::printf("kd_assetgen: %s is your own: left as it is\n", (dir / name).string().c_str());
            continue;
        }
        TImage image;
        if (!MakeTexture(name, image)) {
            std::fprintf(stderr, "kd_assetgen: no texture called %s\n", name.c_str());
            return false;
        }
        if (!WriteBmp24((dir / name).string(), image, kGeneratedBmpMark)) {
            std::fprintf(stderr, "kd_assetgen: cannot write %s\n", (dir / name).string().c_str());
            return false;
        }
    }
    std::printf("kd_assetgen: %s: %zu vertices, %zu faces, %zu textures\n", (dir / fileName).string().c_str(),
                model.verts.size(), model.faces.size(), names.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kd_assetgen RUN_DIR [STAMP]\n");
        return 2;
    }
    const std::filesystem::path run = argv[1];
    const std::string stamp = argc == 3 ? argv[2] : "";
    TModel room{}, runner{};
    BuildCafe(room);
    BuildCharacter(runner);
    const bool ok = WriteAll(run / "kafe", "model.nft", room, false, stamp) &&
                    WriteAll(run / "models", "characteranimation.nft", runner, true, stamp);
    return ok && NoteMarking(stamp) ? 0 : 1;
}
