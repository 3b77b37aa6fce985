// The directory browser's records: one entry per listed file and the state
// of one call of the browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dosFind.h"

namespace meridox {

struct DirEntry {
    std::string fileName;   // the whole name as the host has it, case kept
    std::string entryName;  // the name before its extension
    std::string entryExt;   // after the last "." of the name, empty if none
    int64_t entrySize = 0;  // bytes
    int64_t entryTime = 0;  // modification time in seconds: sorts for any year
    FileTime shownTime;     // the same in local time
    uint8_t entryAttr = 0;  // DOS attribute bits (01h read-only, 02h hidden, 04h system, 20h archive)
    int dosOrder = 0;       // 1-based position in which the listing came
};

enum SortKey : int { SortDos = 1, SortName = 2, SortExtension = 3, SortSize = 4, SortTime = 5 };

// What the browser ended with.
enum class BrowseStatus : int {
    Chosen = 0,  // chosenName holds the file
    Escaped = 1,
    NoMemory = 2,      // no room for the screen copy or the listing
    NoFiles = 3,       // an empty directory and no name given
    NoDirectory = 99,  // the current directory could not be found out
};

// The fixed configuration.
constexpr int BrowserTop = 5;
constexpr int NormalRows = 8;
constexpr int GridColumns = 5;
constexpr int GridCellWidth = 14;
constexpr int ZoomBottom = 25;
constexpr int DetailWidth = 54;
constexpr int ShortNameWidth = 12;    // the room of an 8.3 name
constexpr int LongestNameWidth = 36;  // the detailed view widens up to this for long names
constexpr uint8_t ListingAttribute = AttrArchive;

struct BrowserState {
    std::string startDirectory;         // the current directory when the browser opened
    std::string browsePath;             // the directory listed, ending in "/"
    std::string fileMask;               // the mask within it
    std::vector<DirEntry> entries;      // in their sort order
    int64_t totalBytes = 0;             // the sizes added up
    uint64_t chargedBytes = 0;          // the entries' share of the heap budget
    bool outOfMemory = false;           // the listing did not fit the heap budget
    int sortKey = SortName;             // the sort key chosen (SortName ...)
    bool ascending = true;              // walk the list forwards
    bool detailView = true;             // one entry per line (else a grid of names)
    int columns = 1;                    // 1 in the detailed view, GridColumns in the grid
    int visibleRows = NormalRows;       // list rows shown; more when zoomed
    bool zoomed = false;                // stretched down to ZoomBottom
    int nameWidth = ShortNameWidth;     // the name column of the detailed view
    int current = 1;                    // the highlighted entry, 1-based
    int firstShown = 1, lastShown = 0;  // the entries on the screen, 1-based
    // The browser's box on the screen and the first row of its list.
    int left = 0, right = 0, top = BrowserTop, listTop = 0, bottom = 0;
    std::string chosenName;                       // the result
    BrowseStatus status = BrowseStatus::Escaped;  // how the browser ended
    bool done = false;                            // the key loop ends
    std::vector<uint16_t> screenUnder;            // the screen before the browser opened

    BrowserState() = default;
    BrowserState(const BrowserState&) = delete;
    BrowserState& operator=(const BrowserState&) = delete;
    ~BrowserState();
};

inline int entryCount(const BrowserState& s) { return int(s.entries.size()); }
// Entry n (1-based) of the walk: from the first when ascending, else from
// the last.
inline const DirEntry& entryAt(const BrowserState& s, int n) {
    return s.ascending ? s.entries[size_t(n - 1)] : s.entries[s.entries.size() - size_t(n)];
}

}  // namespace meridox
