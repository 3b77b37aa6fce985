#include "core/lineStore.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cassert>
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

namespace meridox {

LineStoreState lineStore;

const uint8_t fontClassOf[256] = {
    8, 6, 1, 8, 2, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8,  // 01h condensed, 02h bold, 04h double, 0Eh italic
    8, 8, 8, 3, 4, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8,  // 13h underline, 14h superscript, 16h subscript
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

namespace {

// --- where buffers live --------------------------------------------------------
//
// Records and buffers live in chunks of the far heap. A line's buffer is
// either a slot of its own, sized in steps of 8 so that typing rarely moves
// it, or an exact-size piece of a shared arena chunk, used for the lines of
// a file being read: a header or a rounded size per line would cost more
// than many lines hold. A piece holds the cells only; its line's text
// pointer lies one byte before it, so that cell 0, which nothing reads, is
// the last byte of whatever comes before (a byte per line of a large file).
// An arena chunk is released when its last piece is freed.

// Where a buffer lives: bit 0 of the record's next link.
constexpr uint32_t OwnBlock = 0;
constexpr uint32_t ArenaPiece = 1;

uint32_t storageOf(const Line* line) { return line->next.tag() & 0x01; }
void setStorage(Line* line, uint32_t storage) { line->next.setTag((line->next.tag() & ~0x01u) | storage); }

struct ArenaHeader {
    uint32_t live;  // pieces not yet freed
    uint32_t used;  // bytes handed out, header included
};

ArenaHeader* fillBlock = nullptr;  // the chunk new pieces are cut from
LineArenaStats arenaStats;

// While a file is read, the pages ahead of a store's fill point are asked
// for in runs, one call each instead of a fault per page; the run grows as
// the load goes on, so that a short file takes only a few pages, but stays
// short: what is provided beyond the last line counts as used memory.
constexpr size_t FirstProvision = 16 * 1024;
constexpr size_t LargestProvision = 64 * 1024;

struct Provision {
    uint8_t* end = nullptr;       // pages from the chunk start up to here are provided
    size_t run = FirstProvision;  // the next run's size
};
Provision arenaProvision;
Provision recordProvision;

// Called when a store starts to fill a chunk.
void startProvision(Provision& provision, void* chunk) { provision.end = static_cast<uint8_t*>(chunk); }

void provideMore(Provision& provision, const uint8_t* needed) {
    const auto last = reinterpret_cast<uintptr_t>(needed - 1);
    const uintptr_t chunkStart = last & ~(FarChunkSize - 1), chunkEnd = chunkStart + FarChunkSize;
    const auto end = reinterpret_cast<uintptr_t>(provision.end);
    if (end < chunkStart || end > chunkEnd) provision.end = reinterpret_cast<uint8_t*>(last & ~uintptr_t(4095));
    while (provision.end < needed) {
        const size_t bytes = std::min<size_t>(provision.run, chunkEnd - reinterpret_cast<uintptr_t>(provision.end));
        if (bytes == 0) return;
        farProvide(provision.end, bytes);
        provision.end += bytes;
        provision.run = std::min(provision.run * 2, LargestProvision);
    }
}

// Bytes up to needed (in the chunk being filled) are about to be written.
inline void provideUpTo(Provision& provision, const uint8_t* needed) {
    if (lineStore.exactAllocation && needed > provision.end) provideMore(provision, needed);
}

ArenaHeader* arenaOf(const uint8_t* piece) {
    return reinterpret_cast<ArenaHeader*>(reinterpret_cast<uintptr_t>(piece) & ~(FarChunkSize - 1));
}

void releaseArenaBlock(ArenaHeader* header) {
    --arenaStats.blocks;
    farFreeChunk(header);
}

// What a piece takes of its chunk: with a red zone, pieces start on the
// sanitizer's 8-byte granules.
size_t arenaStep(size_t size) { return FarRedZone ? ((size + 7) & ~size_t(7)) + FarRedZone : size; }

uint8_t* arenaAllocate(size_t size) {
    const size_t step = arenaStep(size);
    if (!fillBlock || fillBlock->used + step > FarChunkSize) {
        void* memory = farAllocateChunk();
        if (!memory) return nullptr;
        startProvision(arenaProvision, memory);
        provideUpTo(arenaProvision, static_cast<uint8_t*>(memory) + sizeof(ArenaHeader) + step);
        ArenaHeader* previous = fillBlock;
        fillBlock = static_cast<ArenaHeader*>(memory);
        fillBlock->live = 0;
        fillBlock->used = sizeof(ArenaHeader);
        farPoison(reinterpret_cast<uint8_t*>(fillBlock) + sizeof(ArenaHeader), FarChunkSize - sizeof(ArenaHeader));
        ++arenaStats.blocks;
        if (previous && previous->live == 0) releaseArenaBlock(previous);
    }
    uint8_t* piece = reinterpret_cast<uint8_t*>(fillBlock) + fillBlock->used;
    provideUpTo(arenaProvision, piece + step);
    farUnpoison(piece, size);
    fillBlock->used += uint32_t(step);
    ++fillBlock->live;
    arenaStats.bytesInUse += size;
    return piece;
}

void arenaFree(uint8_t* piece, size_t size) {
    ArenaHeader* header = arenaOf(piece);
    arenaStats.bytesInUse -= size;
    farPoison(piece, size);
    if (--header->live == 0 && header != fillBlock) releaseArenaBlock(header);
}

// A chunk of the far heap, kept in owned to be given back when nothing
// lives in the store any more; nullptr when there is none.
void* takeChunk(std::vector<void*>& owned) {
    void* chunk = farAllocateChunk();
    if (!chunk) return nullptr;
    try {
        owned.push_back(chunk);
    } catch (const std::bad_alloc&) {
        farFreeChunk(chunk);
        return nullptr;
    }
    return chunk;
}

// Own buffers: slots of 8 to 1000 bytes, one list of free slots per size.
// A free slot holds the link to the next in its first bytes, or under the
// sanitizer in the back of its red zone, so that all of its cells stay
// marked.
constexpr size_t SlotStep = 8;
constexpr size_t LargestSlot = size_t(MaxLineCells + 1);
constexpr size_t SlotSizes = LargestSlot / SlotStep;

struct SlotStore {
    std::array<FarPointer<uint8_t>, SlotSizes> freeSlots{};
    std::vector<void*> chunks;
    uint8_t* fill = nullptr;  // where the next new slot is cut
    size_t fillLeft = 0;
    size_t live = 0;
};
SlotStore slots;

uint8_t* slotLink(uint8_t* slot, size_t size) { return FarRedZone ? slot + size + FarRedZone - 8 : slot; }

FarPointer<uint8_t> readSlotLink(uint8_t* slot, size_t size) {
    uint8_t* link = slotLink(slot, size);
    farUnpoison(link, 8);
    FarPointer<uint8_t> next;
    std::memcpy(&next, link, sizeof next);
    farPoison(link, 8);
    return next;
}

void writeSlotLink(uint8_t* slot, size_t size, FarPointer<uint8_t> next) {
    uint8_t* link = slotLink(slot, size);
    farUnpoison(link, 8);
    std::memcpy(link, &next, sizeof next);
    farPoison(link, 8);
}

uint8_t* slotAllocate(size_t size) {
    assert(size % SlotStep == 0 && size >= SlotStep && size <= LargestSlot);
    FarPointer<uint8_t>& head = slots.freeSlots[size / SlotStep - 1];
    uint8_t* slot = head;
    if (slot) {
        head = readSlotLink(slot, size);
    } else {
        const size_t step = size + FarRedZone;
        if (slots.fillLeft < step) {
            void* chunk = takeChunk(slots.chunks);
            if (!chunk) return nullptr;
            farPoison(chunk, FarChunkSize);
            slots.fill = static_cast<uint8_t*>(chunk);
            slots.fillLeft = FarChunkSize;
        }
        slot = slots.fill;
        slots.fill += step;
        slots.fillLeft -= step;
    }
    farUnpoison(slot, size);
    ++slots.live;
    return slot;
}

void slotFree(uint8_t* slot, size_t size) {
    farPoison(slot, size);
    FarPointer<uint8_t>& head = slots.freeSlots[size / SlotStep - 1];
    writeSlotLink(slot, size, head);
    head = slot;
    if (--slots.live == 0) {
        // Nothing lives: give the chunks back (tests start each editor fresh).
        for (void* chunk : slots.chunks) farFreeChunk(chunk);
        slots = SlotStore{};
    }
}

// Places a buffer of size bytes for a line (cell 0 included in a slot, not
// in an arena piece); false when the far heap is used up. The caller counts
// it against the budget.
bool allocateBuffer(Line* line, size_t size) {
    if (lineStore.exactAllocation) {
        uint8_t* piece = arenaAllocate(size);
        if (!piece) return false;
        line->text = piece - 1;
        line->capacity = int16_t(size);
        setStorage(line, ArenaPiece);
        return true;
    }
    uint8_t* slot = slotAllocate(size);
    if (!slot) return false;
    slot[0] = ' ';
    line->text = slot;
    line->capacity = int16_t(size - 1);
    setStorage(line, OwnBlock);
    return true;
}

size_t bufferSize(const Line* line) {
    if (!line->text) return 0;
    return size_t(line->capacity) + (storageOf(line) == ArenaPiece ? 0 : 1);
}

// Gives the buffer back; returns its size for the budget.
size_t releaseBuffer(Line* line) {
    uint8_t* text = line->text;
    const size_t size = bufferSize(line);
    if (!text) return 0;
    line->text = nullptr;
    if (storageOf(line) == ArenaPiece) arenaFree(text + 1, size);
    else slotFree(text, size);
    return size;
}

// --- line records ----------------------------------------------------------------
//
// Records are cut from chunks front to back, and freed ones are kept on a
// list for the next.

constexpr size_t RecordsPerSlab = FarChunkSize / sizeof(Line);

struct RecordStore {
    std::vector<void*> slabs;
    Line* fill = nullptr;  // the next record never handed out
    size_t fillLeft = 0;
    Line* freeRecords = nullptr;
    size_t live = 0;
};
RecordStore records;

Line* allocateRecord() {
    Line* record = records.freeRecords;
    if (record) {
        records.freeRecords = record->next;
    } else {
        if (records.fillLeft == 0) {
            void* slab = takeChunk(records.slabs);
            if (!slab) return nullptr;
            startProvision(recordProvision, slab);
            records.fill = static_cast<Line*>(slab);
            records.fillLeft = RecordsPerSlab;
        }
        provideUpTo(recordProvision, reinterpret_cast<const uint8_t*>(records.fill + 1));
        record = records.fill++;
        --records.fillLeft;
    }
    ++records.live;
    return new (record) Line{};
}

void releaseRecord(Line* record) {
    record->~Line();
    record->next = records.freeRecords;
    records.freeRecords = record;
    if (--records.live == 0) {
        // Nothing lives: give the slabs back (tests start each editor fresh).
        for (void* slab : records.slabs) farFreeChunk(slab);
        records = RecordStore{};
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
    if (fillBlock && fillBlock->live == 0) farFreeChunk(fillBlock);
    fillBlock = nullptr;
    arenaProvision = recordProvision = Provision{};
    lineReferences.clear();
    positionReferences.clear();
}

int allocationSize(int cells) {
    if (lineStore.exactAllocation) return cells;
    return (cells & ~7) + 8;
}

bool enoughMemory(uint64_t size, uint64_t reserve) {
    const uint64_t available = heapFreeBytes();
    return available > reserve && available - reserve > size;
}

namespace {

// A line of at least the given cells with its buffer not yet filled.
Line* newLine(int cells) {
    cells = std::max(cells, 1);
    if (cells > MaxLineCells) {
        showMessage(Msg::LineTooLong);
        return nullptr;
    }
    const uint64_t size = uint64_t(allocationSize(cells));
    if (!enoughMemory(size + sizeof(Line), uint64_t(lineStore.heapReserve)) || !heapCharge(size + sizeof(Line))) {
        showMessage(Msg::NoMemory);
        return nullptr;
    }
    Line* line = allocateRecord();
    if (!line || !allocateBuffer(line, size_t(size))) {
        if (line) releaseRecord(line);
        heapRelease(size + sizeof(Line));
        showMessage(Msg::NoMemory);
        return nullptr;
    }
    line->flags = LineHasFontCodes;
    setFontState(line, 0);
    return line;
}

}  // namespace

Line* createLine(int cells) {
    Line* line = newLine(cells);
    if (line) std::memset(line->text + 1, ' ', size_t(line->capacity));
    return line;
}

Line* createLineFrom(const uint8_t* cells, int count) {
    Line* line = newLine(count);
    if (!line) return nullptr;
    uint8_t* text = line->text;
    if (count > 0) std::memcpy(text + 1, cells, size_t(count));
    if (line->capacity > count) std::memset(text + 1 + count, ' ', size_t(line->capacity - count));
    return line;
}

Line* appendLineFrom(Line* after, const uint8_t* cells, int count) {
    // The common case of a file being read in one straight path: the next
    // piece of the arena chunk being filled.
    const auto size = size_t(count);
    const size_t charge = size + sizeof(Line);
    const size_t step = arenaStep(size);
    const bool straight = lineStore.exactAllocation && count >= 1 && count <= MaxLineCells && fillBlock &&
                          fillBlock->used + step <= FarChunkSize;
    if (!straight || !enoughMemory(charge, uint64_t(lineStore.heapReserve)) || !heapCharge(charge)) {
        Line* line = createLineFrom(cells, count);
        if (line) insertLineAfter(after, line);
        return line;
    }
    Line* line = allocateRecord();
    if (!line) {
        heapRelease(charge);
        showMessage(Msg::NoMemory);
        return nullptr;
    }
    uint8_t* piece = reinterpret_cast<uint8_t*>(fillBlock) + fillBlock->used;
    provideUpTo(arenaProvision, piece + step);
    farUnpoison(piece, size);
    fillBlock->used += uint32_t(step);
    ++fillBlock->live;
    arenaStats.bytesInUse += size;
    std::memcpy(piece, cells, size);
    line->text = piece - 1;
    line->capacity = int16_t(count);
    setStorage(line, ArenaPiece);
    line->flags = LineHasFontCodes;
    line->prev = after;
    Line* following = after->next;
    line->next = following;
    if (following) following->prev = line;
    after->next = line;
    return line;
}

uint64_t lineHeldBytes(const Line* line) { return bufferSize(line) + sizeof(Line); }

void freeLine(Line* line) {
    if (!line) return;
    forgetReferencesTo(line);
    heapRelease(releaseBuffer(line) + sizeof(Line));
    releaseRecord(line);
}

namespace {

// Lines that saved references or block ends may point at, by a hash of
// their address: most lines of a text are none of them.
using ReferencedLines = std::bitset<4096>;

size_t referenceHash(const Line* line) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(line)) * 0x9E3779B97F4A7C15ull) >> 52);
}

ReferencedLines referencedLines() {
    ReferencedLines set;
    auto add = [&set](const Line* line) {
        if (line) set.set(referenceHash(line));
    };
    for (Line** reference : lineReferences) add(*reference);
    for (TextPosition* position : positionReferences) add(position->line);
    add(block.blockBegin.line);
    add(block.blockEnd.line);
    return set;
}

}  // namespace

