// nftwriter: writes a TModel as a .nft text model file.
//
// WriteModelFile(path, model, withSkeleton) writes one "verts" block with every vertex and
// its weights, then one "face" section per face (texture name, corner count, corner
// indices, normals, and texture coordinates for textured faces). With withSkeleton it
// appends, per action of model.anim, its "action" section, one "nodes" section after the
// first action, and its "frame" section (pos and Euler rot of every node per key frame,
// each frame closed by two comment lines). Numbers are written with nine significant
// digits, so every 32-bit float reads back bit for bit. Returns false if the file cannot
// be written. A non-empty header is written first, as a line of its own that neither
// reader takes for a keyword (the generator marks its files so).
#pragma once

#include <string>

#include "model/render.h"

bool WriteModelFile(const std::string& path, const TModel& model, bool withSkeleton, const std::string& header = "");
