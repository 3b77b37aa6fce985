/*
 * Turns a typed name into a directory and a mask, reads the matching files into state.entries and
 * sorts them. splitMask sets browsePath and fileMask, which readDirectory joins for its search;
 * sortEntries then reorders what was read. Each entry kept is charged to the heap budget and added
 * to chargedBytes, and releaseListing gives that sum back, before a new read and in the
 * destructor.
 */
#include "browser/directoryListing.h"

#include <algorithm>

#include "core/lineStore.h"
#include "platform/dosFiles.h"
#include "platform/dosFind.h"
#include "platform/heap.h"
#include "search/fileNames.h"
#include "search/strings.h"

namespace meridox {

namespace {

// Heap that must stay free while entries are added.
constexpr uint64_t ListingReserve = 64;

bool namesDirectory(const std::string& path) {
    FileStatus status;
    return !hasWildcards(path) && dosFileStatus(path, status) == DosOk && status.exists && status.directory;
}

std::string absoluteDirectory(std::string_view path) { return withBackslash(fullPath(path)); }

uint64_t costOf(const DirEntry& e) {
    return sizeof(DirEntry) + e.fileName.size() + e.entryName.size() + e.entryExt.size();
}

DirEntry entryOf(const FindData& found, int order) {
    DirEntry e;
    e.fileName = found.name;
    const ExtensionPosition ext = findExtension(found.name);
    // The position counts from 1 and is that of the dot: for "a.txt" it is 2, giving "a" here and
    // "txt" below.
    e.entryName = ext.found ? found.name.substr(0, size_t(ext.position - 1)) : found.name;
    e.entryExt = ext.found ? found.name.substr(size_t(ext.position)) : std::string();
    e.entrySize = found.size;
    e.entryTime = found.modified;
    e.shownTime = found.modifiedLocal;
    e.entryAttr = found.attribute;
    e.dosOrder = order;
    return e;
}

int byName(const DirEntry& a, const DirEntry& b) {
    if (const int c = compareNamesFolded(a.entryName, b.entryName)) return c;
    return compareNamesFolded(a.entryExt, b.entryExt);
}

int byExtension(const DirEntry& a, const DirEntry& b) {
    if (const int c = compareNamesFolded(a.entryExt, b.entryExt)) return c;
    return compareNamesFolded(a.entryName, b.entryName);
}

// A comparison instead of a difference, since the gap between two 64-bit sizes need not fit an
// int.
template <typename T>
int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Equal sizes and times keep the order of their names.
int compareBy(int key, const DirEntry& a, const DirEntry& b) {
    switch (key) {
    case SortDos: return order(a.dosOrder, b.dosOrder);
    case SortExtension: return byExtension(a, b);
    case SortSize:
        if (const int c = order(a.entrySize, b.entrySize)) return c;
        return byName(a, b);
    case SortTime:
        if (const int c = order(a.entryTime, b.entryTime)) return c;
        return byName(a, b);
    default: return byName(a, b);
    }
}

}  // namespace

void splitMask(BrowserState& state, std::string_view mask) {
    std::string name(mask);
    if (name.find('/') == std::string::npos) name = withBackslash(state.startDirectory) + name;
    // The added slash makes the split below put the whole name into the path: "src", if a
    // directory, becomes "src/" with the mask "*.*"; otherwise "src" is itself the mask.
    if (namesDirectory(name)) name += '/';
    const size_t slash = name.rfind('/');
    state.browsePath = absoluteDirectory(name.substr(0, slash + 1));
    state.fileMask = slash + 1 == name.size() ? std::string("*.*") : name.substr(slash + 1);
}

std::string resolveAnswer(const BrowserState& state, std::string_view answer) {
    // Absolute and home paths skip the browsed directory; a name such as "~x" is taken as a plain
    // name within it.
    if (answer.starts_with("/") || answer == "~" || answer.starts_with("~/")) return fullPath(answer);
    return fullPath(state.browsePath + std::string(answer));
}

bool asksForListing(const BrowserState& state, std::string_view answer) {
    return hasWildcards(answer) || answer.ends_with("/") || namesDirectory(resolveAnswer(state, answer));
}

void releaseListing(BrowserState& state) {
    // Swapping with an empty vector frees the storage, which clear() would keep.
    std::vector<DirEntry>().swap(state.entries);
    heapRelease(state.chargedBytes);
    // Zeroed so that a second release, as from the destructor, gives nothing back twice.
    state.chargedBytes = 0;
    state.totalBytes = 0;
}

BrowserState::~BrowserState() { releaseListing(*this); }

void readDirectory(BrowserState& state) {
    releaseListing(state);
    state.outOfMemory = false;
    FindData found;
    int result = dosFindFirst(state.browsePath + state.fileMask, ListingAttribute, found);
    while (result == DosOk) {
        DirEntry e = entryOf(found, entryCount(state) + 1);
        const uint64_t cost = costOf(e);
        // Charged before the entry is stored; a refused entry is dropped, while those read so far
        // stay listed.
        if (!enoughMemory(cost, ListingReserve) || !heapCharge(cost)) {
            state.outOfMemory = true;
            break;
        }
        state.chargedBytes += cost;
        state.totalBytes += e.entrySize;
        state.entries.push_back(std::move(e));
        result = dosFindNext(found);
    }
    dosFindClose(found);
}

void sortEntries(BrowserState& state) {
    // Names that differ only in case keep one order, the bytes'.
    std::stable_sort(state.entries.begin(), state.entries.end(), [&](const DirEntry& a, const DirEntry& b) {
        const int c = compareBy(state.sortKey, a, b);
        // "README" and "readme" tie in c; the bytes then put the capitals first.
        return c != 0 ? c < 0 : a.fileName < b.fileName;
    });
}

}  // namespace meridox
