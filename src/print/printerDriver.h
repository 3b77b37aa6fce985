// The printer driver in use and its files: loaded at start from MERIDOX.TRB
// when there is one, chosen, edited and saved in the print dialog.
#pragma once

#include <string_view>

#include "print/driverFormat.h"

namespace meridox {

extern PrinterDriver printerDriver;

// The driver file loaded into `driver`: a file that cannot be read shows
// its DOS error, one that is not a complete driver message 61; in both
// cases `driver` stays as it was and the result is false.
bool loadDriverFile(std::string_view name, PrinterDriver& driver);
// Writes the driver; a DOS error or a short write (message 240) is shown
// and gives false.
bool saveDriverFile(std::string_view name, const PrinterDriver& driver);

// True for DosOk; any other result is shown as its message (false).
bool succeeded(int dosResult);

}  // namespace meridox
