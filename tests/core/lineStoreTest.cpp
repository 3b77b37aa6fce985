// The line store: buffer sizes, the 999-cell limit, the heap budget, the
// primitives that move text between lines with the markers they carry, and
// the saved references a freed line must not leave dangling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "platform/heap.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

struct LineStoreTest : EditorTest {
    void TearDown() override {
        // Each made line with the lines linked behind it.
        for (Line* l : made) {
            while (Line* n = l->next) {
                l->next = n->next;
                freeLine(n);
            }
            freeLine(l);
        }
        stop();
    }
    // A line holding text, sized as a loaded line (exact) or a typed one.
    Line* line(std::string_view text, bool exact = false) {
        lineStore.exactAllocation = exact;
        Line* l = createLine(int(text.size()));
        lineStore.exactAllocation = false;
        std::memcpy(l->text + 1, text.data(), text.size());
        made.push_back(l);
        return l;
    }
    // Links b after a (both made here) and hands b to a's list.
    void link(Line* a, Line* b) {
        insertLineAfter(a, b);
        std::erase(made, b);
    }
    std::vector<Line*> made;
};

TEST_F(LineStoreTest, BuffersAreSizedInStepsOfEightOrExactlyWhileReading) {
    struct Case {
        int cells;
        bool exact;
        int capacity;
    };
    const Case cases[] = {{7, false, 7},     {8, false, 15},    {10, false, 15}, {16, false, 23}, {0, false, 7},
                          {998, false, 999}, {999, false, 999}, {5, true, 5},    {0, true, 1},    {999, true, 999}};
    for (const Case& c : cases) {
        lineStore.exactAllocation = c.exact;
        Line* l = createLine(c.cells);
        lineStore.exactAllocation = false;
        ASSERT_NE(l, nullptr) << c.cells;
        EXPECT_EQ(l->capacity, c.capacity) << c.cells << (c.exact ? " exact" : "");
        EXPECT_EQ(l->flags, LineHasFontCodes);
        for (int i = 1; i <= l->capacity; ++i) ASSERT_EQ(l->text[i], ' ');
        freeLine(l);
    }
}

TEST_F(LineStoreTest, NoLineGrowsPast999Cells) {
    EXPECT_EQ(createLine(1000), nullptr);
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_TRUE(editor.commandFailed);

    forgetSnapshots();
    Line* l = line("abc");
    EXPECT_TRUE(ensureCapacity(l, 999, true));
    EXPECT_EQ(lineText(l), "abc");
    EXPECT_FALSE(ensureCapacity(l, 1000, true));
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_EQ(l->capacity, 999);
    EXPECT_EQ(lineText(l), "abc");
}

TEST_F(LineStoreTest, TheReserveStaysFree) {
    Line* l = line("Text");
    const uint64_t used = heapUsed();
    // Free heap just at the reserve: nothing more may be taken.
    heapSetLimit(used + NormalHeapReserve);
    EXPECT_EQ(createLine(1), nullptr);
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
    EXPECT_FALSE(ensureCapacity(l, 100, true));
    EXPECT_FALSE(openGap(l, 1, 200));
    EXPECT_EQ(splitLine(l, 2), nullptr);
    EXPECT_EQ(lineText(l), "Text");
    EXPECT_EQ(l->next, nullptr);
    EXPECT_EQ(heapUsed(), used);

    // Room for one more small line beyond the reserve.
    heapSetLimit(used + NormalHeapReserve + 64);
    Line* small = createLine(8);
    ASSERT_NE(small, nullptr);
    freeLine(small);
    EXPECT_EQ(heapUsed(), used);
}

TEST_F(LineStoreTest, LengthAndIndentation) {
    struct Case {
        const char* text;
        bool exact;
        int length, indent;
    };
    const Case cases[] = {
        {"", false, 0, 0},
        {"     ", false, 0, 0},
        {"  ab  ", false, 4, 3},
        // A loaded line ends with its text: a first non-blank in the last
        // cell still counts.
        {"        }", true, 9, 9},
        {"x", true, 1, 1},
    };
    for (const Case& c : cases) {
        Line* l = line(c.text, c.exact);
        EXPECT_EQ(lineLength(l), c.length) << '"' << c.text << '"';
        EXPECT_EQ(indentOf(l), c.indent) << '"' << c.text << '"';
    }
}

