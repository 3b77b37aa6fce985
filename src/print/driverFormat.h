// The printer driver and its file format: a table of control code pairs,
// one pair per print attribute plus one for initialising and resetting the
// printer, and two flags. Nothing here touches a file, so the build tool
// that writes the shipped drivers uses the same code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

// Pair 0 initialises ([0][0]) and resets ([0][1]) the printer; pairs 1 to 7
// switch the font classes on ([n][0]) and off ([n][1]); pair 8 is kept but
// not used.
constexpr int DriverCodePairs = 9;
constexpr int MaxDriverCodeLength = 32;
constexpr int InitCodePair = 0;
constexpr int FirstFontPair = 1;
constexpr int LastFontPair = 7;
constexpr int CodeOn = 0;
constexpr int CodeOff = 1;

// The length byte and the signature "PRTDEF" that open every driver file.
inline constexpr std::string_view DriverSignature = "\x06PRTDEF";

struct PrinterDriver {
    std::array<std::array<std::string, 2>, DriverCodePairs> driverCodes;  // each at most 32 bytes
    bool formFeedAfterFooter = false;  // the footer block ends with a form feed (file only)
    bool singleSheets = false;         // ask for a sheet before every page after the first
};

enum class DriverImage : uint8_t { Valid, WrongSignature, Damaged };

// The bytes of a driver file: signature, 18 code records (length byte and
// code) in the order [0][0], [0][1], [1][0] ... [8][1], the two flags.
std::string driverFileImage(const PrinterDriver& driver);
// Reads a driver file's bytes into `into` only when every record and both
// flags are there and in range (codes of at most 32 bytes, flags 0 or 1);
// otherwise `into` stays as it was.
DriverImage readDriverImage(std::string_view bytes, PrinterDriver& into);
// The longest image a valid file can have.
constexpr size_t MaxDriverImage = DriverSignature.size() + 2 * DriverCodePairs * (1 + MaxDriverCodeLength) + 2;

// No code at all: a driver for a spooler that takes plain text.
bool driverIsPlain(const PrinterDriver& driver);

}  // namespace meridox
