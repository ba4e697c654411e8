/*
 * Turns a loaded scene into one room model in our axes, scale and position, and reports what it
 * found. PlaceParts walks the nodes, measures and names each placed mesh and sets aside the
 * dropped ones; AppendPart then adds vertices and faces to the model. Vertex positions are also
 * kept unscaled in double, index for index with the model's, so that ImportRoom can settle the
 * start and the scale from the whole room before PlaceVertices applies them. The checks of the
 * start and the level guides need the placed model and come after.
 */
#include "tools/import/roomimport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/import/axes.h"
#include "tools/import/colourtex.h"
#include "tools/import/meshfaces.h"
#include "tools/import/roomstart.h"
#include "tools/import/roomwalk.h"
#include "tools/import/scenepose.h"

namespace {

// One mesh as one node places it. The mesh still belongs to the scene, which must outlive this.
struct TPlaced {
    const aiMesh* mesh;
    TDMat place;  // the node's transform with the axis turn
    size_t part;  // index into the report's parts
};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold in names that are not ASCII.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every placed mesh, named, with dropped ones marked; the names in drop that matched.
std::vector<TPlaced> PlaceParts(const aiScene& scene, const TDMat& turn, const std::vector<std::string>& drop,
                                TRoomReport& report, std::set<std::string>& matched) {
    const TSceneNodes tree = FlattenNodes(scene);
    const std::vector<TDMat> rest = GlobalsAt(tree, nullptr, 0);
    std::vector<TPlaced> placed;
    // A mesh used by several nodes becomes a part for each of them, with its own transform and
    // later its own copy of the vertices.
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        std::vector<std::string> names;  // the node and every node above it
        // Follows the parents up until the index goes negative. With the ancestors in the list,
        // dropping a node called House also drops a mesh on a Door node beneath it.
        for (int n = static_cast<int>(i); n >= 0; n = tree.parent[n]) names.push_back(tree.nodes[n]->mName.C_Str());
        for (unsigned k = 0; k < tree.nodes[i]->mNumMeshes; ++k) {
            if (tree.nodes[i]->mMeshes[k] >= scene.mNumMeshes) continue;
            const aiMesh* mesh = scene.mMeshes[tree.nodes[i]->mMeshes[k]];
            TRoomPart part;
            part.name = names[0];
            // A mesh Panel on a node Door is shown as Door/Panel; when both have the same name it
            // is shown once.
            if (mesh->mName.length && part.name != mesh->mName.C_Str()) part.name += std::string("/") + mesh->mName.C_Str();
            part.faces = mesh->mNumFaces;
            for (const std::string& d : drop)
                if (d == mesh->mName.C_Str() || std::find(names.begin(), names.end(), d) != names.end())
                    part.dropped = true, matched.insert(d);
            const TDMat place = Mul(turn, rest[i]);
            // The box starts inside out so that the first vertex sets both ends. A mesh without
            // vertices would leave it that way, hence the zero size chosen below.
            TDVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const TDVec p = Apply(place, ToD(mesh->mVertices[v]));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            part.size = mesh->mNumVertices ? TDVec{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z} : TDVec{0, 0, 0};
            // Dropped parts are reported too, so the user sees them in the list and ImportRoom can
            // tell a file emptied by --drop from one that places no mesh.
            report.parts.push_back(part);
            if (!part.dropped) placed.push_back({mesh, place, report.parts.size() - 1});
        }
    }
    return placed;
}

bool TwoSided(const aiScene& scene, const aiMesh& mesh) {
    // Stays 0 when the material does not carry the key, which counts as one-sided.
    int flag = 0;
    return mesh.mMaterialIndex < scene.mNumMaterials &&
           scene.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, flag) == AI_SUCCESS && flag != 0;
}

// Faces from `first` on written again, wound the other way and facing the other way.
size_t DoubleFaces(TModel& model, size_t first) {
    // The end is fixed before the loop, since the vector grows inside it and the new faces must
    // not be doubled in turn.
    const size_t end = model.faces.size();
    for (size_t i = first; i < end; ++i) {
        // A full copy, so the texture name and whatever else is not rewritten below carries over
        // to the back.
        TPoligon back = model.faces[i];
        const TPoligon& f = model.faces[i];
        for (int j = 0; j < f.count; ++j) {
            // Corners 0 1 2 3 become 3 2 1 0; normals and texture coordinates move with their
            // corners.
            const int from = f.count - 1 - j;
            back.vertIdx[j] = f.vertIdx[from];
            for (int a = 0; a < 3; ++a) back.normals[j][a] = -f.normals[from][a];
            back.texCoords[j][0] = f.texCoords[from][0];
            back.texCoords[j][1] = f.texCoords[from][1];
        }
        // This may move the vector's storage and leave f dangling, so f must not be used after it.
        model.faces.push_back(back);
    }
    return end - first;
}