TEST_F(LineStoreTest, GapsShiftTheTextAndTheMarkersBehindIt) {
    Line* l = line("abcdef");
    block.markers[1] = {l, 3};
    block.markers[2] = {l, 2};
    l->flags |= LineHasMarker;
    block.blockBegin = {l, 3};  // a begin at the gap's column stays
    block.blockEnd = {l, 5};
    ASSERT_TRUE(openGap(l, 3, 2));
    EXPECT_EQ(lineText(l), "ab  cdef");
    EXPECT_EQ(block.markers[1].column, 5);
    EXPECT_EQ(block.markers[2].column, 2);
    EXPECT_EQ(block.blockBegin.column, 3);
    EXPECT_EQ(block.blockEnd.column, 7);

    // Beyond the text: the line grows to hold the gap.
    ASSERT_TRUE(openGap(l, 20, 3));
    EXPECT_EQ(lineText(l), "ab  cdef");
    EXPECT_GE(l->capacity, 23);
}

TEST_F(LineStoreTest, SplitMovesTheTextAndItsMarkers) {
    Line* l = line("Hallo Welt");
    block.markers[0] = {l, 7};
    block.markers[1] = {l, 2};
    l->flags |= LineHasMarker;
    Line* n = splitLine(l, 7);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(l->next, n);
    EXPECT_EQ(n->prev, l);
    EXPECT_EQ(lineText(l), "Hallo");
    EXPECT_EQ(lineText(n), "Welt");
    EXPECT_EQ(block.markers[0].line, n);
    EXPECT_EQ(block.markers[0].column, 1);
    EXPECT_EQ(block.markers[1].line, l);
    EXPECT_TRUE(n->flags & LineHasMarker);
    EXPECT_TRUE(l->flags & LineHasMarker);

    // All markers gone from the first half: it loses the flag.
    block.markers[1].clear();
    Line* m = splitLine(l, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(lineText(l), "");
    EXPECT_FALSE(l->flags & LineHasMarker);
    // Beyond the last character: a new empty line.
    Line* empty = splitLine(n, 30);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(lineText(empty), "");
    EXPECT_EQ(lineText(n), "Welt");
    EXPECT_EQ(n->next, empty);
}

TEST_F(LineStoreTest, JoinAppendsTheNextLineAndFreesIt) {
    Line* a = line("ab", true);
    Line* b = line("cd");
    link(a, b);
    Line* c = line("");
    link(b, c);
    block.markers[4] = {b, 2};
    b->flags |= LineHasMarker;
    joinNextLine(a, 2);
    EXPECT_EQ(lineText(a), "abcd");
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(block.markers[4].line, a);
    EXPECT_EQ(block.markers[4].column, 4);
    EXPECT_TRUE(a->flags & LineHasMarker);
    // With an empty following line only that line goes.
    joinNextLine(a, 4);
    EXPECT_EQ(lineText(a), "abcd");
    EXPECT_EQ(a->next, nullptr);
    joinNextLine(a, 4);  // no next line: nothing happens
    EXPECT_EQ(lineText(a), "abcd");
}

TEST_F(LineStoreTest, AFreedLineLeavesNoSavedReferenceBehind) {
    Line* a = line("eins");
    Line* b = createLine(4);
    Line* saved = b;
    TextPosition position{b, 3};
    registerLineReference(&saved);
    registerPositionReference(&position);
    block.markers[7] = {b, 1};
    b->flags |= LineHasMarker;
    block.blockBegin = {a, 1};
    block.blockEnd = {b, 2};
    block.blockHidden = false;
    freeLine(b);
    EXPECT_EQ(saved, nullptr);
    EXPECT_FALSE(position.isSet());
    EXPECT_FALSE(block.markers[7].isSet());
    EXPECT_FALSE(block.blockEnd.isSet());
    EXPECT_TRUE(block.blockHidden);
    EXPECT_TRUE(block.blockBegin.isSet());
    unregisterLineReference(&saved);
    unregisterLineReference(&position);
}

TEST_F(LineStoreTest, FreeingTheLinesBehindALineClearsWhatPointsIntoThem) {
    Line* head = line("bleibt");
    const uint64_t usedBefore = heapUsed();
    std::vector<Line*> chain;
    Line* last = head;
    for (int i = 0; i < 3000; ++i) {
        lineStore.exactAllocation = i % 2 == 0;  // loaded and typed lines mixed
        Line* l = createLine(1 + i % 40);
        lineStore.exactAllocation = false;
        insertLineAfter(last, l);
        chain.push_back(l);
        last = l;
    }
    Line* keptRef = head;
    Line* early = chain[5];
    TextPosition late{chain[2999], 1};
    registerLineReference(&keptRef);
    registerLineReference(&early);
    registerPositionReference(&late);
    block.markers[3] = {chain[2000], 1};
    chain[2000]->flags |= LineHasMarker;
    block.markers[4] = {head, 1};
    head->flags |= LineHasMarker;
    block.blockBegin = {head, 1};
    block.blockEnd = {chain[1500], 2};
    block.blockHidden = false;

    head->next = nullptr;
    chain[0]->prev = nullptr;
    freeLines(chain[0]);
    EXPECT_EQ(heapUsed(), usedBefore);
    EXPECT_EQ(early, nullptr);
    EXPECT_FALSE(late.isSet());
    EXPECT_FALSE(block.markers[3].isSet());
    EXPECT_FALSE(block.blockEnd.isSet());
    EXPECT_TRUE(block.blockHidden);
    // What points before the freed lines stays.
    EXPECT_EQ(keptRef, head);
    EXPECT_TRUE(block.markers[4].isSet());
    EXPECT_TRUE(block.blockBegin.isSet());
    unregisterLineReference(&keptRef);
    unregisterLineReference(&early);
    unregisterLineReference(&late);
}

// A record's font state and where its buffer lives ride in its links:
// linking lines anew, in every way the editor does, leaves them alone.
TEST_F(LineStoreTest, RelinkingKeepsEachRecordsOwnBits) {
    const uint64_t usedBefore = heapUsed();
    Line* a = line("eins", true);
    Line* b = line("zwei");
    Line* c = line("drei", true);
    const uint8_t states[] = {0xFE, 0x02, 0x80};
    Line* all[] = {a, b, c};
    for (int i = 0; i < 3; ++i) setFontState(all[i], states[i]);
    insertLineAfter(a, b);
    insertLineAfter(b, c);
    // A chain moved by hand, as block moves do: c before b.
    a->next = c;
    c->prev = a;
    c->next = b;
    b->prev = c;
    b->next = nullptr;
    std::swap(a->prev, b->prev);
    std::swap(a->prev, b->prev);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fontStateOf(all[i]), states[i]) << i;
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->prev, c);
    EXPECT_EQ(a->prev, nullptr);
    // Growing moves a loaded line's buffer to a slot of its own.
    ASSERT_TRUE(ensureCapacity(c, 200, true));
    EXPECT_EQ(lineText(c), "drei");
    EXPECT_EQ(fontStateOf(c), states[2]);
    a->next = nullptr;
    c->prev = b->next = nullptr;
    made.erase(std::remove(made.begin(), made.end(), b), made.end());
    made.erase(std::remove(made.begin(), made.end(), c), made.end());
    freeLine(b);
    freeLine(c);
    made.erase(std::remove(made.begin(), made.end(), a), made.end());
    freeLine(a);
    EXPECT_EQ(heapUsed(), usedBefore);
}

