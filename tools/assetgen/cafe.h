// cafe: the room, a café with a gallery, built as a static TModel (no skeleton).
//
// BuildCafe(model) appends the room's vertices and faces; the texture names it uses are
// those of textures.h ("<material>_<side>.bmp"). The heights are chosen for the way the
// height-field collision sees the room; the numbers are worked out in cafe.cpp.
// The constants below are the places the collision tests walk through.
#pragma once

#include "model/render.h"

void BuildCafe(TModel& model);

namespace cafe {
constexpr float kWallX = 90;       // interior x from -90 to 90
constexpr float kWallY = 108;      // interior y from -108 to 108: sets the capture levels
constexpr float kCeiling = 46;
// The gallery along the north wall, reached by the stairs in the north-west corner.
constexpr float kGalleryFront = 70;    // gallery over y 70..108
constexpr float kGalleryUnder = 20;    // underside
constexpr float kGalleryTop = 22;      // walking surface
constexpr float kStairX0 = -90, kStairX1 = -76;
constexpr float kStairY0 = 35;         // first riser; seven treads of 5 up to the gallery
constexpr float kStairRise = 2.75f;
constexpr float kStairTread = 5;
// The stage in the south, 8.1 high, with two steps in front of its middle part.
constexpr float kStageX = 45, kStageFront = -82, kStageTop = 8.1f;
constexpr float kStageStepX = 14, kStageRise = 2.7f, kStageTread = 5;
}  // namespace cafe
