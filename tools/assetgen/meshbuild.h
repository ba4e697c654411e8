// meshbuild: small helpers that append vertices and faces to a TModel being generated.
//
// AddVertex appends one vertex (with its skin weights) and returns its index. AddFace
// appends a face of 3 or 4 corners; corners are listed counter-clockwise as seen from the
// side the face should be seen from (the program culls back faces), and texName is the
// texture file beside the model, or "NOTEXTURE". AddQuad does both for four fresh corners
// that share one normal. Nothing here knows the room or the character.
#pragma once

#include <string>
#include <vector>

#include "model/render.h"

struct TUV {
    float u, v;
};

int AddVertex(TModel& model, const TVec3& p, const std::vector<TWeight>& weights = {});
void AddFace(TModel& model, const std::string& texName, int count, const int* idx, const TVec3* normals,
             const TUV* uvs);
void AddQuad(TModel& model, const std::string& texName, const TVec3 corners[4], const TUV uvs[4],
             const TVec3& normal);

TVec3 Vec(float x, float y, float z);
TVec3 Add(const TVec3& a, const TVec3& b);
TVec3 Sub(const TVec3& a, const TVec3& b);
TVec3 Scale(const TVec3& a, float s);
TVec3 Cross(const TVec3& a, const TVec3& b);
float Dot(const TVec3& a, const TVec3& b);
TVec3 Normalize(const TVec3& a);
