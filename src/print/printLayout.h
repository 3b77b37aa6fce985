// The layout of the page being printed: set at the start of a job from the
// window's page settings and changed by the dot commands met on the way.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

struct Window;

constexpr int MaxPrintPageLength = 384;
constexpr int MaxPrintColumn = 128;
constexpr int DefaultPageNumberColumn = 33;

struct PrintLayout {
    int printPageLength = 66;                        // lines per physical page (PL)
    int printTopMargin = 0;                          // lines of the header block (MT)
    int printBottomMargin = 0;                       // lines of the footer block (MB)
    int headerLine = 0;                              // the header text stands on line headerLine + 1 (HM)
    int footerLine = 0;                              // the footer text stands on line printPageLength - footerLine (FM)
    int pageOffset = 0;                              // blanks before every printed line (PO)
    int pageNumberColumn = DefaultPageNumberColumn;  // column of the page number (PC)
    bool pageNumbersOn = false;                      // a page number when there is no footer text (OP, PG)
    std::string headerText;                          // HE
    std::string footerText;                          // FO
    int printPageNumber = 1;                         // the page being printed
    int lineOnPage = 1;                              // physical line the next character goes to, from 1
};

// The layout a job starts with: with formatting, the page length and
// margins of the window (the window defaults without one), the header on
// the first line and the footer on the last but one, both within their
// margins; without formatting no margins at all.
PrintLayout startingLayout(bool formatting, const Window* window);

// What the engine must do after a dot command.
enum class DotAction { None, FinishPage };

// Obeys the rest of a format line after its "@" (the two letters and the
// argument); numbers out of their command's range are ignored.
DotAction applyPrintDotCommand(PrintLayout& layout, std::string_view rest);

}  // namespace meridox
