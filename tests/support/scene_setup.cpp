/*
 * Fills the caller's models from files under kRunDir, then prepares the shared collision state
 * from an already loaded room.
 */
#include "tests/support/scene_setup.h"

#include "collide/capture.h"
#include "collide/heightfield.h"
#include "model/meshreader.h"
#include "model/skelreader.h"

const std::string kRunDir = KELDORIN_RUN_DIR;

void LoadRoom(TModel& room) { LoadMesh(kRunDir + "/kafe/", "model.nft", room); }

void LoadRunner(TModel& runner) {
    LoadMesh(kRunDir + "/models/", "characteranimation.nft", runner);
    // Second pass over the same file, adding the skeleton to the mesh's model.
    LoadSkeleton(kRunDir + "/models/", "characteranimation.nft", runner);
}

void PrepareCollision(const TModel& room) {
    CaptureRoom(room);
    BuildPushKernel(PushKernel, 16);
}

// A height of 14 gives 7.
float RunnerProbe(const TModel& runner) { return runner.height / 2; }
