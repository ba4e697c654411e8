// nftcheck: a model file read the way the program reads it, but leniently: every problem
// the readers would stop at is noted with its line number, and reading goes on.
//
// ReadChecked(path, file) makes two passes over the lines, as the program does: the mesh
// pass ("verts", "face") and the skeleton pass ("action", "nodes", "frame"), each skipping
// the other's sections line by line. Counts and numbers are converted by the program's own
// numconv and words taken with its GetWord. A count that does not convert ends its section
// (the pass then skips to the next keyword line, so later sections are still read). It
// returns false only when the file cannot be opened. The model holds what could be read:
// no textures are loaded and no transforms built.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/render.h"

struct TProblem {
    size_t line;  // 0 when the problem belongs to the whole file
    std::string text;
};

struct TCheckedFile {
    std::string path;
    std::string dir;  // the folder textures are looked up in, with its separator
    TModel model;
    std::vector<size_t> vertLine;         // per vertex, its position line
    std::vector<size_t> weightLine;       // per vertex, its first weight line (0 if none)
    std::vector<size_t> faceLine;         // per face, its "face" line
    std::vector<size_t> nodeLine;         // per node, its line in the last nodes section (0 if none)
    std::vector<size_t> actionLine;       // per action, its "action" line
    std::vector<size_t> frameCountLine;   // per action, its key-frame count line
    std::vector<size_t> frameLine;        // per action, its "frame" line (0 if none)
    bool hasSkeleton = false;             // any action, nodes or frame section
    std::vector<TProblem> problems;
};

bool ReadChecked(const std::string& path, TCheckedFile& file);

// Adds a problem; problems are kept in the order found and printed sorted by line.
void Report(TCheckedFile& file, size_t line, const std::string& text);
