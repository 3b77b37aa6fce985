// Dot commands: format lines ("@" in column 1) that carry a two-letter
// command and its argument. Pagination obeys the six that move page
// breaks; printing obeys all fourteen.
#pragma once

#include <cstdint>
#include <string_view>

namespace meridox {

struct Line;

// In the order of the command table "PA CP PN PL MT MB PO HM FM OP PG HE FO PC".
enum class DotCommand : uint8_t {
    None,
    NewPage,          // PA
    ConditionalPage,  // CP n
    PageNumber,       // PN n
    PageLength,       // PL n
    TopMargin,        // MT n
    BottomMargin,     // MB n
    PageOffset,       // PO n
    HeaderMargin,     // HM n
    FooterMargin,     // FM n
    NumbersOff,       // OP
    NumbersOn,        // PG
    Header,           // HE text
    Footer,           // FO text
    NumberColumn,     // PC n
};

constexpr uint8_t FormatLineChar = '@';

bool isFormatLine(const Line* line);

// The command named by two letters (either case); None when the letters
// are not at a command's place in the table.
DotCommand dotCommandOf(uint8_t first, uint8_t second);

// The argument's number: leading blanks dropped, cut at the next blank,
// read as a signed integer. False when that is no number.
bool dotNumber(std::string_view argument, int& value);

}  // namespace meridox
