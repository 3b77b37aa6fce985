/*
 * Recognises format lines, finds a command from the place of its two letters in a string table,
 * and reads numeric arguments.
 */
#include "print/dotCommands.h"

#include <climits>

#include "core/line.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

constexpr std::string_view CommandTable = "PA CP PN PL MT MB PO HM FM OP PG HE FO PC";
constexpr size_t TableStep = 3;

}  // namespace

bool isFormatLine(const Line* line) { return line && line->capacity >= 1 && line->text[1] == FormatLineChar; }

DotCommand dotCommandOf(uint8_t first, uint8_t second) {
    const auto upper = [](uint8_t c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
    const char name[2] = {upper(first), upper(second)};
    const size_t at = CommandTable.find(std::string_view(name, 2));
    // Letters with a blank can match between entries: "A " is found at 1, no multiple of 3. "PN"
    // at 6 gives 6 / 3 + 1 = 3, PageNumber.
    if (at == std::string_view::npos || at % TableStep != 0) return DotCommand::None;
    return DotCommand(at / TableStep + 1);
}

bool dotNumber(std::string_view argument, int& value) { return parseIntInRange(argument, INT_MIN + 1, INT_MAX, value); }

}  // namespace meridox
