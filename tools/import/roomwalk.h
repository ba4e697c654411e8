// roomwalk: the room as the program's capture and ground following will meet it, worked out
// from the written model (no GL), so that the importer can say what to mend.
//
// The capture spreads ten levels evenly from the least to the greatest y of all vertices
// (also those no face uses), each plus 7 (CaptureLevels). A layer sees the highest surface
// from 1 to 1000 units below its level; a walker standing on a floor at f has its ground at
// f + 1 and uses the layer with the lowest level above f + 1 + kWalkProbe (LayerFor), so a
// surface over the floor lower than that level - 1 (a ceiling, a gallery) is ground to it.
//
// Floors lists the heights of the faces that look up (normal z > 0.5), faces within
// kFloorGap of each other taken as one floor, largest area first. ServeFloors gives each
// floor its layer and the lowest surface that layer sees right over the floor (over the
// middles of its largest pieces: a face not standing upright, higher than the character over
// the floor there and below the level - 1), and whether anything lies over it at all (an
// upper storey has a roof, a roof has not). A hill of a terrain beside a valley is not over it.
//
// GuideRange widens the y range [lo, hi] as little as it can so that one of the ten levels
// lies at `level`: the importer adds two vertices there. GuideRange2 does so for two levels
// at once (a storey each); false when no spacing of the ten levels has both and still spans
// the range (they lie closer than a ninth of it, or off the grid such a spacing makes). RoomNotes lists what would trouble
// the program: faces outside the captured square, no floor under the start or one far from
// z = 0; only the vertices that faces use count there.
#pragma once

#include <string>
#include <vector>

#include "model/render.h"

constexpr float kWalkProbe = 7;     // half the height of our 14-unit character
constexpr float kWalkStep = 5;      // what ground following steps over
constexpr float kFloorGap = 0.5f;   // upward faces this close in height are one floor
constexpr double kFloorShare = 0.05;  // a floor smaller than this share of the largest is a sliver (a wall's top)
constexpr int kLevelCount = 10;

struct TFloor {
    float z = 0;
    double area = 0;
    float lo[2] = {0, 0}, hi[2] = {0, 0};  // plan box
    std::vector<TVert> points;             // the middles of its largest pieces, where it is looked over
};

struct TServedFloor {
    TFloor floor;
    int layer = 0;
    bool covered = false;  // the layer sees a surface over the floor
    float cover = 0;       // the lowest such surface
    bool roofed = false;   // some face lies over the floor, higher than the character (not a roof itself)
};

void CaptureLevels(const TModel& model, float levels[kLevelCount]);
int LayerFor(const float levels[kLevelCount], float height);
std::vector<TFloor> Floors(const TModel& model);
std::vector<TServedFloor> ServeFloors(const TModel& model, const float levels[kLevelCount],
                                      const std::vector<TFloor>& floors);
bool GuideRange(double level, double& lo, double& hi);
bool GuideRange2(double level1, double level2, double& lo, double& hi);
std::vector<std::string> RoomNotes(const TModel& model);

// The plan and height box of the vertices faces use.
void FaceBounds(const TModel& model, double lo[3], double hi[3]);
