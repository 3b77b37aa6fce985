// libFuzzer target: the configuration file. Any image is taken or refused
// whole; what is taken holds values the editor accepts and writes back to
// an image that reads the same.
#include <cstdint>
#include <span>

#include "config/configFile.h"
#include "config/settings.h"
#include "tests/fuzz/fuzzSupport.h"

using namespace meridox;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    Settings taken = settings;
    if (!readSettingsImage(image, taken)) return 0;
    const ConfigImage written = buildSettingsImage(taken);
    Settings again = settings;
    fuzzCheck(readSettingsImage(written, again), "a written image reads back");
    fuzzCheck(buildSettingsImage(again) == written, "the image is stable");
    // The same bytes through the file, as at start.
    writeFuzzFile("home/meridox.kfg", image);
    resetConfigFile();
    fuzzCheck(loadSettings(), "an image that parses loads from its file");
    fuzzCheck(buildSettingsImage(settings) == written, "the file gives the settings the image gives");
    resetSettings();
    return 0;
}
