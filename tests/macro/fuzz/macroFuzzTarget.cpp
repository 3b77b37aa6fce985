// libFuzzer's entry points for the macro code, built with -DMERIDOX_FUZZ=ON
// by Clang:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMERIDOX_FUZZ=ON -DMERIDOX_SANITIZE=ON
//   or: tools/fuzz macroFile 60
#include <cstdint>

#include "tests/macro/macroFuzz.h"
#include "tests/support/editorTest.h"
#include "tests/support/tempDir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const TempDir folder;  // removed when the run ends
    setFuzzFolder(folder.path);
    EditorTest::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzMacroInput({data, size});
    return 0;
}
