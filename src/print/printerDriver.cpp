/*
 * Holds the printer driver in use and moves drivers between memory and disk, reporting failures as
 * a message and a false result.
 */
#include "print/printerDriver.h"

#include <array>
#include <string>

#include "command/messageNumbers.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "screen/prompts.h"

namespace meridox {

PrinterDriver printerDriver;

bool succeeded(int dosResult) {
    if (dosResult == DosOk) return true;
    checkIoError(dosResult);
    return false;
}

bool loadDriverFile(std::string_view name, PrinterDriver& driver) {
    FileHandle file = NoFile;
    if (!succeeded(dosOpen(name, OpenMode::Read, file))) return false;
    // One byte more than a valid file can hold: the rest is never looked at.
    std::array<char, MaxDriverImage + 1> bytes{};
    uint32_t got = 0;
    const bool read = readBlockChecked(file, bytes.data(), uint32_t(bytes.size()), got);
    // Closed before the result is tested, so a failed read does not leak the handle.
    dosClose(file);
    if (!read) return false;
    if (readDriverImage(std::string_view(bytes.data(), got), driver) != DriverImage::Valid) {
        showMessage(Msg::InvalidPrinterDriver);
        return false;
    }
    return true;
}

bool saveDriverFile(std::string_view name, const PrinterDriver& driver) {
    FileHandle file = NoFile;
    if (!succeeded(dosCreate(name, file))) return false;
    const std::string image = driverFileImage(driver);
    const bool written = writeBlockChecked(file, image.data(), uint32_t(image.size()));
    const int closed = dosClose(file);
    // The file is closed even after a failed write, but && then skips the close result, so the
    // user does not get a second message for it.
    return written && succeeded(closed);
}

}  // namespace meridox
