#include "core/lineStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/block.h"
#include "core/corrections.h"
#include "core/window.h"
#include "command/editorState.h"
#include "platform/heap.h"
#include "screen/prompts.h"

LineStoreState lineStore;

const uint8_t fontClassOf[256] = {
    8, 6, 1, 8, 2, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8,  // 01h condensed, 02h bold, 04h double, 0Eh italic
    8, 8, 8, 3, 4, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8,  // 13h underline, 14h superscript, 16h subscript
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

namespace {

// --- where buffers live --------------------------------------------------------
//
// A line's buffer is either a heap block of its own, sized in steps of 8 so
// that typing rarely reallocates, or an exact-size piece of a shared arena
// block, used for the lines of a file being read: a malloc header per line
// would cost more than many lines hold. An arena block is released when its
// last piece is freed.

constexpr uint8_t OwnBlock = 0;
constexpr uint8_t ArenaPiece = 1;

constexpr size_t ArenaBlockSize = size_t(1) << 20;  // aligned to its size

struct ArenaHeader {
    uint32_t live;  // pieces not yet freed
    uint32_t used;  // bytes handed out, header included
};

ArenaHeader* fillBlock = nullptr;  // the block new pieces are cut from
LineArenaStats arenaStats;

ArenaHeader* arenaOf(const uint8_t* piece) {
    return reinterpret_cast<ArenaHeader*>(reinterpret_cast<uintptr_t>(piece) & ~(ArenaBlockSize - 1));
}

void releaseArenaBlock(ArenaHeader* header) {
    --arenaStats.blocks;
    heapFreeBlock(header, ArenaBlockSize);
}

uint8_t* arenaAllocate(size_t size) {
    if (!fillBlock || fillBlock->used + size > ArenaBlockSize) {
        void* memory = heapAllocateBlock(ArenaBlockSize);
        if (!memory) return nullptr;
        ArenaHeader* previous = fillBlock;
        fillBlock = static_cast<ArenaHeader*>(memory);
        fillBlock->live = 0;
        fillBlock->used = sizeof(ArenaHeader);
        ++arenaStats.blocks;
        if (previous && previous->live == 0) releaseArenaBlock(previous);
    }
    uint8_t* piece = reinterpret_cast<uint8_t*>(fillBlock) + fillBlock->used;
    fillBlock->used += uint32_t(size);
    ++fillBlock->live;
    arenaStats.bytesInUse += size;
    return piece;
}

void arenaFree(uint8_t* piece, size_t size) {
    ArenaHeader* header = arenaOf(piece);
    arenaStats.bytesInUse -= size;
    if (--header->live == 0 && header != fillBlock) releaseArenaBlock(header);
}

// Allocates a buffer of size bytes for a line; false when the runtime
// refuses. The budget has been checked by the caller.
bool allocateBuffer(Line* line, size_t size) {
    uint8_t* buffer = nullptr;
    uint8_t storage = OwnBlock;
    if (lineStore.exactAllocation) {
        buffer = arenaAllocate(size);
        storage = ArenaPiece;
    } else {
        buffer = static_cast<uint8_t*>(std::malloc(size));
    }
    if (!buffer || !heapCharge(size)) {
        if (buffer) {
            if (storage == ArenaPiece) arenaFree(buffer, size);
            else std::free(buffer);
        }
        return false;
    }
    line->text = buffer;
    line->capacity = int16_t(size - 1);
    line->storage = storage;
    return true;
}

void releaseBuffer(Line* line) {
    if (!line->text) return;
    const size_t size = size_t(line->capacity) + 1;
    if (line->storage == ArenaPiece) arenaFree(line->text, size);
    else std::free(line->text);
    heapRelease(size);
    line->text = nullptr;
}

// --- line records ----------------------------------------------------------------
//
// Records come from slabs with a free list, for the same reason.

constexpr size_t SlabSize = size_t(1) << 17;
constexpr size_t RecordsPerSlab = SlabSize / sizeof(Line);

std::vector<Line*> slabs;
Line* freeRecords = nullptr;
size_t liveRecords = 0;

Line* allocateRecord() {
    if (!freeRecords) {
        auto* slab = static_cast<Line*>(heapAllocateBlock(SlabSize));
        if (!slab) return nullptr;
        try {
            slabs.push_back(slab);
        } catch (const std::bad_alloc&) {
            heapFreeBlock(slab, SlabSize);
            return nullptr;
        }
        for (size_t i = 0; i < RecordsPerSlab; ++i) {
            slab[i].next = freeRecords;
            freeRecords = &slab[i];
        }
    }
    Line* record = freeRecords;
    freeRecords = record->next;
    ++liveRecords;
    return new (record) Line{};
}

void releaseRecord(Line* record) {
    record->~Line();
    record->next = freeRecords;
    freeRecords = record;
    if (--liveRecords == 0) {
        // Nothing lives: give the slabs back (tests start each editor fresh).
        for (Line* slab : slabs) heapFreeBlock(slab, SlabSize);
        slabs.clear();
        freeRecords = nullptr;
    }
}

// --- saved references ------------------------------------------------------------

std::vector<Line**> lineReferences;
std::vector<TextPosition*> positionReferences;

void forgetReferencesTo(Line* line) {
    for (Line** reference : lineReferences)
        if (*reference == line) *reference = nullptr;
    for (TextPosition* position : positionReferences)
        if (position->line == line) position->clear();
    // Block ends and markers are corrected by the editing rules before a
    // line goes; should one still point here, it must not dangle.
    bool blockLost = false;
    for (TextPosition* end : {&block.blockBegin, &block.blockEnd}) {
        if (end->line == line) {
            end->clear();
            blockLost = true;
        }
    }
    if (blockLost) block.blockHidden = true;
    if (line->flags & LineHasMarker)
        for (auto& m : block.markers)
            if (m.line == line) m.clear();
}

}  // namespace

void resetLineStore() {
    lineStore = LineStoreState{};
    arenaStats = LineArenaStats{};
    if (fillBlock && fillBlock->live == 0) {
        heapFreeBlock(fillBlock, ArenaBlockSize);
    }
    fillBlock = nullptr;
    lineReferences.clear();
    positionReferences.clear();
}

int allocationSize(int cells) {
    if (lineStore.exactAllocation) return cells + 1;
    return (cells & ~7) + 8;
}

bool enoughMemory(uint64_t size, uint64_t reserve) {
    const uint64_t available = heapFreeBytes();
    return available > reserve && available - reserve > size;
}

Line* createLine(int cells) {
    cells = std::max(cells, 1);
    if (cells > MaxLineCells) {
        showMessage(41);
        return nullptr;
    }
    const int size = allocationSize(cells);
    if (!enoughMemory(uint64_t(size) + sizeof(Line), uint64_t(lineStore.heapReserve))) {
        showMessage(35);
        return nullptr;
    }
    Line* line = allocateRecord();
    if (!line) {
        showMessage(35);
        return nullptr;
    }
    if (!heapCharge(sizeof(Line))) {
        releaseRecord(line);
        showMessage(35);
        return nullptr;
    }
    if (!allocateBuffer(line, size_t(size))) {
        heapRelease(sizeof(Line));
        releaseRecord(line);
        showMessage(35);
        return nullptr;
    }
    std::memset(line->text, ' ', size_t(size));
    line->flags = LineHasFontCodes;
    line->fontState = 0;
    return line;
}

void freeLine(Line* line) {
    if (!line) return;
    forgetReferencesTo(line);
    releaseBuffer(line);
    heapRelease(sizeof(Line));
    releaseRecord(line);
}

bool ensureCapacity(Line* line, int cells, bool keepText) {
    if (cells < line->capacity) return true;
    if (cells > MaxLineCells) {
        showMessage(41);
        return false;
    }
    // A grown line always gets a block of its own with room to type.
    const bool exact = lineStore.exactAllocation;
    lineStore.exactAllocation = false;
    const int size = allocationSize(cells);
    lineStore.exactAllocation = exact;
    if (!enoughMemory(uint64_t(size), uint64_t(lineStore.heapReserve))) {
        showMessage(35);
        return false;
    }
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!buffer || !heapCharge(uint64_t(size))) {
        std::free(buffer);
        showMessage(35);
        return false;
    }
    const int oldCapacity = line->capacity;
    if (keepText) {
        std::memcpy(buffer, line->text, size_t(oldCapacity) + 1);
        std::memset(buffer + oldCapacity + 1, ' ', size_t(size - oldCapacity - 1));
    } else {
        std::memset(buffer, ' ', size_t(size));
    }
    releaseBuffer(line);
    line->text = buffer;
    line->capacity = int16_t(size - 1);
    line->storage = OwnBlock;
    return true;
}

