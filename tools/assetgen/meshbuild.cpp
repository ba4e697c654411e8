/*
 * Builds a TModel piece by piece: a vertex goes to the end of verts, and faces refer to it by the
 * index handed back, so vertices have to exist before the faces that use them. A quad brings four
 * vertices of its own, so neighbouring quads share none. The rest is plain vector arithmetic that
 * returns new values and keeps no state.
 */
#include "tools/assetgen/meshbuild.h"

#include <cmath>

int AddVertex(TModel& model, const TVec3& p, const std::vector<TWeight>& weights) {
    TVert v{};
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.weights = weights;
    model.verts.push_back(v);
    return static_cast<int>(model.verts.size()) - 1;
}

void AddFace(TModel& model, const std::string& texName, int count, const int* idx, const TVec3* normals,
             const TUV* uvs) {
    TPoligon f{};
    f.texName = texName;
    f.textured = texName != "NOTEXTURE";
    f.count = count;
    // idx and normals must hold count entries, and so must uvs unless it is null.
    for (int j = 0; j < count; ++j) {
        f.vertIdx[j] = idx[j];
        f.normals[j][0] = normals[j].x;
        f.normals[j][1] = normals[j].y;
        f.normals[j][2] = normals[j].z;
        // An untextured face carries no coordinates in the file, so it has none here either.
        if (f.textured && uvs) {
            f.texCoords[j][0] = uvs[j].u;
            f.texCoords[j][1] = uvs[j].v;
        }
    }
    model.faces.push_back(f);
}

void AddQuad(TModel& model, const std::string& texName, const TVec3 corners[4], const TUV uvs[4],
             const TVec3& normal) {
    int idx[4];
    TVec3 normals[4];
    for (int j = 0; j < 4; ++j) {
        idx[j] = AddVertex(model, corners[j]);
        normals[j] = normal;
    }
    AddFace(model, texName, 4, idx, normals, uvs);
}

TVec3 Vec(float x, float y, float z) { return TVec3{x, y, z}; }
TVec3 Add(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec3 Sub(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
TVec3 Scale(const TVec3& a, float s) { return TVec3{a.x * s, a.y * s, a.z * s}; }
// Right-handed: x cross y gives z, so two edges taken counter-clockwise yield a normal pointing at
// the viewer.
TVec3 Cross(const TVec3& a, const TVec3& b) {
    return TVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of being divided by zero; (3, 0, 4) has length 5 and
// becomes (0.6, 0, 0.8).
TVec3 Normalize(const TVec3& a) {
    const float len = std::sqrt(Dot(a, a));
    return len > 0.0f ? Scale(a, 1.0f / len) : a;
}
