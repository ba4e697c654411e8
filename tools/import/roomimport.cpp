#include "tools/import/roomimport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/import/axes.h"
#include "tools/import/colourtex.h"
#include "tools/import/meshfaces.h"
#include "tools/import/roomwalk.h"
#include "tools/import/scenepose.h"

namespace {

constexpr double kFitHalf = 148;  // what --fit aims for, inside the captured ±150

struct TPlaced {
    const aiMesh* mesh;
    TDMat place;  // the node's transform with the axis turn
    size_t part;  // index into the report's parts
};

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every placed mesh, named, with dropped ones marked; the names in drop that matched.
std::vector<TPlaced> PlaceParts(const aiScene& scene, const TDMat& turn, const std::vector<std::string>& drop,
                                TRoomReport& report, std::set<std::string>& matched)
{
    const TSceneNodes tree = FlattenNodes(scene);
    const std::vector<TDMat> rest = GlobalsAt(tree, nullptr, 0);
    std::vector<TPlaced> placed;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        std::vector<std::string> names;  // the node and every node above it
        for (int n = static_cast<int>(i); n >= 0; n = tree.parent[n]) names.push_back(tree.nodes[n]->mName.C_Str());
        for (unsigned k = 0; k < tree.nodes[i]->mNumMeshes; ++k) {
            if (tree.nodes[i]->mMeshes[k] >= scene.mNumMeshes) continue;
            const aiMesh* mesh = scene.mMeshes[tree.nodes[i]->mMeshes[k]];
            TRoomPart part;
            part.name = names[0];
            if (mesh->mName.length && part.name != mesh->mName.C_Str()) part.name += std::string("/") + mesh->mName.C_Str();
            part.faces = mesh->mNumFaces;
            for (const std::string& d : drop)
                if (d == mesh->mName.C_Str() || std::find(names.begin(), names.end(), d) != names.end())
                    part.dropped = true, matched.insert(d);
            const TDMat place = Mul(turn, rest[i]);
            TDVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const TDVec p = Apply(place, ToD(mesh->mVertices[v]));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            part.size = mesh->mNumVertices ? TDVec{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z} : TDVec{0, 0, 0};
            report.parts.push_back(part);
            if (!part.dropped) placed.push_back({mesh, place, report.parts.size() - 1});
        }
    }
    return placed;
}

bool TwoSided(const aiScene& scene, const aiMesh& mesh)
{
    int flag = 0;
    return mesh.mMaterialIndex < scene.mNumMaterials &&
           scene.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, flag) == AI_SUCCESS && flag != 0;
}

// Faces from `first` on written again, wound the other way and facing the other way.
size_t DoubleFaces(TModel& model, size_t first)
{
    const size_t end = model.faces.size();
    for (size_t i = first; i < end; ++i) {
        TPoligon back = model.faces[i];
        const TPoligon& f = model.faces[i];
        for (int j = 0; j < f.count; ++j) {
            const int from = f.count - 1 - j;
            back.vertIdx[j] = f.vertIdx[from];
            for (int a = 0; a < 3; ++a) back.normals[j][a] = -f.normals[from][a];
            back.texCoords[j][0] = f.texCoords[from][0];
            back.texCoords[j][1] = f.texCoords[from][1];
        }
        model.faces.push_back(back);
    }
    return end - first;
}

// Faces from `first` on take the material's colour when it names no picture (a picture
// that cannot be found or read leaves them untextured, as the warning about it says).
void ColourFaces(TModel& model, size_t first, TTextureSet& textures, const aiScene& scene, const aiMesh& mesh)
{
    if (mesh.mMaterialIndex >= scene.mNumMaterials) return;
    const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
    if (material.GetTextureCount(aiTextureType_DIFFUSE) + material.GetTextureCount(aiTextureType_BASE_COLOR) > 0) return;
    std::string name;
    for (size_t i = first; i < model.faces.size(); ++i) {
        TPoligon& f = model.faces[i];
        if (f.textured) continue;
        if (name.empty()) name = ColourTexture(textures, *scene.mMaterials[mesh.mMaterialIndex]);
        if (name == "NOTEXTURE") return;
        f.texName = name;
        f.textured = true;
        for (int j = 0; j < f.count; ++j) f.texCoords[j][0] = f.texCoords[j][1] = 0.5f;
    }
}

