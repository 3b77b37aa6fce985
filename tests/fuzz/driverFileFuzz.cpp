// libFuzzer target: the printer driver file. A file is taken whole or not
// at all; what is taken writes back to the same driver, and the loader
// (through the file services) agrees with the image reader.
#include <cstdint>
#include <span>
#include <string_view>

#include "tests/fuzz/fuzzSupport.h"
#include "print/driverFormat.h"
#include "print/printerDriver.h"

using namespace meridox;

namespace {

bool sameDriver(const PrinterDriver& a, const PrinterDriver& b) {
    return a.driverCodes == b.driverCodes && a.formFeedAfterFooter == b.formFeedAfterFooter &&
           a.singleSheets == b.singleSheets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PrinterDriver start;
    PrinterDriver taken = start;
    const DriverImage result = readDriverImage(bytes, taken);
    if (result != DriverImage::Valid) fuzzCheck(sameDriver(taken, start), "a refused file changes nothing");
    for (const auto& pair : taken.driverCodes)
        for (const std::string& code : pair) fuzzCheck(code.size() <= size_t(MaxDriverCodeLength), "codes fit");
    if (result == DriverImage::Valid) {
        PrinterDriver again;
        fuzzCheck(readDriverImage(driverFileImage(taken), again) == DriverImage::Valid, "a written driver reads back");
        fuzzCheck(sameDriver(again, taken), "the same driver");
    }
    fuzzReplies("");
    PrinterDriver loaded = start;
    const bool ok = loadDriverFile(writeFuzzFile("FUZZ.TRB", bytes), loaded);
    fuzzCheck(ok == (result == DriverImage::Valid), "the loader takes what the reader takes");
    fuzzCheck(sameDriver(loaded, taken), "the loader gives what the reader gives");
    return 0;
}
