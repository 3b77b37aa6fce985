/*
 * Builds the layout a print job starts with and then changes it in place as dot commands arrive.
 * The caller owns the layout and has to act only when the returned DotAction asks it to finish the
 * page. Numbers are checked against the layout as it stands, so the order of the commands in the
 * text matters.
 */
#include "print/printLayout.h"

#include <algorithm>

#include "config/settings.h"
#include "core/window.h"
#include "print/dotCommands.h"
#include "print/pagination.h"

namespace meridox {

namespace {

// The maximum length of a header or footer text, as the strings hold.
constexpr size_t MaxLayoutText = 255;

// Parses into a local first, so a rejected argument leaves value as it was; the callers that
// ignore the result rely on that.
bool numberIn(std::string_view argument, int low, int high, int& value) {
    int n = 0;
    if (!dotNumber(argument, n) || n < low || n > high) return false;
    value = n;
    return true;
}

}  // namespace

PrintLayout startingLayout(bool formatting, const Window* window) {
    PrintLayout layout;
    const WindowDefaults& defaults = settings.windowDefaults;
    layout.printPageLength = window ? window->pageLength : defaults.pageLength;
    if (!formatting) return layout;
    layout.printTopMargin = window ? window->topBlankLines : defaults.topBlankLines;
    layout.printBottomMargin = window ? window->bottomBlankLines : defaults.bottomBlankLines;
    layout.headerLine = std::max(0, std::min(0, layout.printTopMargin - 1));
    // Keeps the footer inside its margin: a bottom margin of 3 gives 1, a margin of 1 gives 0, and
    // without a margin the outer max lifts -1 to 0.
    layout.footerLine = std::max(0, std::min(1, layout.printBottomMargin - 1));
    return layout;
}

DotAction applyPrintDotCommand(PrintLayout& l, std::string_view rest) {
    if (rest.size() < 2) return DotAction::None;
    const std::string_view argument = rest.substr(2);
    const int textLines = l.printPageLength - l.printTopMargin - l.printBottomMargin;
    int n = 0;
    switch (dotCommandOf(uint8_t(rest[0]), uint8_t(rest[1]))) {
    case DotCommand::NewPage: return DotAction::FinishPage;
    case DotCommand::ConditionalPage:
        // A rejected argument counts as 0, and the page then ends only once lineOnPage is past
        // textLines.
        if (!numberIn(argument, 0, l.printPageLength, n)) n = 0;
        return textLines - l.lineOnPage < n ? DotAction::FinishPage : DotAction::None;
    case DotCommand::PageNumber: numberIn(argument, 1, MaxPageNumber, l.printPageNumber); break;
    case DotCommand::PageLength:
        // The length must exceed both margins together, and the two margin cases mirror this, so
        // an accepted number leaves at least one text line: with length 66 and bottom margin 8,
        // the top margin may reach 57.
        numberIn(argument, l.printTopMargin + l.printBottomMargin + 1, MaxPrintPageLength, l.printPageLength);
        break;
    case DotCommand::TopMargin:
        numberIn(argument, 0, l.printPageLength - l.printBottomMargin - 1, l.printTopMargin);
        break;
    case DotCommand::BottomMargin:
        numberIn(argument, 0, l.printPageLength - l.printTopMargin - 1, l.printBottomMargin);
        break;
    case DotCommand::PageOffset: numberIn(argument, 0, MaxPrintColumn, l.pageOffset); break;
    case DotCommand::HeaderMargin:
        numberIn(argument, 0, l.printPageLength - l.printBottomMargin - 1, l.headerLine);
        break;
    case DotCommand::FooterMargin: numberIn(argument, 0, l.printPageLength - l.printTopMargin - 1, l.footerLine); break;
    case DotCommand::NumbersOff: l.pageNumbersOn = false; break;
    case DotCommand::NumbersOn: l.pageNumbersOn = true; break;
    case DotCommand::Header: l.headerText = std::string(argument.substr(0, MaxLayoutText)); break;
    case DotCommand::Footer: l.footerText = std::string(argument.substr(0, MaxLayoutText)); break;
    case DotCommand::NumberColumn: numberIn(argument, 0, MaxPrintColumn, l.pageNumberColumn); break;
    case DotCommand::None: break;
    }
    return DotAction::None;
}

}  // namespace meridox
