// import_support: running keldorin-import in a test, and the source scene as the library
// itself poses and skins it, for comparison with what our readers make of the output.
//
// RunImport runs the real program with the arguments (a shell word list) and gives its
// exit status and both output streams. TTempDir is a folder removed when it goes out of
// scope. SourcePose is written here from the library's own records and math (aiMatrix4x4,
// aiQuaternion::Interpolate), not from the importer's: node transforms at a time in
// ticks, multiplied down the tree. ImportModel runs the program on a file into a folder and
// reads the model back; PoseKeyFrame and PlanBox look at what our player and readers made.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "model/meshreader.h"

#include "tests/support/temp_dir.h"

struct TRun {
    int status = -1;
    std::string out, err;
};

TRun RunImport(const std::string& args);

// Every node's global transform at the time (ticks) of the clip (null: the nodes' own).
std::map<const aiNode*, aiMatrix4x4> SourcePose(const aiScene& scene, const aiAnimation* clip, double ticks);

std::string ModelPath(const std::string& relative);  // a file of the assimp test models

// keldorin-import KIND 'INPUT' DIR ARGS; on success the model it wrote is read into m
// (a character with its skeleton).
TRun ImportModel(const std::string& kind, const std::string& input, const std::string& dir, const std::string& args,
                 TModel& m);

// The model posed by our player exactly at key frame k of its first clip.
void PoseKeyFrame(TModel& m, int k);

// The least and greatest x (index 0) and y (index 1) of the model's vertices.
void PlanBox(const TModel& m, float lo[2], float hi[2]);
