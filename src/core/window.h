// The window records and the editor-wide window state. The ring's
// operations are in core/windows.h, the window commands in
// core/windowCommands.h and files/windowFiles.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/fileSaving.h"

#include "core/cellTable.h"
#include "core/line.h"

namespace meridox {

constexpr int MaxWindows = 6;
constexpr int WindowRecords = 7;
constexpr int TabStopCount = 20;

// How a text is stored on disk; shared by all windows on the text.
enum class LineEnds : uint8_t { Dos, Unix };
// Cp437: cells are the file's bytes, shown and typed in code page 437.
// Utf8: cells through the text's table, written back in UTF-8. Utf8Bytes:
// a UTF-8 file with more characters than a table holds, taken byte for
// byte; what is typed into it goes in as UTF-8 bytes.
enum class TextEncoding : uint8_t { Cp437, Utf8, Utf8Bytes };
// Whether a line end follows the text's last line in its file: as in the
// file a Unix text came from (a DOS text's load leaves an empty last line
// instead), or for a new text whenever it holds anything.
enum class FinalLineEnd : uint8_t { UnlessEmpty, Present, Absent };

struct Window {
    Window* next = nullptr;  // the next window in the ring, or in the pool's free list
    Window* prev = nullptr;  // the one before in the ring
    int topRow = 0;          // the status line
    int bottomRow = 0;       // the last text row
    int firstTextRow = 0;    // topRow + 1, + 1 more with the tab line
    std::string fileName;    // "NONAME" when it has none
    // The modes start from the window defaults and follow their commands.
    bool insertMode = true;       // typing inserts; else it overwrites
    bool autoIndent = true;       // new lines take the indent above
    bool wordWrap = false;        // typing wraps at the right margin
    bool showTabLine = false;     // the tab line shows under the status line
    bool justify = false;         // wrapped lines end at the right margin
    bool showPageBreaks = false;  // the page-break gutter shows
    bool showFonts = false;       // font codes show as colours
    bool fixedTabs = true;        // Tab goes to the stops, else to the word starts above
    bool compressSpaces = true;   // reformatting squeezes doubled blanks
    bool modified = false;        // the text changed since it was loaded or saved
    bool paginationDone = false;  // the page breaks are computed up to the end (pagination)
    int leftMargin = 8;           // effective (the temporary margin while one is set)
    int permanentLeftMargin = 8;  // the left margin as set; leftMargin returns to it
    // The margins and the page layout: the margin commands and the settings dialogs.
    int rightMargin = 78;      // the right margin, 1-based column
    int pageLength = 66;       // lines of a printed page
    int topBlankLines = 3;     // blank lines at its top
    int bottomBlankLines = 3;  // blank lines at its bottom
    // Pagination's own: the layout it computes with, and where it resumes.
    int pageLengthInUse = 0, topBlankInUse = 0, bottomBlankInUse = 0, resumeLineInPage = 0;
    // Where the cursor stands, and the statistics of the information screen.
    int cursorRow = 1;           // the cursor's row inside the text area, 1-based
    int cursorColumn = 1;        // the cursor's cell in the line, 1-based
    int lineNumber = 1;          // the current line's number in the text
    int32_t cursorPerMille = 0;  // the cursor's place in the text in thousandths (information screen)
    int64_t totalLines = 0;      // the text's statistics, counted in idle passes; 0 until then
    int64_t totalBytes = 0;      // bytes of the text
    int totalPages = 0;          // pages of the text
    // The text, its display and its tab stops.
    Line* topLine = nullptr;                   // the line on the first text row; null: no text
    Line* currentLine = nullptr;               // the cursor's line
    Line* paginationResume = nullptr;          // where pagination goes on; registered with the line store
    Line* tempMarginLine = nullptr;            // the line a temporary margin was set on; null: none
    int textId = 0;                            // windows with the same id show the same text (window ring)
    int leftColumn = 1;                        // the first cell shown when the window is scrolled sideways
    int gutterWidth = 0;                       // columns of the page-break gutter: 1 when shown
    bool visible = true;                       // false for the others while one window is zoomed
    std::array<int, TabStopCount> tabStops{};  // ascending tab stop columns, 0 after the last (tab commands)
    // Host additions: the text's kind on disk (equal in all windows with the
    // same textId).
    LineEnds lineEnds = LineEnds::Dos;
    TextEncoding encoding = TextEncoding::Cp437;            // how its cells meet the file (see TextEncoding)
    FinalLineEnd finalLineEnd = FinalLineEnd::UnlessEmpty;  // a line end after the last line, set by loading
    // What the cells stand for: a UTF-8 text's own table, the same object
    // in every window on the text (set with the kind); none for code page 437.
    SharedCellTable cellTable;
    // The load of the text stopped early: its file holds more than the text.
    bool incomplete = false;
    // The load changed what a save would write back (tabs expanded, long
    // lines cut, binary bytes): the first save over the file asks.
    bool changedByLoad = false;
    // The file as it was loaded or last saved: a save over it first checks
    // that nobody else has written it since.
    FileStamp loadedFile;
};

struct WindowState {
    std::array<Window, WindowRecords> records;  // every window record; the pool and the ring link them
    Window* firstWindow = nullptr;              // the topmost window of the ring
    Window* currentWindow = nullptr;            // the window the cursor is in
    int windowCount = 0;                        // open windows; 0 while none is (the window commands)
    Window* freeWindows = nullptr;              // the unused records, linked through next
    bool zoomed = false;                        // the current window fills the window area (toggleZoom)
    int zoomSavedTopRow = 0;                    // the zoomed window's top row before it was zoomed
    int zoomSavedBottomRow = 0;                 // and its bottom row
    int textIdCounter = 0;                      // the last text id handed out
};
extern WindowState windows;

inline int textHeight(const Window* w) { return w->bottomRow - w->firstTextRow + 1; }

// What the window's cells stand for.
inline const CellTable& cellsOf(const Window* w) {
    if (w->encoding == TextEncoding::Utf8 && w->cellTable) return *w->cellTable;
    return w->encoding == TextEncoding::Utf8Bytes ? utf8BytesTable() : cp437Table();
}
// The same, kept for as long as its holder needs it.
inline CellTableRef cellTableRef(const Window* w) {
    if (w->encoding == TextEncoding::Utf8 && w->cellTable) return w->cellTable;
    return fixedTableRef(cellsOf(w));
}
// A table of the text's own (not one of the fixed ones), or nullptr.
inline const CellTable* ownCellTable(const Window* w) {
    return w->encoding == TextEncoding::Utf8 ? w->cellTable.get() : nullptr;
}
// A UTF-8 text kept byte for byte: what is typed goes in as UTF-8 bytes.
inline bool storesUtf8Bytes(const Window* w) { return w->encoding == TextEncoding::Utf8Bytes; }

}  // namespace meridox