// Faces from `first` on take the material's colour when it names no picture (a picture
// that cannot be found or read leaves them untextured, as the warning about it says).
void ColourFaces(TModel& model, size_t first, TTextureSet& textures, const aiScene& scene, const aiMesh& mesh) {
    if (mesh.mMaterialIndex >= scene.mNumMaterials) return;
    const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
    if (material.GetTextureCount(aiTextureType_DIFFUSE) + material.GetTextureCount(aiTextureType_BASE_COLOR) > 0) return;
    std::string name;
    for (size_t i = first; i < model.faces.size(); ++i) {
        TPoligon& f = model.faces[i];
        if (f.textured) continue;
        // Asked for at the first face that needs it, so a part whose faces are all textured adds
        // no colour texture to the set.
        if (name.empty()) name = ColourTexture(textures, *scene.mMaterials[mesh.mMaterialIndex]);
        if (name == "NOTEXTURE") return;
        f.texName = name;
        f.textured = true;
        // The colour is the same all over the picture, so every corner can point at its middle.
        for (int j = 0; j < f.count; ++j) f.texCoords[j][0] = f.texCoords[j][1] = 0.5f;
    }
}

// The part's vertices turned (in double as well) and its faces, doubled where two-sided and
// coloured where its material is only a colour.
void AppendPart(const aiScene& scene, const TPlaced& pm, bool allTwoSided, TTextureSet& textures, TModel& model,
                std::vector<TDVec>& turned, TRoomReport& report) {
    // The mesh numbers its vertices from 0, so its faces need this offset: after 8 earlier
    // vertices, its vertex 2 is the model's vertex 10.
    const int base = static_cast<int>(model.verts.size());
    for (unsigned v = 0; v < pm.mesh->mNumVertices; ++v) {
        const TDVec p = Apply(pm.place, ToD(pm.mesh->mVertices[v]));
        turned.push_back(p);
        model.verts.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}});
    }
    // Taken before AppendFaces so that the colouring and doubling below touch this part's faces
    // and no others.
    const size_t first = model.faces.size();
    const std::string tex = pm.mesh->mMaterialIndex < scene.mNumMaterials
                                ? MaterialTexture(textures, scene, *scene.mMaterials[pm.mesh->mMaterialIndex])
                                : "NOTEXTURE";
    AppendFaces(model, *pm.mesh, base, pm.place, tex);
    ColourFaces(model, first, textures, scene, *pm.mesh);
    // Looked up even when --two-sided covers everything, so that the report can say how many faces
    // the file itself marked. A face that qualifies both ways is still doubled once.
    const bool marked = TwoSided(scene, *pm.mesh);
    if (allTwoSided || marked) {
        const size_t n = DoubleFaces(model, first);
        report.doubled += n;
        if (marked) report.doubledByFile += n;
    }
}

}  // namespace

// Returns 0 for any other word, including an empty one; callers use that as the test for an
// unknown unit.
double MetresPer(const std::string& units) {
    if (units == "m") return 1;
    if (units == "cm") return 0.01;
    if (units == "in") return 0.0254;
    if (units == "ft") return 0.3048;
    return 0;
}

// Goes by the file's extension and returns an empty string where that does not settle the unit, as
// for obj.
std::string FormatUnits(const std::string& path, const aiScene& scene) {
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
    if (ext == "gltf" || ext == "glb" || ext == "dae") return "m";
    double cm = 0;
    float cmf = 0;
    if (ext == "fbx" && scene.mMetaData) {
        // The metadata lookup fails when the stored type differs from the one asked for, so the
        // factor is tried as a double and then as a float.
        if (!scene.mMetaData->Get("UnitScaleFactor", cm) && scene.mMetaData->Get("UnitScaleFactor", cmf)) cm = cmf;
        // The factor is in centimetres: 100 is m, 1 is cm, 2.54 is in and 30.48 is ft. The
        // tolerance is relative and wide enough for a value that went through float. A missing
        // factor stays 0 and matches none of them.
        for (const char* units : {"m", "cm", "in", "ft"})
            if (std::fabs(cm / 100 - MetresPer(units)) < 1e-6 * MetresPer(units)) return units;
    }
    return "";
}

