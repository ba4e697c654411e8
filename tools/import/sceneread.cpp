/*
 * Loads a scene through Assimp and maps its meshes to the flattened nodes that use them. The scene
 * belongs to the importer passed in, so it can be used only while that importer lives and holds
 * it.
 */
#include "tools/import/sceneread.h"

#include <vector>

#include <assimp/postprocess.h>

const aiScene* ReadScene(Assimp::Importer& importer, const std::string& path, bool character, std::string& error)
{
    // The removal setting is acted on by the SortByPType step, so it must be set before ReadFile
    // and needs that flag.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    unsigned flags = aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                     aiProcess_ValidateDataStructure;
    if (character) flags |= aiProcess_Triangulate;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene) {
        error = importer.GetErrorString();
        if (error.empty()) error = "the library cannot read it";
        return nullptr;
    }
    if (!scene->mRootNode || scene->mNumMeshes == 0) {
        error = "it holds no meshes";
        return nullptr;
    }
    return scene;
}

std::vector<int> MeshNodes(const aiScene& scene, const std::vector<const aiNode*>& flatNodes)
{
    std::vector<int> node(scene.mNumMeshes, -1);
    for (size_t i = 0; i < flatNodes.size(); ++i)
        for (unsigned k = 0; k < flatNodes[i]->mNumMeshes; ++k) {
            const unsigned m = flatNodes[i]->mMeshes[k];
            // Out-of-range mesh indexes are skipped; unused meshes keep -1.
            if (m < scene.mNumMeshes && node[m] < 0) node[m] = static_cast<int>(i);
        }
    return node;
}