TEST_F(LineStoreTest, LoadedLinesShareBlocksUntilTheyGrow) {
    const LineArenaStats before = lineArenaStats();
    std::vector<Line*> loaded;
    lineStore.exactAllocation = true;
    for (int i = 0; i < 2000; ++i) loaded.push_back(createLine(40));
    lineStore.exactAllocation = false;
    const LineArenaStats during = lineArenaStats();
    EXPECT_EQ(during.bytesInUse - before.bytesInUse, 2000u * 40u);
    EXPECT_LE(during.blocks - before.blocks, 1u);

    // A line that grows moves to a block of its own and keeps its text.
    std::memcpy(loaded[5]->text + 1, "wachsen", 7);
    ASSERT_TRUE(ensureCapacity(loaded[5], 60, true));
    EXPECT_EQ(lineText(loaded[5]), "wachsen");
    EXPECT_EQ(lineArenaStats().bytesInUse, during.bytesInUse - 40u);

    for (Line* l : loaded) freeLine(l);
    EXPECT_EQ(lineArenaStats().bytesInUse, before.bytesInUse);
}

TEST_F(LineStoreTest, GrownAndFreedLinesReuseTheirSlots) {
    // Typing into a line and deleting it again, many times over, takes no
    // more memory than doing it once.
    auto cycle = [] {
        Line* l = createLine(10);
        ASSERT_TRUE(ensureCapacity(l, 200, true));
        Line* m = createLine(30);
        freeLine(l);
        freeLine(m);
    };
    cycle();
    const uint64_t chunks = farChunksInUse();
    const uint64_t used = heapUsed();
    for (int i = 0; i < 20000; ++i) cycle();
    EXPECT_EQ(farChunksInUse(), chunks);
    EXPECT_EQ(heapUsed(), used);
}

