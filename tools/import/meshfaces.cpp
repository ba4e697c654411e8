/*
 * Turns each polygon of a mesh into one or more polygons of the model. It gathers a face's corners
 * as they were placed in the model, adds up their turned normals as a hint to the front side, and
 * passes both to SplitPolygon. The pieces that come back are lists of corner numbers within that
 * face, and through them the vertex, normal and texture coordinates are found.
 */
#include "tools/import/meshfaces.h"

#include <vector>

#include "tools/import/polyfill.h"

int AppendFaces(TModel& model, const aiMesh& mesh, int base, const TDMat& normalTurn, const std::string& texName) {
    const bool textured = texName != "NOTEXTURE" && mesh.HasTextureCoords(0);
    int dropped = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Points and lines are passed over without counting as dropped.
        if (face.mNumIndices < 3) continue;
        std::vector<TDVec> corners, normals;
        TDVec front{0, 0, 0};
        for (unsigned c = 0; c < face.mNumIndices; ++c) {
            const TVert& v = model.verts[base + face.mIndices[c]];
            corners.push_back({v.x, v.y, v.z});
            // Without normals in the mesh these stay zero, and so does the front hint.
            TDVec n{0, 0, 0};
            if (mesh.HasNormals()) n = TurnNormal(normalTurn, ToD(mesh.mNormals[face.mIndices[c]]));
            normals.push_back(n);
            front = {front.x + n.x, front.y + n.y, front.z + n.z};
        }
        const auto pieces = SplitPolygon(corners, front);
        if (pieces.empty()) ++dropped;
        for (const auto& piece : pieces) {
            TPoligon p{};
            p.texName = textured ? texName : "NOTEXTURE";
            p.textured = textured;
            p.count = static_cast<int32_t>(piece.size());
            for (size_t j = 0; j < piece.size(); ++j) {
                // With base 100, a face of vertices 4, 5, 6, 7 and a piece 0, 2, 3, idx runs
                // through 4, 6, 7 and the model gets 104, 106, 107.
                const unsigned idx = face.mIndices[piece[j]];
                p.vertIdx[j] = base + static_cast<int32_t>(idx);
                p.normals[j][0] = static_cast<float>(normals[piece[j]].x);
                p.normals[j][1] = static_cast<float>(normals[piece[j]].y);
                p.normals[j][2] = static_cast<float>(normals[piece[j]].z);
                if (textured) {
                    p.texCoords[j][0] = mesh.mTextureCoords[0][idx].x;
                    p.texCoords[j][1] = mesh.mTextureCoords[0][idx].y;
                }
            }
            model.faces.push_back(p);
        }
    }
    return dropped;
}
