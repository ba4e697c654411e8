// sceneread: how the importer asks the library for a scene, so the tests can read a file
// exactly as the importer saw it.
//
// ReadScene reads the file with the post-processing the importer relies on: normals made
// where the file has none, identical vertices joined, points and lines dropped, the data
// checked; a character also has its faces cut into triangles (they bend), a room keeps its
// polygons (the importer cuts only what our format cannot hold). Returns null and sets
// error when the library cannot read the file.
#pragma once

#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

const aiScene* ReadScene(Assimp::Importer& importer, const std::string& path, bool character, std::string& error);

// Mesh m is taken by the first node that uses it; meshes no node uses are left out.
std::vector<int> MeshNodes(const aiScene& scene, const std::vector<const aiNode*>& flatNodes);
