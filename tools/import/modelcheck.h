// modelcheck: every number the model file will hold is a finite 32-bit float (our reader
// takes nothing else), so a vertex thrown to -1e38 by the file is a message, not a model
// the program refuses. FiniteModel names the first vertex, face or node state that fails.
#pragma once

#include <string>

#include "model/render.h"

bool FiniteModel(const TModel& model, std::string& error);
