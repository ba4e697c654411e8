// model_checks: the promises of the model readers, checked on every model a fuzz target's
// file was accepted as. PrepareModelDir makes the GL context that textures need and puts a
// small texture, "t.bmp", beside the input, so that faces which name it load for real.
#pragma once

#include "model/render.h"
#include "platform/fatal.h"

void PrepareModelDir();
// Deletes the texture objects a model's faces hold, so that a long run does not pile them up
// in the GL context.
void ReleaseTextures(const TModel& model);
// Runs one reader's call on the model: true when it accepted the file; false when it refused
// it (its box shown), with the textures the model holds released.
template <typename Read>
bool ReaderAccepts(TModel& model, Read read) {
    try {
        read();
        return true;
    } catch (const TLoadErrorEnd&) {
        ReleaseTextures(model);
        return false;
    }
}
// The promises of the readers, checked by tests/model/model_invariants.h (the one checker the
// tests of files use too); a broken one is reported and aborts. CheckMesh is for a model only
// LoadMesh has read, CheckSkeleton for one LoadSkeleton then accepted, mesh records included.
void CheckMesh(const TModel& model);
void CheckSkeleton(const TModel& model);
