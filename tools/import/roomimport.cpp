/*
 * Flattens a scene into one list of placed meshes and builds the room from it in two passes. The
 * first pass only turns the vertices, to learn the extent; the second computes them again with
 * scale and shift and adds the faces. With fit, a last step moves the room vertically, using the
 * same FloorUnder that RoomNotes later asks about the start point. ImportRoom needs an empty
 * model, because its second pass overwrites the vertices from index 0.
 */
#include "tools/import/roomimport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/import/axes.h"
#include "tools/import/meshfaces.h"
#include "tools/import/scenepose.h"

namespace {

constexpr double kHalfSquare = 150;  // the captured square is ±150 in x and y
constexpr double kFitHalf = 148;     // what --fit aims for, inside it
constexpr double kFloorNear = 5;     // the step height ground following steps over

// One use of a mesh by a node, with the transform from mesh space into the turned but unscaled
// room. The mesh still belongs to the scene.
struct TPlaced {
    const aiMesh* mesh;
    TDMat place;
};

// A model without vertices leaves lo above hi; ImportRoom turns such a scene away before it calls
// this.
void Bounds(const TModel& m, TDVec& lo, TDVec& hi)
{
    lo = {1e300, 1e300, 1e300};
    hi = {-1e300, -1e300, -1e300};
    for (const TVert& v : m.verts) {
        lo = {std::min<double>(lo.x, v.x), std::min<double>(lo.y, v.y), std::min<double>(lo.z, v.z)};
        hi = {std::max<double>(hi.x, v.x), std::max<double>(hi.y, v.y), std::max<double>(hi.z, v.z)};
    }
}

}  // namespace

bool FloorUnder(const TModel& model, float x, float y, float& z)
{
    bool found = false;
    for (const TPoligon& p : model.faces) {
        if (p.count < 3) continue;
        const TVert& a = model.verts[p.vertIdx[0]];
        // The face is taken as a fan around its first corner: a quadrilateral gives the triangles
        // 0 1 2 and 0 2 3.
        for (int j = 1; j + 1 < p.count; ++j) {
            const TVert& b = model.verts[p.vertIdx[j]];
            const TVert& c = model.verts[p.vertIdx[j + 1]];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // nz / len is the cosine of the slope, so only surfaces tilted less than 60 degrees
            // from level count, and ceilings, which look down, do not. It also ensures that nz is
            // not 0 in the divisions below.
            if (len == 0 || nz / len <= 0.5) continue;
            // Barycentric coordinates of (x, y) in the triangle's projection.
            const double px = x - a.x, py = y - a.y;
            // With u = (4, 0), v = (0, 4) and the point at (1, 2) from corner a, nz is 16, s = 4 /
            // 16 = 0.25 and t = 8 / 16 = 0.5. Points on an edge count as inside, so the seam
            // between two triangles leaves no gap.
            const double s = (px * vy - py * vx) / nz, t = (ux * py - uy * px) / nz;
            if (s < 0 || t < 0 || s + t > 1) continue;
            const float h = static_cast<float>(a.z + s * uz + t * vz);
            // The lowest hit wins, so a table top or an upper storey does not hide the floor
            // beneath it. z is left untouched when nothing is hit.
            if (!found || h < z) z = h;
            found = true;
        }
    }
    return found;
}

