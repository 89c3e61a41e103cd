// One libFuzzer program per target: LOWLIGHT_FUZZ_ENTRY names the function.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LOWLIGHT_FUZZ_ENTRY(data, size);
}
