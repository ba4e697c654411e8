/*
 * Turns plain quads into an Assimp scene and exports it. Flat, Walls and Yard only compute
 * corners; WriteRoom builds materials, meshes and nodes from the parts that hold them. Corner
 * order ties the two halves together, because WriteRoom derives each normal from it.
 */
#include "tests/tools/roomfiles.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

TQuad Flat(float x0, float x1, float z0, float z1, float y, bool up) {
    TQuad q{{{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}};
    // Swapping the second and fourth corners reverses the winding, and so the normal, while the
    // quad covers the same area.
    if (!up) std::swap(q.p[1], q.p[3]);
    return q;
}

std::vector<TQuad> Walls(float hx, float hz, float y0, float y1) {
    // Corners of the footprint counter-clockwise seen from above (+y): each wall from one
    // to the next then faces outward.
    const aiVector3D c[4] = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
    std::vector<TQuad> walls;
    for (int i = 0; i < 4; ++i) {
        const aiVector3D a = c[i], b = c[(i + 1) % 4];
        // For i = 0 the bottom edge runs along +z and the side goes up +y, so the normal points to
        // -x, out of the box.
        walls.push_back(TQuad{{{a.x, y0, a.z}, {b.x, y0, b.z}, {b.x, y1, b.z}, {a.x, y1, a.z}}});
    }
    return walls;
}

// The first two strips span the full width and hold the corners; the other two fill only -hz..hz,
// so none overlap. With hx 2, hz 3, out 10 the areas are 140 + 140 + 48 + 48 = 400 - 24. out must
// exceed hx and hz.
std::vector<TQuad> Yard(float hx, float hz, float out, float y) {
    return {Flat(-out, out, -out, -hz, y, true), Flat(-out, out, hz, out, y, true), Flat(-out, -hx, -hz, hz, y, true),
            Flat(hx, out, -hz, hz, y, true)};
}

bool WriteRoom(const TTestRoom& room, const std::string& formatId, const std::string& path, std::string& error) {
    // The scene's destructor deletes what is hung on it below, so each array and object must come
    // from new.
    aiScene scene;
    scene.mNumMaterials = static_cast<unsigned>(room.materials.size());
    scene.mMaterials = new aiMaterial*[scene.mNumMaterials];
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const TTestMaterial& tm = room.materials[i];
        aiMaterial* m = new aiMaterial;
        const aiString name(tm.name);
        m->AddProperty(&name, AI_MATKEY_NAME);
        m->AddProperty(&tm.colour, 1, AI_MATKEY_COLOR_DIFFUSE);
        const aiColor4D base(tm.colour.r, tm.colour.g, tm.colour.b, 1);
        m->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
        const int two = tm.twoSided ? 1 : 0;
        m->AddProperty(&two, 1, AI_MATKEY_TWOSIDED);
        scene.mMaterials[i] = m;
    }
    scene.mNumMeshes = static_cast<unsigned>(room.parts.size());
    scene.mMeshes = new aiMesh*[scene.mNumMeshes];
    scene.mRootNode = new aiNode("Room");
    scene.mRootNode->mNumChildren = scene.mNumMeshes;
    scene.mRootNode->mChildren = new aiNode*[scene.mNumMeshes];
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const TTestPart& tp = room.parts[i];
        aiMesh* mesh = new aiMesh;
        mesh->mName = tp.name;
        // Materials were added in the room's order, so the part's index must be valid in
        // room.materials.
        mesh->mMaterialIndex = static_cast<unsigned>(tp.material);
        mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
        mesh->mNumVertices = static_cast<unsigned>(4 * tp.quads.size());
        mesh->mVertices = new aiVector3D[mesh->mNumVertices];
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        mesh->mNumFaces = static_cast<unsigned>(tp.quads.size());
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const TQuad& q = tp.quads[f];
            // Corner 3 must lie in the plane of the first three. NormalizeSafe leaves a zero-area
            // quad a zero normal instead of dividing by zero.
            aiVector3D n = (q.p[1] - q.p[0]) ^ (q.p[2] - q.p[0]);
            n.NormalizeSafe();
            mesh->mFaces[f].mNumIndices = 4;
            mesh->mFaces[f].mIndices = new unsigned[4];
            for (unsigned c = 0; c < 4; ++c) {
                mesh->mVertices[4 * f + c] = q.p[c];
                mesh->mNormals[4 * f + c] = n;
                // Quads share no vertices, so each keeps its flat normal: corner 1 of quad 2 is
                // vertex 9.
                mesh->mFaces[f].mIndices[c] = 4 * f + c;
            }
        }
        scene.mMeshes[i] = mesh;
        aiNode* node = new aiNode(tp.name);
        node->mParent = scene.mRootNode;
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{i};
        scene.mRootNode->mChildren[i] = node;
    }
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, formatId, path) == AI_SUCCESS) return true;
    error = exporter.GetErrorString();
    return false;
}
