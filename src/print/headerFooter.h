// Header and footer texts and the blocks of blank lines around them at the
// top and bottom of every printed page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/driverFormat.h"
#include "print/printLayout.h"

namespace meridox {

// The most bytes a header or footer block may take.
constexpr size_t MaxPageBlock = 1024;

// The printable form of a header or footer text: font control characters
// become the driver's codes (on at the first, off at the second ...), "#"
// the page number, "\" takes the next character as it is, Ctrl-K is
// dropped (with the blanks after it on even pages). At most 255 bytes.
std::string expandHeaderFooter(std::string_view text, int page, const PrinterDriver& driver);

// The line that holds the footer: its expanded text, or the page number at
// its column when there is no text and page numbers are on, else empty.
std::string footerLineText(const PrintLayout& layout, const PrinterDriver& driver);

struct PageBlock {
    int firstLine = 1;  // physical lines the block covers
    int lastLine = 0;
    int textLine = 0;  // the line holding the text (0: none)
    std::string text;  // that line's content
    bool endsWithFormFeed = false;
};

// The block's bytes: the attributes on at the printer switched off, the
// lines with CR LF between them, the attributes switched on again, and a
// form feed or CR LF. False when that takes more than 1024 bytes.
bool buildPageBlock(const PageBlock& block, const std::array<uint8_t, DriverCodePairs>& printerAttributes,
                    const PrinterDriver& driver, std::string& out);

}  // namespace meridox
