// A model file read as the character is: the mesh reader, then the skeleton reader.
#include <cstddef>
#include <cstdint>

#include "model/meshreader.h"
#include "model/skelreader.h"
#include "platform/fatal.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareModelDir();
    WriteFuzzFile("input.nft", data, size);
    TModel model{};  // zeroed, as the program's own models are
    try {
        LoadMesh(FuzzDir(), "input.nft", model);
    } catch (const TLoadErrorEnd&) {
        ReleaseTextures(model);
        return 0;
    }
    CheckMesh(model);
    try {
        LoadSkeleton(FuzzDir(), "input.nft", model);
    } catch (const TLoadErrorEnd&) {
        ReleaseTextures(model);
        return 0;
    }
    CheckSkeleton(model);
    ReleaseTextures(model);
    return 0;
}
