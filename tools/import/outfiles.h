// outfiles: the converted files written so that none is ever left half-written.
//
// WriteOutput creates outDir, writes every texture of the set and then the model file,
// each under a temporary name beside its place and renamed over it once complete, so a
// reader sees the old file or the new one, never part of one. The model comes last, so it
// never names a texture that is not there yet. On a failure it removes what it left under
// a temporary name and returns false with a message.
#pragma once

#include <string>

#include "model/render.h"
#include "tools/import/texconv.h"

bool WriteOutput(const std::string& outDir, const std::string& modelName, const TModel& model, bool withSkeleton,
                 const TTextureSet& textures, std::string& error);