int lineLength(const Line* line) {
    int n = line->capacity;
    while (n > 0 && line->text[n] == ' ') --n;
    return n;
}

int indentOf(const Line* line) {
    for (int c = 1; c <= line->capacity; ++c)
        if (line->text[c] != ' ') return c;
    return 0;
}

void insertLineAfter(Line* line, Line* newLine) {
    newLine->prev = line;
    newLine->next = line->next;
    if (line->next) line->next->prev = newLine;
    line->next = newLine;
}

bool openGap(Line* line, int column, int count) {
    if (count <= 0) return true;
    const int length = lineLength(line);
    const int needed = length < column ? column + count + 1 : length + count + 1;
    if (!ensureCapacity(line, needed, true)) return false;
    if (column <= length)
        std::memmove(line->text + column + count, line->text + column, size_t(length - column + 1));
    std::memset(line->text + column, ' ', size_t(count));
    correctForInsertion(line, column, count);
    return true;
}

Line* splitLine(Line* line, int column) {
    const int moved = std::max(lineLength(line) - column + 1, 0);
    Line* newLine = createLine(moved);
    if (!newLine) return nullptr;
    insertLineAfter(line, newLine);
    if (moved > 0) {
        std::memcpy(newLine->text + 1, line->text + column, size_t(moved));
        std::memset(line->text + column, ' ', size_t(moved));
    }
    moveMarkersForSplit(line, column, newLine, 1);
    return newLine;
}

