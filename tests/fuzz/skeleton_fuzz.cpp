// A model file read as the character is: the mesh reader, then the skeleton reader.
#include <cstddef>
#include <cstdint>

#include "model/meshreader.h"
#include "model/skelreader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareModelDir();
    WriteFuzzFile("input.nft", data, size);
    TModel model{};  // zeroed, as the program's own models are
    if (!ReaderAccepts(model, [&] { LoadMesh(FuzzDir(), "input.nft", model); })) return 0;
    CheckMesh(model);
    if (!ReaderAccepts(model, [&] { LoadSkeleton(FuzzDir(), "input.nft", model); })) return 0;
    CheckSkeleton(model);
    ReleaseTextures(model);
    return 0;
}
