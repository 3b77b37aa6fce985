// Windows: the records, their ring and pool, text identities, and the
// operations that create, split, switch, zoom and close them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/fileSaving.h"

#include "core/line.h"

namespace meridox {

constexpr int MaxWindows = 6;
constexpr int WindowRecords = 7;
constexpr int TabStopCount = 20;

// How a text is stored on disk; shared by all windows on the text.
enum class LineEnds : uint8_t { Dos, Unix };
enum class TextEncoding : uint8_t { Cp437, Utf8 };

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

}  // namespace meridox
