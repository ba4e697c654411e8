// large_room: a big room made of many copies of a small one, for the capture's tests and
// benchmark.
//
// LargeRoom(piece, faces) lays copies of `piece` side by side in a square, each shrunk in
// x and y so that the square fills the captured 300 x 300 units, with the heights kept,
// and keeps the first `faces` faces. Faces keep their textures, so the room draws as the
// piece does; copies meet and overlap at tile borders.
#pragma once

#include <algorithm>
#include <cmath>

#include "model/meshreader.h"
#include "model/render.h"

inline TModel LargeRoom(const TModel& piece, int faces) {
    const int perSide = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces) / piece.faces.size())));
    const float x0 = ModelBound(piece, 0, 0), x1 = ModelBound(piece, 0, 1);
    const float y0 = ModelBound(piece, 1, 0), y1 = ModelBound(piece, 1, 1);
    const float cell = 300.0f / perSide;
    const float sx = cell / (x1 - x0), sy = cell / (y1 - y0);
    TModel room{};
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            const int32_t base = static_cast<int32_t>(room.verts.size());
            for (const TVert& v : piece.verts) {
                TVert w{};
                w.x = -150.0f + i * cell + (v.x - x0) * sx;
                w.y = -150.0f + j * cell + (v.y - y0) * sy;
                w.z = v.z;
                room.verts.push_back(w);
            }
            for (TPoligon f : piece.faces) {
                for (int k = 0; k < f.count; ++k) f.vertIdx[k] += base;
                room.faces.push_back(f);
            }
        }
    }
    room.faces.resize(std::min(room.faces.size(), static_cast<size_t>(faces)));
    return room;
}
