// outfolder: the converted files written all or nothing.
//
// PlanOutput names the folder to fill: outDir as given (a link to a folder is followed) and
// a new folder beside it, ".NAME.import-PID", where everything is written first. It fails
// when outDir is a file or its parent folder cannot be made or entered.
//
// WriteOutput fills the new folder: every texture of the set, the model file, import.txt
// (the record's text) and, by hard link, every other entry the old outDir holds that the
// import does not replace (the user's own files stay). Every number of the model must be
// finite (FiniteModel). It then swaps the new folder with the old one in one step (or
// renames it into place when there was none) and removes the old. Any failure on the way
// removes the new folder and leaves outDir exactly as it was; every file-system error is a
// message in `error`, never an exception.
#pragma once

#include <string>

#include "model/render.h"
#include "tools/import/importrecord.h"
#include "tools/import/texconv.h"

struct TOutputPlan {
    std::string dir;      // where the output ends up
    std::string staging;  // where it is written first
};

bool PlanOutput(const std::string& outDir, TOutputPlan& plan, std::string& error);
bool WriteOutput(const TOutputPlan& plan, const std::string& modelName, const TModel& model, bool withSkeleton,
                 const TTextureSet& textures, const TImportRecord& record, std::string& error);