// Gives the height of the lowest upward face at (x, y), not the nearest one; z is left alone when
// nothing is found.
bool FloorUnder(const TModel& model, float x, float y, float& z) {
    bool found = false;
    for (const TPoligon& p : model.faces) {
        if (p.count < 3) continue;
        const TVert& a = model.verts[p.vertIdx[0]];
        // Fans the face out from its first corner: a quadrilateral 0 1 2 3 is tested as 0 1 2 and
        // 0 2 3.
        for (int j = 1; j + 1 < p.count; ++j) {
            const TVert& b = model.verts[p.vertIdx[j]];
            const TVert& c = model.verts[p.vertIdx[j + 1]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // Drops triangles without area, those facing down and those tilted 60 degrees or more
            // from level. What passes has nz above 0, which the divisions below depend on.
            if (len == 0 || nz / len <= 0.5) continue;
            // Barycentric coordinates of (x, y) in the triangle's projection.
            const double px = x - a.x, py = y - a.y;
            // With a at (0, 0), b at (4, 0) and c at (0, 4), nz is 16; the point (1, 1) gives s =
            // 4 / 16 and t = 4 / 16, which is inside.
            const double s = (px * vy - py * vx) / nz, t = (ux * py - uy * px) / nz;
            // Points on an edge count as inside, so one on the seam between two triangles is not
            // lost.
            if (s < 0 || t < 0 || s + t > 1) continue;
            const float h = static_cast<float>(a.z + s * uz + t * vz);
            if (!found || h < z) z = h;
            found = true;
        }
    }
    return found;
}

bool ImportRoom(const aiScene& scene, const TRoomOptions& opt, TTextureSet& textures, TModel& model,
                TRoomReport& report, std::string& error) {
    TDMat turn;
    if (!TurnAxes(opt.up, opt.front, turn)) {
        error = "up and front must be two different axes at right angles";
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(opt.scale > 0) || !std::isfinite(opt.scale)) {
        error = "the scale must be a positive number";
        return false;
    }
    std::set<std::string> matched;
    const std::vector<TPlaced> placed = PlaceParts(scene, turn, opt.drop, report, matched);
    // A misspelt name stops the import instead of quietly leaving the part in. The message lists
    // up to eight parts, still in the order of the file because the sort comes later.
    for (const std::string& d : opt.drop)
        if (!matched.count(d)) {
            error = "--drop " + d + ": no part of the file has that name; the parts are";
            for (size_t i = 0; i < report.parts.size() && i < 8; ++i) error += (i ? ", \"" : " \"") + report.parts[i].name + "\"";
            if (report.parts.size() > 8) error += " and " + std::to_string(report.parts.size() - 8) + " more";
            return false;
        }
    // PrintParts depends on this order. The sort is stable, so parts of equal size keep the file's
    // order.
    std::stable_sort(report.parts.begin(), report.parts.end(), [](const TRoomPart& a, const TRoomPart& b) {
        return std::max({a.size.x, a.size.y, a.size.z}) > std::max({b.size.x, b.size.y, b.size.z});
    });

    // Positions turned first (kept in double for the final placement); faces cut there.
    std::vector<TDVec> turned;
    for (const TPlaced& pm : placed) AppendPart(scene, pm, opt.twoSided, textures, model, turned, report);
    if (model.verts.empty()) {
        // Fewer placed meshes than parts means that some were dropped, and that is then the cause
        // to name.
        error = placed.size() < report.parts.size() ? "--drop leaves nothing of the file" : "no node of the file places a mesh";
        return false;
    }
    if (model.faces.empty()) {
        error = "the scene has no faces";
        return false;
    }
    for (const auto& [source, name] : textures.bySource)
        if (source.rfind("colour:", 0) == 0) report.colourTextures.push_back(name);

    // The start in the turned file, the scale, and the room placed so that the start is at 0.
    TDVec start = Apply(turn, opt.start);
    if (!opt.hasStart && opt.fit) {
        // Has to run before PlaceVertices, while the model still holds unscaled positions that
        // agree with start.
        start = FloorStart(model);
        report.startFound = true;
    }
    double s = opt.scale;
    // A given unit decides the scale, and FitScale is then not called even with --fit.
    if (!opt.units.empty()) s = kUnitsPerMetre * MetresPer(opt.units);
    else if (opt.fit && !FitScale(model, turned, start, s, error)) return false;
    report.scale = s;
    const bool moved = opt.hasStart || opt.fit;
    // A vertex ends at s * p + shift. With s = 2 and a start of (2, 3, 0) the shift is (-4, -6,
    // 0), which brings the start to zero. Without --start or --fit the file's own origin stays
    // where it is.
    const TDVec shift = moved ? TDVec{-s * start.x, -s * start.y, -s * start.z} : TDVec{0, 0, 0};
    if (!PlaceVertices(turned, s, shift, model, error)) return false;
    // Turned back into the file's own axes and units, the form that --start takes.
    report.start = moved ? Apply(Inverse(turn), start) : TDVec{0, 0, 0};

    CheckStart(model, report);
    TDVec offer;
    // Offered only where it is lower than the start's own floor (a house of walls and a roof
    // has no better floor than its roof).
    if ((report.below || !report.floorUnderStart) && LowestFloorPoint(model, offer) &&
        (!report.floorUnderStart || offer.z < -kWalkStep)) {
        report.hasSuggestion = true;
        // Undoes the placement in reverse order: with s = 2 and shift (-4, -6, 0), an offer of
        // (10, 0, -8) becomes (7, 3, -4) and is then turned back to the file's axes.
        report.suggestion = Apply(Inverse(turn), {(offer.x - shift.x) / s, (offer.y - shift.y) / s, (offer.z - shift.z) / s});
    }
    if (!opt.levels.empty()) {
        // Done last because the heights are in our units and the added vertices have no
        // counterpart in turned.
        if (!AddLevelGuides(model, opt.levels)) {
            error = opt.levels.size() == 1 ? "--level needs a finite height"
                                           : "no spacing of the ten levels puts one at both --level heights and spans "
                                             "the room's extent in y: move them further apart";
            return false;
        }
        report.guides = true;
    }
    return true;
}