void freeLines(Line* first) {
    const ReferencedLines referenced = referencedLines();
    uint64_t bytes = 0;
    for (Line* line = first; line;) {
        Line* next = line->next;
        if (referenced.test(referenceHash(line)) || (line->flags & LineHasMarker)) forgetReferencesTo(line);
        bytes += releaseBuffer(line) + sizeof(Line);
        // The last record of the store takes its chunks back whole.
        releaseRecord(line);
        line = next;
    }
    heapRelease(bytes);
}

bool ensureCapacity(Line* line, int cells, bool keepText) {
    if (cells < line->capacity) return true;
    if (cells > MaxLineCells) {
        showMessage(Msg::LineTooLong);
        return false;
    }
    // A grown line always gets a block of its own with room to type.
    const bool exact = lineStore.exactAllocation;
    lineStore.exactAllocation = false;
    const int size = allocationSize(cells);
    lineStore.exactAllocation = exact;
    if (!enoughMemory(uint64_t(size), uint64_t(lineStore.heapReserve))) {
        showMessage(Msg::NoMemory);
        return false;
    }
    uint8_t* buffer = slotAllocate(size_t(size));
    if (!buffer || !heapCharge(uint64_t(size))) {
        if (buffer) slotFree(buffer, size_t(size));
        showMessage(Msg::NoMemory);
        return false;
    }
    const int oldCapacity = line->capacity;
    buffer[0] = ' ';
    if (keepText) {
        std::memcpy(buffer + 1, line->text + 1, size_t(oldCapacity));
        std::memset(buffer + oldCapacity + 1, ' ', size_t(size - oldCapacity - 1));
    } else {
        std::memset(buffer + 1, ' ', size_t(size - 1));
    }
    heapRelease(releaseBuffer(line));
    line->text = buffer;
    line->capacity = int16_t(size - 1);
    setStorage(line, OwnBlock);
    return true;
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
    if (column <= length) std::memmove(line->text + column + count, line->text + column, size_t(length - column + 1));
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
    if (std::find(positionReferences.begin(), positionReferences.end(), reference) == positionReferences.end())
        positionReferences.push_back(reference);
}

void unregisterLineReference(const void* reference) {
    std::erase(lineReferences, reference);
    std::erase_if(positionReferences, [reference](TextPosition* p) { return p == reference; });
}

LineArenaStats lineArenaStats() { return arenaStats; }

}  // namespace meridox
