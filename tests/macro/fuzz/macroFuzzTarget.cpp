// libFuzzer's entry points for the macro code, built with -DMERIDOX_FUZZ=ON
// by Clang:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMERIDOX_FUZZ=ON -DMERIDOX_SANITIZE=ON
//   cmake --build build/fuzz --target macro_fuzz && build/fuzz/tests/macro_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "macro/macroFuzz.h"
#include "support/freshEditor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "meridox-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    setFuzzFolder(folder);
    freshEditor::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzMacroInput({data, size});
    return 0;
}
