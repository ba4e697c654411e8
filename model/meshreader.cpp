#include "model/meshreader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "model/BMP.h"
#include "model/lines.h"
#include "platform/textfile.h"

namespace {

const char* const kUntextured = "NOTEXTURE";

const TPoligon kEmptyFace{};

// A face's corner indices as the file gave them (base added), judged once all vertices are in.
struct TCornerCheck {
    size_t face;
    size_t firstLine;
    int64_t index[4];
};

struct TMeshReader {
    TModelFile in;
    TModel* model;
    int32_t base;
    std::vector<TCornerCheck> corners;
};

void CheckAtLeast(const TMeshReader& r, int32_t count, int32_t least, const char* what) {
    if (count < least)
        Malformed(r.in, r.in.file.lineNumber, std::string(what) + " " + std::to_string(count) + " is below " +
                                                  std::to_string(least));
}

// The lists grow record by record rather than by the count at once: a count larger than
// the rest of the file then ends, like any file cut short, at the first empty line read
// past the end, and nothing is allocated for records that are not there.
void ReadVertexBlock(TMeshReader& r) {
    std::vector<TVert>& verts = r.model->verts;
    int32_t count = NextInt(r.in);
    CheckAtLeast(r, count, 1, "vertex count");
    r.base = static_cast<int32_t>(verts.size());
    // Room for the block at once, as far as the rest of the file can hold its records: the
    // shortest vertex record that converts ("0 0 0", "0" and their line ends) takes 8 bytes.
    // Grown geometrically still, so that many small blocks do not copy the list each time.
    const size_t wanted = verts.size() + std::min<size_t>(static_cast<size_t>(count), TextBytesLeft(r.in.file) / 8);
    if (wanted > verts.capacity()) verts.reserve(std::max(wanted, 2 * verts.capacity()));
    for (int32_t i = 0; i < count; ++i) {
        if (verts.size() == static_cast<size_t>(INT32_MAX)) Malformed(r.in, r.in.file.lineNumber, "too many vertices");
        TVert& v = verts.emplace_back();
        float position[3];
        NextReals(r.in, 1, 3, position);
        v.x = position[0];
        v.y = position[1];
        v.z = position[2];
        int32_t weights = NextInt(r.in);
        CheckAtLeast(r, weights, 0, "weight count");
        // A weight line that converts takes at least four bytes ("0 0" and its end).
        v.weights.reserve(std::min<size_t>(static_cast<size_t>(weights), TextBytesLeft(r.in.file) / 4));
        for (int32_t j = 0; j < weights; ++j) {
            TWeight& w = v.weights.emplace_back();
            NextIntAndReal(r.in, w.node, w.weight);
        }
    }
}

void ReadFace(TMeshReader& r) {
    std::vector<TPoligon>& faces = r.model->faces;
    // A copy of an empty face: every field zero as resize would make it, without resize's call
    // a face, and moved in wide steps rather than by a string store that takes long to start.
    TPoligon& face = faces.emplace_back(kEmptyFace);
    face.texName = NextLine(r.in);
    face.textured = face.texName != kUntextured;
    int32_t count = NextInt(r.in);
    if (count < 0 || count > 4)
        Malformed(r.in, r.in.file.lineNumber, "a face has " + std::to_string(count) + " corners, 0 to 4 allowed");
    face.count = count;
    TCornerCheck check{faces.size() - 1, r.in.file.lineNumber + 1, {}};
    for (int32_t j = 0; j < count; ++j) {
        // Kept wide: a hostile index plus the base must not overflow before it is judged.
        check.index[j] = static_cast<int64_t>(NextInt(r.in)) + r.base;
        face.vertIdx[j] = check.index[j] >= 0 && check.index[j] <= INT32_MAX ? static_cast<int32_t>(check.index[j]) : -1;
    }
    if (count > 0) r.corners.push_back(check);
    for (int32_t j = 0; j < count; ++j) NextReals(r.in, 1, 3, face.normals[j]);
    if (!face.textured) return;
    for (int32_t j = 0; j < count; ++j) NextReals(r.in, 1, 2, face.texCoords[j]);
}

// A face may come before its vertex block, so corners are judged against the final list.
void CheckCorners(const TMeshReader& r) {
    int64_t vertCount = static_cast<int64_t>(r.model->verts.size());
    for (const TCornerCheck& check : r.corners) {
        const TPoligon& face = r.model->faces[check.face];
        for (int32_t j = 0; j < face.count; ++j) {
            if (check.index[j] >= 0 && check.index[j] < vertCount) continue;
            Malformed(r.in, check.firstLine + static_cast<size_t>(j),
                      "corner vertex " + std::to_string(check.index[j]) + " lies outside the " +
                          std::to_string(vertCount) + " vertices");
        }
    }
}

// Every distinct name is loaded once, at its first face, in order of first appearance.
void LoadFaceTextures(const std::string& dir, TModel& model) {
    std::unordered_map<std::string, uint32_t> firstOfName;
    const TPoligon* previous = nullptr;
    for (TPoligon& face : model.faces) {
        // Faces mostly come in runs of one texture: the face before holds the name's first texture.
        if (previous != nullptr && face.texName == previous->texName) {
            face.texId = previous->texId;
            previous = &face;
            continue;
        }
        previous = &face;
        auto known = firstOfName.find(face.texName);
        if (known != firstOfName.end()) {
            face.texId = known->second;
            continue;
        }
        if (face.texName != kUntextured) LoadTexture(dir + face.texName, face.texId);
        firstOfName.emplace(face.texName, face.texId);
    }
}

}  // namespace

void LoadMesh(const std::string& dir, const std::string& fileName, TModel& model) {
    TMeshReader r{TModelFile{}, &model, 0, {}};
    OpenModelFile(r.in, dir, fileName);
    // Only lines that begin with the keywords' letters can be keywords: the others, the
    // skeleton's lines among them, are passed over without being cut out and trimmed.
    for (;;) {
        SkipLinesNotStartingWith(r.in.file, "vf");
        if (TextEof(r.in.file)) break;
        std::string_view line = NextLine(r.in);
        if (line == "verts")
            ReadVertexBlock(r);
        else if (line == "face")
            ReadFace(r);
    }
    TextClose(r.in.file);
    if (model.verts.empty()) Malformed(r.in, 0, "the file holds no vertex");
    CheckCorners(r);
    LoadFaceTextures(dir, model);
    model.minZ = ModelBound(model, 2, 0);
    model.height = ModelBound(model, 2, 1) - model.minZ;
}

float ModelBound(const TModel& model, int axis, int mode) {
    auto coordinate = [axis](const TVert& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    float bound = coordinate(model.verts[0]);
    for (const TVert& v : model.verts) {
        float c = coordinate(v);
        if (mode == 0 ? c < bound : c > bound) bound = c;
    }
    return bound;
}