// The upward face under (x, y) with the lowest height there, as its triangle's plan box.
bool FloorFaceBox(const TModel& model, float x, float y, float& z, float lo[2], float hi[2])
{
    bool found = false;
    for (const TPoligon& p : model.faces)
        for (int j = 1; j + 1 < p.count; ++j) {
            TModel one;
            one.verts = {model.verts[p.vertIdx[0]], model.verts[p.vertIdx[j]], model.verts[p.vertIdx[j + 1]]};
            TPoligon t{};
            t.count = 3;
            t.vertIdx[0] = 0, t.vertIdx[1] = 1, t.vertIdx[2] = 2;
            one.faces = {t};
            float h;
            if (!FloorUnder(one, x, y, h) || (found && h >= z)) continue;
            found = true;
            z = h;
            lo[0] = std::min({one.verts[0].x, one.verts[1].x, one.verts[2].x});
            lo[1] = std::min({one.verts[0].y, one.verts[1].y, one.verts[2].y});
            hi[0] = std::max({one.verts[0].x, one.verts[1].x, one.verts[2].x});
            hi[1] = std::max({one.verts[0].y, one.verts[1].y, one.verts[2].y});
        }
    return found;
}

}  // namespace

double MetresPer(const std::string& units)
{
    if (units == "m") return 1;
    if (units == "cm") return 0.01;
    if (units == "in") return 0.0254;
    if (units == "ft") return 0.3048;
    return 0;
}

std::string FormatUnits(const std::string& path, const aiScene& scene)
{
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
    if (ext == "gltf" || ext == "glb" || ext == "dae") return "m";
    double cm = 0;
    float cmf = 0;
    if (ext == "fbx" && scene.mMetaData) {
        if (!scene.mMetaData->Get("UnitScaleFactor", cm) && scene.mMetaData->Get("UnitScaleFactor", cmf)) cm = cmf;
        for (const char* units : {"m", "cm", "in", "ft"})
            if (std::fabs(cm / 100 - MetresPer(units)) < 1e-6 * MetresPer(units)) return units;
    }
    return "";
}

bool FloorUnder(const TModel& model, float x, float y, float& z)
{
    bool found = false;
    for (const TPoligon& p : model.faces) {
        if (p.count < 3) continue;
        const TVert& a = model.verts[p.vertIdx[0]];
        for (int j = 1; j + 1 < p.count; ++j) {
            const TVert& b = model.verts[p.vertIdx[j]];
            const TVert& c = model.verts[p.vertIdx[j + 1]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len == 0 || nz / len <= 0.5) continue;
            // Barycentric coordinates of (x, y) in the triangle's projection.
            const double px = x - a.x, py = y - a.y;
            const double s = (px * vy - py * vx) / nz, t = (ux * py - uy * px) / nz;
            if (s < 0 || t < 0 || s + t > 1) continue;
            const float h = static_cast<float>(a.z + s * uz + t * vz);
            if (!found || h < z) z = h;
            found = true;
        }
    }
    return found;
}

