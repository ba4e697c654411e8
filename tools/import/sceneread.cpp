/*
 * Asks the library for a scene in one pass and, when its validation refuses the data, in a second
 * pass with the clip durations mended before the check is repeated. Meanwhile the library's
 * messages go through a stream object into file-level state, emptied by ListenToLibrary at the
 * start and printed and emptied by PrintLibraryNotes at the end, so reads must not overlap. The
 * scene returned belongs to the importer and lives no longer than it.
 */
#include "tools/import/sceneread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <assimp/DefaultLogger.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>

namespace {

constexpr size_t kShownLibraryNotes = 12;

std::vector<std::string> gNotes;  // the library's warnings and errors of the current read
size_t gUnshown = 0;

// The library hands its messages only to an object of its own stream interface.
struct TNoteStream : Assimp::LogStream {
    void write(const char* message) override {
        std::string s = message;
        // "Warn,  T0: text\n": the severity and thread go, the text stays.
        const size_t colon = s.find(": ");
        // In the sample the colon is at index 9, so the text starts at 11; the limit of 16 spares
        // colons further into a message.
        if (colon != std::string::npos && colon < 16) s = s.substr(colon + 2);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (s.empty() || std::find(gNotes.begin(), gNotes.end(), s) != gNotes.end()) return;
        if (gNotes.size() < kShownLibraryNotes) gNotes.push_back(s);
        else ++gUnshown;
    }
};

void ListenToLibrary() {
    gNotes.clear();
    gUnshown = 0;
    // True until a real logger is created, so the stream is attached once and later reads reuse
    // it; the logger owns it from then on.
    if (Assimp::DefaultLogger::isNullLogger()) {
        Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
        Assimp::DefaultLogger::get()->attachStream(new TNoteStream, Assimp::Logger::Warn | Assimp::Logger::Err);
    }
}

// Notes containing skip are left out, because the caller reports that text itself. Every string
// contains the empty one, hence the separate test.
void PrintLibraryNotes(const std::string& skip) {
    for (const std::string& n : gNotes)
        if (skip.empty() || n.find(skip) == std::string::npos)
            std::fprintf(stderr, "keldorin-import: the model library says: %s\n", n.c_str());
    if (gUnshown) std::fprintf(stderr, "keldorin-import: the model library says %zu things more\n", gUnshown);
    gNotes.clear();
    gUnshown = 0;
}

// Takes the last element of each key array, so it counts on keys sorted by time. It runs before
// validation has passed, hence the null tests; a clip without keys gives 0.
double LastKey(const aiAnimation& clip) {
    double last = 0;
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim* ch = clip.mChannels[c];
        if (!ch) continue;
        if (ch->mNumPositionKeys && ch->mPositionKeys) last = std::max(last, ch->mPositionKeys[ch->mNumPositionKeys - 1].mTime);
        if (ch->mNumRotationKeys && ch->mRotationKeys) last = std::max(last, ch->mRotationKeys[ch->mNumRotationKeys - 1].mTime);
        if (ch->mNumScalingKeys && ch->mScalingKeys) last = std::max(last, ch->mScalingKeys[ch->mNumScalingKeys - 1].mTime);
    }
    for (unsigned c = 0; c < clip.mNumMeshChannels; ++c) {
        const aiMeshAnim* ch = clip.mMeshChannels[c];
        if (ch && ch->mNumKeys && ch->mKeys) last = std::max(last, ch->mKeys[ch->mNumKeys - 1].mTime);
    }
    for (unsigned c = 0; c < clip.mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim* ch = clip.mMorphMeshChannels[c];
        if (ch && ch->mNumKeys && ch->mKeys) last = std::max(last, ch->mKeys[ch->mNumKeys - 1].mTime);
    }
    return last;
}

}  // namespace

int MendDurations(aiScene& scene) {
    int mended = 0;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        aiAnimation* clip = scene.mAnimations ? scene.mAnimations[a] : nullptr;
        if (!clip) continue;
        const double last = LastKey(*clip);
        // With a last key at 32.5, a duration of 30 becomes 32.5 and one of 40 stays.
        if (clip->mDuration < last) {
            clip->mDuration = last;
            ++mended;
        }
    }
    return mended;
}

const aiScene* ReadScene(Assimp::Importer& importer, const std::string& path, bool character, std::string& error,
                         bool clipsOnly) {
    ListenToLibrary();
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    unsigned flags = aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType;
    if (character) flags |= aiProcess_Triangulate;
    const aiScene* scene = importer.ReadFile(path, flags | aiProcess_ValidateDataStructure);
    if (!scene) {
        error = importer.GetErrorString();
        if (error.empty()) error = "the library cannot read it";
        if (error.rfind("Validation failed", 0) == 0) {
            // The library's check refused what it read: read again without it, mend what is
            // harmless, and take the scene only if the check then passes.
            const std::string refusal = error;
            scene = importer.ReadFile(path, flags);
            int mended = 0;
            // The importer still owns this scene and ApplyPostProcessing checks that same object,
            // so the durations have to be changed in place and before that call, which returns
            // null if the check fails again.
            if (scene) mended = MendDurations(*const_cast<aiScene*>(scene));
            if (scene) scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
            if (!scene) {
                // Notes are filtered by the text after the first colon; without a colon, npos + 1
                // wraps to 0 and the whole refusal is used.
                PrintLibraryNotes(refusal.substr(refusal.find(':') + 1));
                error = refusal;
                return nullptr;
            }
            PrintLibraryNotes(refusal.substr(refusal.find(':') + 1));
            std::fprintf(stderr, "keldorin-import: warning: the model library's own check refused the file (%s); read "
                                 "without it, %d clip%s lengthened to %s last key, and the mended scene passes it\n",
                         refusal.c_str(), mended, mended == 1 ? "" : "s", mended == 1 ? "its" : "their");
        } else {
            PrintLibraryNotes(error);
            return nullptr;
        }
    } else {
        PrintLibraryNotes("");
    }
    if (!scene->mRootNode || (scene->mNumMeshes == 0 && !clipsOnly)) {
        error = "it holds no meshes";
        return nullptr;
    }
    return scene;
}

// The result is indexed by mesh and holds positions in flatNodes, -1 for a mesh without a node. If
// node 1 lists mesh 0 and node 4 lists meshes 0 and 2, three meshes give 1, -1, 4.
std::vector<int> MeshNodes(const aiScene& scene, const std::vector<const aiNode*>& flatNodes) {
    std::vector<int> node(scene.mNumMeshes, -1);
    for (size_t i = 0; i < flatNodes.size(); ++i)
        for (unsigned k = 0; k < flatNodes[i]->mNumMeshes; ++k) {
            const unsigned m = flatNodes[i]->mMeshes[k];
            if (m < scene.mNumMeshes && node[m] < 0) node[m] = static_cast<int>(i);
        }
    return node;
}
