// Windows: the records, their ring and pool, text identities, and the
// operations that create, split, switch, zoom and close them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
    Window* next = nullptr;
    Window* prev = nullptr;
    int topRow = 0;            // the status line
    int bottomRow = 0;
    int firstTextRow = 0;      // topRow + 1, + 1 more with the tab line
    std::string fileName;      // "NONAME" when it has none
    bool insertMode = true;
    bool autoIndent = true;
    bool wordWrap = false;
    bool showTabLine = false;
    bool justify = false;
    bool showPageBreaks = false;
    bool showFonts = false;
    bool fixedTabs = true;
    bool compressSpaces = true;
    bool modified = false;
    bool paginationDone = false;
    int leftMargin = 8;        // effective (the temporary margin while one is set)
    int permanentLeftMargin = 8;
    int rightMargin = 78;
    int pageLength = 66;
    int topBlankLines = 3;
    int bottomBlankLines = 3;
    int pageLengthInUse = 0, topBlankInUse = 0, bottomBlankInUse = 0, resumeLineInPage = 0;
    int cursorRow = 1;
    int cursorColumn = 1;
    int lineNumber = 1;
    int32_t cursorPerMille = 0;
    int64_t totalLines = 0;
    int64_t totalBytes = 0;
    int totalPages = 0;
    Line* topLine = nullptr;
    Line* currentLine = nullptr;
    Line* paginationResume = nullptr;
    Line* tempMarginLine = nullptr;
    int textId = 0;
    int leftColumn = 1;
    int gutterWidth = 0;
    bool visible = true;
    std::array<int, TabStopCount> tabStops{};
    // Host additions: the text's kind on disk (equal in all windows with the
    // same textId).
    LineEnds lineEnds = LineEnds::Dos;
    TextEncoding encoding = TextEncoding::Cp437;
    FinalLineEnd finalLineEnd = FinalLineEnd::UnlessEmpty;
    // What the cells stand for: a UTF-8 text's own table, the same object
    // in every window on the text; none for code page 437.
    SharedCellTable cellTable;
    // The load of the text stopped early: its file holds more than the text.
    bool incomplete = false;
};

struct WindowState {
    std::array<Window, WindowRecords> records;
    Window* firstWindow = nullptr;
    Window* currentWindow = nullptr;
    int windowCount = 0;
    Window* freeWindows = nullptr;
    bool zoomed = false;
    int zoomSavedTopRow = 0;
    int zoomSavedBottomRow = 0;
    int textIdCounter = 0;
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
