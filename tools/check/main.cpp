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

int main(int argc, char** argv) {
    std::string path, kind;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--room" || a == "--character") kind = a.substr(2);
        else if (path.empty() && a.rfind("--", 0) != 0) path = a;
        else path.clear(), i = argc;
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: keldorin-check FILE.nft [--room | --character]\n");
        return 2;
    }
    TCheckedFile file;
    if (!ReadChecked(path, file)) {
        std::fprintf(stderr, "keldorin-check: cannot open %s\n", path.c_str());
        return 2;
    }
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
    std::printf("%s: %s, %zu vertices, %zu faces: %zu problem%s\n", path.c_str(), kind.c_str(),
                file.model.verts.size(), file.model.faces.size(), file.problems.size(),
                file.problems.size() == 1 ? "" : "s");
    return file.problems.empty() ? 0 : 1;
}
