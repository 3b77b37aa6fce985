// Writes the printer drivers shipped with the program into a folder:
// MERIDOX.TRB, the plain driver without any codes (right for a print
// spooler that takes text), and ESCP.TRB for printers that understand
// ESC/P (bold, double strike, underline, super- and subscript, condensed,
// italic).
//
//   meridox_trbgen <folder>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "print/driverFormat.h"

using namespace meridox;

namespace {

constexpr char Esc = '\x1B';

PrinterDriver plainDriver() {
    PrinterDriver d;
    d.formFeedAfterFooter = true;
    return d;
}

PrinterDriver escpDriver() {
    PrinterDriver d;
    const auto esc = [](std::string rest) { return std::string(1, Esc) + rest; };
    // Reset, then the character table with the PC's graphics (code page 437).
    d.driverCodes[InitCodePair] = {esc("@") + esc("t") + '\x01', esc("@")};
    d.driverCodes[1] = {esc("E"), esc("F")};                                  // bold
    d.driverCodes[2] = {esc("G"), esc("H")};                                  // double strike
    d.driverCodes[3] = {esc("-") + '\x01', esc("-") + std::string(1, '\0')};  // underline
    d.driverCodes[4] = {esc("S") + std::string(1, '\0'), esc("T")};           // superscript
    d.driverCodes[5] = {esc("S") + '\x01', esc("T")};                         // subscript
    d.driverCodes[6] = {std::string(1, '\x0F'), std::string(1, '\x12')};      // condensed
    d.driverCodes[7] = {esc("4"), esc("5")};                                  // italic
    d.formFeedAfterFooter = true;
    return d;
}

bool write(const std::string& path, const PrinterDriver& driver) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string image = driverFileImage(driver);
    out.write(image.data(), std::streamsize(image.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: meridox_trbgen <folder>\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (!write(folder + "MERIDOX.TRB", plainDriver()) || !write(folder + "ESCP.TRB", escpDriver())) {
        std::cerr << "meridox_trbgen: cannot write the drivers to " << folder << "\n";
        return 1;
    }
    return 0;
}
