// sceneread: how the importer asks the library for a scene, so the tests can read a file
// exactly as the importer saw it.
//
// ReadScene reads the file with the post-processing the importer relies on: normals made
// where the file has none, identical vertices joined, points and lines dropped, the data
// checked; a character also has its faces cut into triangles (they bend), a room keeps its
// polygons (the importer cuts only what our format cannot hold). Returns null and sets
// error when the library cannot read the file.
//
// When the library's own check refuses the scene, the file is read again without it, what
// is harmless is mended (a clip whose duration ends before its last key is lengthened to
// it), and the check is run on the mended scene: the scene is taken, with a warning that
// names the library's complaint and the mending, only when it then passes. The library's
// own warnings and errors met on the way are printed after the read ("keldorin-import:
// the model library says: ..."), each once, at most kShownLibraryNotes of them.
#pragma once

#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

// clipsOnly: a file of animation alone (--anim) may hold no mesh.
const aiScene* ReadScene(Assimp::Importer& importer, const std::string& path, bool character, std::string& error,
                         bool clipsOnly = false);

// Lengthens every clip whose duration ends before one of its keys; returns how many.
int MendDurations(aiScene& scene);

// Mesh m is taken by the first node that uses it; meshes no node uses are left out.
std::vector<int> MeshNodes(const aiScene& scene, const std::vector<const aiNode*>& flatNodes);