bool ImportRoom(const aiScene& scene, const TRoomOptions& opt, TTextureSet& textures, TModel& model, std::string& error)
{
    TDMat turn;
    if (!TurnAxes(opt.up, opt.front, turn)) {
        error = "up and front must be two different axes at right angles";
        return false;
    }
    // Written as !(scale > 0) so that NaN is refused as well.
    if (!(opt.scale > 0) || !std::isfinite(opt.scale)) {
        error = "the scale must be a positive number";
        return false;
    }
    const TSceneNodes tree = FlattenNodes(scene);
    const std::vector<TDMat> rest = GlobalsAt(tree, nullptr, 0);
    std::vector<TPlaced> placed;
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        for (unsigned k = 0; k < tree.nodes[i]->mNumMeshes; ++k)
            if (tree.nodes[i]->mMeshes[k] < scene.mNumMeshes)
                placed.push_back({scene.mMeshes[tree.nodes[i]->mMeshes[k]], Mul(turn, rest[i])});

    // Positions turned first; the scale and shift follow once the extent is known.
    for (const TPlaced& pm : placed)
        for (unsigned v = 0; v < pm.mesh->mNumVertices; ++v) {
            const TDVec p = Apply(pm.place, ToD(pm.mesh->mVertices[v]));
            model.verts.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}});
        }
    if (model.verts.empty()) {
        error = "no node of the file places a mesh";
        return false;
    }
    TDVec lo, hi;
    Bounds(model, lo, hi);
    double s = opt.scale;
    TDVec shift{0, 0, 0};
    if (opt.fit) {
        const double wide = std::max(hi.x - lo.x, hi.y - lo.y);
        if (!(wide > 0)) {
            error = "the scene has no horizontal extent to fit";
            return false;
        }
        // A room from x = 2 to 12 that is widest in x gets s = 296 / 10 = 29.6 and a shift of
        // -207.2, which puts its ends at -148 and 148. Height is scaled by the same s, so
        // proportions are kept.
        s = 2 * kFitHalf / wide;
        shift = {-s * (lo.x + hi.x) / 2, -s * (lo.y + hi.y) / 2, 0};
    }
    // The scale acts first and the shift second, which is why the shift above is already
    // multiplied by s.
    const TDMat finish = Mul(Translation(shift), UniformScale(s));
    size_t v = 0;
    // The list is walked in the same order as before, so v meets each vertex at the index it was
    // given. Positions are computed afresh from the mesh in double, which avoids scaling values
    // already rounded to float.
    for (const TPlaced& pm : placed) {
        const TDMat whole = Mul(finish, pm.place);
        const int base = static_cast<int>(v);
        for (unsigned i = 0; i < pm.mesh->mNumVertices; ++i, ++v) {
            const TDVec p = Apply(whole, ToD(pm.mesh->mVertices[i]));
            model.verts[v] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), {}};
        }
        const std::string tex = pm.mesh->mMaterialIndex < scene.mNumMaterials
                                    ? MaterialTexture(textures, scene, *scene.mMaterials[pm.mesh->mMaterialIndex])
                                    : "NOTEXTURE";
        // Must follow the loop above, since AppendFaces reads the finished positions from base on.
        AppendFaces(model, *pm.mesh, base, whole, tex);
    }
    if (model.faces.empty()) {
        error = "the scene has no faces";
        return false;
    }
    if (opt.fit) {
        float floor;
        // Only possible now: the search needs the faces, and (0, 0) means the middle of the room
        // only after the shift.
        if (!FloorUnder(model, 0, 0, floor)) {
            Bounds(model, lo, hi);
            floor = static_cast<float>(lo.z);
        }
        // Moving every vertex by the same height changes neither the normals nor the texture
        // coordinates, so the faces can stay as they are.
        for (TVert& p : model.verts) p.z = static_cast<float>(static_cast<double>(p.z) - floor);
    }
    return true;
}

std::vector<std::string> RoomNotes(const TModel& model)
{
    std::vector<std::string> notes;
    TDVec lo, hi;
    Bounds(model, lo, hi);
    char line[300];
    // One side beyond the square is enough for the note. A fitted room spans 148 either way and
    // stays clear of it.
    if (lo.x < -kHalfSquare || hi.x > kHalfSquare || lo.y < -kHalfSquare || hi.y > kHalfSquare) {
        std::snprintf(line, sizeof line,
                      "the room spans x %.1f to %.1f and y %.1f to %.1f, but only the square -150 to 150 is captured "
                      "for walking (try --fit or --scale)",
                      lo.x, hi.x, lo.y, hi.y);
        notes.push_back(line);
    }
    float floor;
    if (!FloorUnder(model, 0, 0, floor)) {
        // The distance counts both upwards and downwards: a floor at -3 passes without a note, one
        // at 7.25 gets one.
        notes.push_back("no floor under the start point (0, 0): the character starts there and falls");
    } else if (std::fabs(floor) > kFloorNear) {
        std::snprintf(line, sizeof line,
                      "the floor under the start point (0, 0) lies at z = %.2f; the character starts at z = 0 (try --fit)",
                      floor);
        notes.push_back(line);
    }
    return notes;
}
