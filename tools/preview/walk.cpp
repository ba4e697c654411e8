/*
 * Builds a temporary folder of links, starts the game inside it, then steps the game frame by
 * frame from a list of held keys and collects a picture after each recorded frame. The game reads
 * the keys through activeKeys, which is set before start-up, and each hold is written before the
 * frames that use it.
 */
#include "tools/preview/walk.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "game/game.h"
#include "shell/keys.h"

namespace fs = std::filesystem;

namespace {

TKeyArray keys = {};

// Replaces the whole key state, so an empty list releases everything. Codes index the array
// directly and must lie within it.
void Hold(const std::vector<int>& codes) {
    for (auto& k : keys) k = 0;
    for (int c : codes) keys[c] = 1;
}

void Frame(float frameMs) {
    GameInput();
    GameUpdate(frameMs);
    GameDraw();
}

}  // namespace

bool RunWalk(const std::string& room, const std::string& character, const std::vector<TKeyHold>& holds,
             float frameMs, float settleMs, std::vector<TCanvas>& frames, std::string& error) {
    std::error_code ec;
    // Made absolute because a relative link target would be resolved from the temporary folder.
    const fs::path roomDir = fs::absolute(room, ec), characterDir = fs::absolute(character, ec);
    if (!fs::is_regular_file(roomDir / "model.nft")) return error = room + " holds no model.nft", false;
    if (!fs::is_regular_file(characterDir / "characteranimation.nft"))
        return error = character + " holds no characteranimation.nft", false;
    char tmpl[] = "/tmp/keldorin-preview-XXXXXX";
    if (!mkdtemp(tmpl)) return error = "cannot make a folder to run in", false;
    const fs::path run = tmpl;
    fs::create_directory_symlink(roomDir, run / "kafe", ec);
    if (!ec) fs::create_directory_symlink(characterDir, run / "models", ec);
    const fs::path before = fs::current_path();
    if (ec || chdir(run.c_str()) != 0) {
        fs::remove_all(run, ec);
        return error = "cannot link the folders to run in", false;
    }
    activeKeys = &keys;
    GameStartUp();
    // The program's reader has the textures now; the links are needed no more.
    if (chdir(before.c_str()) != 0) {}
    fs::remove_all(run, ec);

    Hold({});
    for (float t = 0; t < settleMs; t += frameMs) Frame(frameMs);
    for (const TKeyHold& hold : holds) {
        Hold(hold.keys);
        // Rounds to whole frames: 0.4 s at 16 ms gives 25, while 0.005 s gives none. frameMs must
        // be above zero.
        const int n = static_cast<int>(std::lround(hold.seconds * 1000 / frameMs));
        for (int i = 0; i < n; ++i) {
            Frame(frameMs);
            frames.push_back(ReadFramebuffer(kWalkWidth, kWalkHeight));
        }
    }
    Hold({});
    if (frames.empty()) return error = "the script's holds are all shorter than one frame", false;
    return true;
}