bool ImportRoom(const aiScene& scene, const TRoomOptions& opt, TTextureSet& textures, TModel& model,
                TRoomReport& report, std::string& error)
{
    TDMat turn;
    if (!TurnAxes(opt.up, opt.front, turn)) {
        error = "up and front must be two different axes at right angles";
        return false;
    }
    if (!(opt.scale > 0) || !std::isfinite(opt.scale)) {
        error = "the scale must be a positive number";
        return false;
    }
    std::set<std::string> matched;
    const std::vector<TPlaced> placed = PlaceParts(scene, turn, opt.drop, report, matched);
    for (const std::string& d : opt.drop)
        if (!matched.count(d)) {
            error = "--drop " + d + ": no part of the file has that name; the parts are";
            for (size_t i = 0; i < report.parts.size() && i < 8; ++i) error += (i ? ", \"" : " \"") + report.parts[i].name + "\"";
            if (report.parts.size() > 8) error += " and " + std::to_string(report.parts.size() - 8) + " more";
            return false;
        }
    std::stable_sort(report.parts.begin(), report.parts.end(), [](const TRoomPart& a, const TRoomPart& b) {
        return std::max({a.size.x, a.size.y, a.size.z}) > std::max({b.size.x, b.size.y, b.size.z});
    });

    // Positions turned first (kept in double for the final placement); faces cut there.
    std::vector<TDVec> turned;
    for (const TPlaced& pm : placed) {
        const int base = static_cast<int>(model.verts.size());
        for (unsigned v = 0; v < pm.mesh->mNumVertices; ++v) {
            const TDVec p = Apply(pm.place, ToD(pm.mesh->mVertices[v]));
            turned.push_back(p);
            model.verts.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}});
        }
        const size_t first = model.faces.size();
        const std::string tex = pm.mesh->mMaterialIndex < scene.mNumMaterials
                                    ? MaterialTexture(textures, scene, *scene.mMaterials[pm.mesh->mMaterialIndex])
                                    : "NOTEXTURE";
        AppendFaces(model, *pm.mesh, base, pm.place, tex);
        ColourFaces(model, first, textures, scene, *pm.mesh);
        const bool marked = TwoSided(scene, *pm.mesh);
        if (opt.twoSided || marked) {
            const size_t n = DoubleFaces(model, first);
            report.doubled += n;
            if (marked) report.doubledByFile += n;
        }
    }
    if (model.verts.empty()) {
        error = placed.size() < report.parts.size() ? "--drop leaves nothing of the file" : "no node of the file places a mesh";
        return false;
    }
    if (model.faces.empty()) {
        error = "the scene has no faces";
        return false;
    }
    for (const auto& [source, name] : textures.bySource)
        if (source.rfind("colour:", 0) == 0) report.colourTextures.push_back(name);

    // Where the start is, in the turned file: given, or the floor under the plan's middle.
    double lo[3], hi[3];
    FaceBounds(model, lo, hi);
    TDVec start = Apply(turn, opt.start);
    if (!opt.hasStart && opt.fit) {
        start = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, lo[2]};
        float floor;
        if (FloorUnder(model, static_cast<float>(start.x), static_cast<float>(start.y), floor)) start.z = floor;
        report.startFound = true;
    }
    const bool placedStart = opt.hasStart || opt.fit;

    // The scale.
    report.metresPerUnit = MetresPer(opt.units);
    double s = opt.scale;
    if (!opt.units.empty()) {
        s = kUnitsPerMetre * report.metresPerUnit;
    } else if (opt.fit) {
        double reach = 0;
        for (const TPoligon& p : model.faces)
            for (int j = 0; j < p.count; ++j) {
                const TDVec& v = turned[p.vertIdx[j]];
                reach = std::max({reach, std::fabs(v.x - start.x), std::fabs(v.y - start.y)});
            }
        if (!(reach > 0)) {
            error = "the scene has no horizontal extent to fit";
            return false;
        }
        s = kFitHalf / reach;
    }
    report.scale = s;
    const TDVec shift = placedStart ? TDVec{-s * start.x, -s * start.y, -s * start.z} : TDVec{0, 0, 0};
    for (size_t i = 0; i < turned.size(); ++i) {
        const TDVec& p = turned[i];
        model.verts[i] = {static_cast<float>(s * p.x + shift.x), static_cast<float>(s * p.y + shift.y),
                          static_cast<float>(s * p.z + shift.z), {}};
        if (!std::isfinite(model.verts[i].x) || !std::isfinite(model.verts[i].y) || !std::isfinite(model.verts[i].z)) {
            error = "vertex " + std::to_string(i) + " lies beyond what a 32-bit float holds at this scale";
            return false;
        }
    }
    report.start = placedStart ? Apply(Inverse(turn), start) : TDVec{0, 0, 0};

    // The start's floor over the room's lowest floor, and faces below it where it stands.
    float floorZ = 0, boxLo[2], boxHi[2];
    report.floorUnderStart = FloorFaceBox(model, 0, 0, floorZ, boxLo, boxHi);
    const std::vector<TFloor> floors = Floors(model);
    float lowest = 1e30f;
    for (const TFloor& f : floors) lowest = std::min(lowest, f.z);
    report.aboveLowestFloor = floors.empty() ? 0 : -lowest;
    if (report.floorUnderStart) {
        const float eps = 1e-5f * static_cast<float>(std::max({hi[0] - lo[0], hi[1] - lo[1], 1.0}) * s);
        for (const TPoligon& p : model.faces)
            for (int j = 0; j < p.count; ++j) {
                const TVert& v = model.verts[p.vertIdx[j]];
                if (v.z < floorZ - kWalkStep && v.x >= boxLo[0] - eps && v.x <= boxHi[0] + eps &&
                    v.y >= boxLo[1] - eps && v.y <= boxHi[1] + eps && (!report.below || v.z < report.belowZ))
                    report.below = true, report.belowZ = v.z;
            }
    }

    // A start to offer when this one looks wrong: the middle of the largest piece of the
    // room's lowest floor that is not a sliver.
    if (report.below || !report.floorUnderStart) {
        const double largest = floors.empty() ? 0 : floors[0].area;
        float lowFloor = 1e30f;
        for (const TFloor& f : floors)
            if (f.area >= kFloorShare * largest) lowFloor = std::min(lowFloor, f.z);
        double best = 0;
        TDVec at{0, 0, 0};
        for (const TPoligon& p : model.faces)
            for (int j = 1; j + 1 < p.count; ++j) {
                const TVert& a = model.verts[p.vertIdx[0]];
                const TVert& b = model.verts[p.vertIdx[j]];
                const TVert& c = model.verts[p.vertIdx[j + 1]];
                const double nz = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
                const double z = (double(a.z) + b.z + c.z) / 3;
                if (nz / 2 <= best || std::fabs(z - lowFloor) > kFloorGap) continue;
                float h;
                TModel one;
                one.verts = {a, b, c};
                TPoligon t{};
                t.count = 3, t.vertIdx[1] = 1, t.vertIdx[2] = 2;
                one.faces = {t};
                const float cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
                if (!FloorUnder(one, cx, cy, h)) continue;  // not looking up
                best = nz / 2;
                at = {cx, cy, h};
            }
        if (best > 0) {
            report.hasSuggestion = true;
            report.suggestion = Apply(Inverse(turn), {(at.x - shift.x) / s, (at.y - shift.y) / s, (at.z - shift.z) / s});
        }
    }

    if (opt.hasLevel) {
        double ylo = model.verts[0].y, yhi = ylo, xlo = model.verts[0].x, xhi = xlo, zlo = model.verts[0].z, zhi = zlo;
        for (const TVert& v : model.verts) {
            ylo = std::min<double>(ylo, v.y), yhi = std::max<double>(yhi, v.y);
            xlo = std::min<double>(xlo, v.x), xhi = std::max<double>(xhi, v.x);
            zlo = std::min<double>(zlo, v.z), zhi = std::max<double>(zhi, v.z);
        }
        double glo = ylo, ghi = yhi;
        if (!GuideRange(opt.level, glo, ghi)) {
            error = "--level needs a finite height";
            return false;
        }
        // Inside the room's x and z, so that only its y range grows.
        const float gx = static_cast<float>(std::clamp(0.0, xlo, xhi)), gz = static_cast<float>(std::clamp(0.0, zlo, zhi));
        model.verts.push_back({gx, static_cast<float>(glo), gz, {}});
        model.verts.push_back({gx, static_cast<float>(ghi), gz, {}});
        report.guides = true;
    }
    return true;
}