void joinNextLine(Line* line, int column) {
    Line* following = line->next;
    if (!following) return;
    const int length = lineLength(following);
    if (!ensureCapacity(line, column + length, true)) return;
    moveMarkersForJoin(following, line, column);
    if (length > 0) std::memcpy(line->text + column + 1, following->text + 1, size_t(length));
    line->next = following->next;
    if (following->next) following->next->prev = line;
    freeLine(following);
}

void setLineFlag(Line* line, bool on, uint16_t mask) {
    const uint16_t flags = on ? uint16_t(line->flags | mask) : uint16_t(line->flags & ~mask);
    if (flags != line->flags) {
        line->flags = flags;
        editor.screenDirty = true;
    }
}

int pageNumberOf(const Line* line) { return line->flags & PageNumberMask; }

void setPageNumber(Line* line, int page) {
    line->flags = uint16_t((line->flags & ~PageNumberMask) | (page & PageNumberMask));
}

Line* firstLineOf(const Window* window) {
    Line* line = window->topLine;
    if (!line) return nullptr;
    while (line->prev) line = line->prev;
    return line;
}

void registerLineReference(Line** reference) {
    if (std::find(lineReferences.begin(), lineReferences.end(), reference) == lineReferences.end())
        lineReferences.push_back(reference);
}

void registerPositionReference(TextPosition* reference) {
    if (std::find(positionReferences.begin(), positionReferences.end(), reference) ==
        positionReferences.end())
        positionReferences.push_back(reference);
}

void unregisterLineReference(const void* reference) {
    std::erase(lineReferences, reference);
    std::erase_if(positionReferences, [reference](TextPosition* p) { return p == reference; });
}

LineArenaStats lineArenaStats() { return arenaStats; }
