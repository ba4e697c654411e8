// keldorin-check FILE.nft [--room | --character]: every problem of a model file, each with
// its line, then what the program would show only while running. Without a choice a file
// with skeleton sections is a character, any other a room. Exit status 0 with no problem,
// 1 with problems, 2 when the file cannot be read or the command line is wrong.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/check/charcheck.h"
#include "tools/check/nftcheck.h"
#include "tools/check/roomcheck.h"
#include "tools/check/texcheck.h"

namespace {

const char kUsage[] =
    "usage: keldorin-check FILE.nft [--room | --character]\n"
    "  Every problem of a model file that the program would stop at or show wrongly, each with its\n"
    "  line and what mends it, read the program's way. Without --room or --character a file with\n"
    "  skeleton sections is a character, any other a room.\n"
    "  Every file: numbers, counts, corners, keywords, textures (BMP of 24 bits, 54 header bytes, a\n"
    "  width of a multiple of 4; missing, empty or folder names).\n"
    "  Character: the 10 key frames of action 0, weighted nodes whose bind pose is not the identity,\n"
    "  the height against our 14 units, a figure lying on its side, standing on its head or walking\n"
    "  backwards or sideways (the walk's feet show down and front), travel left in the cycle, a skin\n"
    "  far from its skeleton's size, feet far above or below the ground in the walk frames.\n"
    "  Room: faces outside the captured square, the floor at the start (missing, far from z = 0, a\n"
    "  ceiling over it in the walker's layer, a roof or table with a floor below), ceilings between\n"
    "  capture levels, walls the capture misses, clockwise faces, walls that look outwards from the\n"
    "  start, and, when keldorin-import recorded the source's units in import.txt beside the file, a\n"
    "  scale that makes our character shorter than 0.5 m or taller than 5 m.\n"
    "  Exit status 0 with no problem, 1 with problems, 2 when the file cannot be read or the command\n"
    "  line is wrong.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string path, kind;
    // Help gets a pass of its own over all the arguments, so it wins even behind a wrong one:
    // "--bogus -h" prints the usage to stdout and returns 0.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Dropping the two dashes leaves "room" or "character", the same words that are compared
        // and printed below. When both options are given, the last one counts.
        if (a == "--room" || a == "--character") kind = a.substr(2);
        else if (path.empty() && a.rfind("--", 0) != 0) path = a;
        else path.clear(), i = argc;
    }
    // An empty path means either that no file was named or that the loop above met an unknown
    // option or a second file name: it then clears path and sets i to argc, which ends the loop.
    if (path.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    TCheckedFile file;
    if (!ReadChecked(path, file)) {
        std::fprintf(stderr, "keldorin-check: cannot open %s\n", path.c_str());
        return 2;
    }
    // This has to follow ReadChecked, since hasSkeleton is known only once the file is read. An
    // option on the command line overrides it.
    if (kind.empty()) kind = file.hasSkeleton ? "character" : "room";
    CheckTextures(file);
    if (kind == "room") CheckRoom(file);
    else CheckCharacter(file);

    std::stable_sort(file.problems.begin(), file.problems.end(),
                     [](const TProblem& a, const TProblem& b) { return a.line < b.line; });
    for (const TProblem& p : file.problems) {
        if (p.line > 0) std::printf("%s:%zu: %s\n", path.c_str(), p.line, p.text.c_str());
        else std::printf("%s: %s\n", path.c_str(), p.text.c_str());
    }
    // The summary is printed even without problems; only a count of exactly 1 drops the "s".
    std::printf("%s: %s, %zu vertices, %zu faces: %zu problem%s\n", path.c_str(), kind.c_str(),
                file.model.verts.size(), file.model.faces.size(), file.problems.size(),
                file.problems.size() == 1 ? "" : "s");
    return file.problems.empty() ? 0 : 1;
}