TEST_F(LineStoreTest, LinesAppendedWhileReadingAreMadeAndLinkedAsOthers) {
    struct Case {
        int count;
        bool exact;
    } cases[] = {{0, true}, {1, true}, {70, true}, {999, true}, {70, false}, {1000, true}};
    const std::string cells(1000, 'z');
    for (const Case& c : cases) {
        Line* a = line("a");
        Line* b = line("b");
        link(a, b);
        lineStore.exactAllocation = c.exact;
        // Twice, so that the second one finds a chunk being filled.
        Line* first = appendLineFrom(a, reinterpret_cast<const uint8_t*>(cells.data()), c.count);
        Line* second = first ? appendLineFrom(first, reinterpret_cast<const uint8_t*>(cells.data()), c.count) : nullptr;
        lineStore.exactAllocation = false;
        if (c.count > MaxLineCells) {
            EXPECT_EQ(first, nullptr);
            EXPECT_TRUE(shownMessage(Msg::LineTooLong));
            EXPECT_EQ(a->next, b);
            EXPECT_EQ(b->prev, a);
            continue;
        }
        for (Line* l : {first, second}) {
            ASSERT_NE(l, nullptr) << c.count;
            EXPECT_EQ(lineText(l), cells.substr(0, size_t(c.count)));
            EXPECT_EQ(l->capacity, c.exact ? std::max(c.count, 1) : allocationSize(c.count) - 1);
            EXPECT_EQ(l->flags, LineHasFontCodes);
            EXPECT_EQ(fontStateOf(l), 0);
            for (int k = c.count + 1; k <= l->capacity; ++k) EXPECT_EQ(l->text[k], ' ');
        }
        EXPECT_EQ(a->next, first);
        EXPECT_EQ(first->prev, a);
        EXPECT_EQ(first->next, second);
        EXPECT_EQ(second->prev, first);
        EXPECT_EQ(second->next, b);
        EXPECT_EQ(b->prev, second);
    }
}

#ifdef MERIDOX_ASAN
TEST_F(LineStoreTest, StrayAccessesToLineBuffersAreCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Behind the last cell of a typed line, of a loaded line, and in a
    // freed line's buffer.
    EXPECT_DEATH(
        {
            Line* l = line("typed");
            volatile uint8_t* text = l->text;
            text[l->capacity + 1] = 'x';
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Line* l = line("loaded", true);
            volatile uint8_t* text = l->text;
            text[l->capacity + 1] = 'x';
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Line* l = createLine(20);
            volatile uint8_t* text = l->text;
            freeLine(l);
            text[3] = 'x';
        },
        "AddressSanitizer");
}
#endif

}  // namespace
