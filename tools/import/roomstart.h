// roomstart: where the walk starts in an imported room, how large the room is made, and
// what the importer says about the start.
//
// FloorStart gives the start --fit finds in the turned room: the middle of its plan, on the
// lowest face that looks up there (the room's lowest point when nothing does). FitScale is
// the scale that brings every face within ±148 of the start in x and y. PlaceVertices sets
// the model's vertices to scale x turned + shift, refusing a vertex a float cannot hold.
//
// In the placed room (start at the origin): CheckStart fills the report's floorUnderStart,
// aboveLowestFloor (the start over the lowest upward face) and below/belowZ (faces more than
// a step below the start under the face it stands on: a roof, a table, an upper storey).
// LowestFloorPoint gives a start to offer instead: the middle of the largest piece of the
// lowest floor that is not a sliver. AddLevelGuides adds the two level-guide vertices at the
// room's x and z nearest the origin, so that only its y range grows (GuideRange for one
// level, GuideRange2 for two).
#pragma once

#include <string>
#include <vector>

#include "model/render.h"
#include "tools/import/dmath.h"
#include "tools/import/roomimport.h"

TDVec FloorStart(const TModel& turned);
bool FitScale(const TModel& model, const std::vector<TDVec>& turned, const TDVec& start, double& scale,
              std::string& error);
bool PlaceVertices(const std::vector<TDVec>& turned, double scale, const TDVec& shift, TModel& model,
                   std::string& error);
void CheckStart(const TModel& model, TRoomReport& report);
bool LowestFloorPoint(const TModel& model, TDVec& at);
bool AddLevelGuides(TModel& model, const std::vector<double>& levels);
