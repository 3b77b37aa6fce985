// The print command and its settings dialog: the file to print, formatting,
// the page range, single sheets, the printer driver, the output (a printer
// port or a file), the printer codes, saving the driver.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The settings of the next print job; they live for the whole run.
struct PrintSettings {
    std::string printFileName;   // the file to print
    std::string driverFileName;  // the driver file in use; empty when none was loaded
    std::string outputFileName;  // the output file when toFile
    bool toFile = false;         // output goes to outputFileName, not a port
    int port = 0;                // 0 LPT1, 1 LPT2
    bool formatting = true;      // dot commands, margins, blocks, codes and the page range apply
    int firstPage = 1;           // 1..4095
    int lastPage = 4095;
    std::string lastPrintInput;  // the last names typed in the print file and output prompts
    std::string lastOutputInput;
};
extern PrintSettings printSettings;

// At start: no job, an empty driver, then the driver file when it exists,
// and the settings from their start values.
void initPrinting(std::string_view driverFile);

// Command 123: offers to stop a running job, else opens the dialog and
// starts the job it confirms.
void printCommand();
// True when the user chose "Beginnen mit DRUCKEN" and the checks passed.
bool printSettingsDialog();
// The checks before a job starts, in their order; each failure shows its
// message.
bool validatePrintJob();
// The list of printer codes, each edited with the key sequence editor.
void editPrinterCodes();

}  // namespace meridox
