// polyfill: a face of any number of corners made into the faces our format draws.
//
// Corners come in order around the face. front is the way the face should be seen from
// (the sum of the file's corner normals; zero when the file has none, in which case the
// file's own winding counts). SplitPolygon returns the pieces, each a list of 3 or 4
// indices into the corners, wound counter-clockwise seen from the front (the program culls
// the other side): a triangle as it is, a flat convex quadrilateral as it is, anything else
// cut into triangles by ear clipping in the face's plane, so concave faces stay inside
// their outline. Degenerate faces (no area) give no pieces.
#pragma once

#include <vector>

#include "tools/import/dmath.h"

std::vector<std::vector<int>> SplitPolygon(const std::vector<TDVec>& corners, const TDVec& front);
TDVec NewellNormal(const std::vector<TDVec>& corners);
