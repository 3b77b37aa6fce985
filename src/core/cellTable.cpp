/*
 * Maps the one-byte cells from 80h on to Unicode characters and back. A character new to a table
 * goes through holdCharacter, which claims an unsettled cell for it; releaseUnusedCells frees
 * cells again once noteUsedCells has collected those in use. Moving cells between tables takes two
 * steps: translateCells builds a map for the used cells, then applyTranslation rewrites them. Each
 * claimed cell gives the table a new serial, and the case and word classes are cached by table
 * address and serial.
 */
#include "core/cellTable.h"

#include <algorithm>

#include "platform/characters.h"
#include "platform/cp437.h"

namespace meridox {

namespace {

constexpr CellTable buildCp437Table() {
    CellTable t;
    for (int i = 0; i < HighCells; ++i) t.characters[size_t(i)] = cp437ToUnicode[size_t(FirstHighCell + i)];
    return t;
}

// Code page 437 with every cell settled: it never changes.
CellTable buildFixedCp437Table() {
    CellTable t = buildCp437Table();
    t.settled.set();
    return t;
}
const CellTable fixedCp437 = buildFixedCp437Table();
// Same contents as the table above but a separate object, because translateCells recognises it by
// its address.
const CellTable fixedUtf8Bytes = buildFixedCp437Table();

// The order in which unsettled cells are given to new characters: first
// what a Western text needs least (box drawing and shades, then the Greek
// and mathematical signs), the accented letters and ordinary signs last.
constexpr std::array<uint8_t, HighCells> buildGiveAwayOrder() {
    std::array<uint8_t, HighCells> order{};
    std::array<bool, 256> placed{};
    size_t n = 0;
    auto put = [&](int cell) {
        if (!placed[size_t(cell)]) {
            placed[size_t(cell)] = true;
            order[n++] = uint8_t(cell);
        }
    };
    for (int cell = 0xB0; cell <= 0xDF; ++cell) put(cell);
    constexpr uint8_t keptLonger[] = {0xE1, 0xE6, 0xF1, 0xF6, 0xF8, 0xFA, 0xFD, 0xFF};
    for (int cell = 0xE0; cell <= 0xFF; ++cell)
        if (std::find(std::begin(keptLonger), std::end(keptLonger), cell) == std::end(keptLonger)) put(cell);
    for (int cell : {0x9E, 0xA9, 0x9F}) put(cell);
    // Picks up what is left, the cells kept longer coming last, so that the order names every high
    // cell exactly once: 48 + 24 + 3 + 53 = 128.
    for (int cell = 0x80; cell <= 0xFF; ++cell) put(cell);
    return order;
}
constexpr std::array<uint8_t, HighCells> giveAwayOrder = buildGiveAwayOrder();

// The cp437 upper and lower case rules: A-Z and the three umlaut pairs.
constexpr uint8_t LowerUmlauts[] = {0x84, 0x94, 0x81};  // ä ö ü
constexpr uint8_t UpperUmlauts[] = {0x8E, 0x99, 0x9A};  // Ä Ö Ü

bool isCp437WordCell(uint8_t ch) {
    switch (ch) {
    case '"':
    case '%':
    case ';':
    case '?':
    case '@':
    case '_':
    case '|': return true;
    default: break;
    }
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           (ch >= FirstHighCell && ch <= 0xFE);
}

// Every new character of any table gets a serial of its own: a table's
// state is told by its address and serial.
uint32_t changeSerial = 0;

}  // namespace

CellTable freshCellTable() {
    CellTable t = buildCp437Table();
    // A serial from the start keeps a new table at a reused address from being taken for the old
    // one in the class cache.
    t.changes = ++changeSerial;
    return t;
}

SharedCellTable makeCellTable() { return std::make_shared<CellTable>(freshCellTable()); }

const CellTable& cp437Table() { return fixedCp437; }

const CellTable& utf8BytesTable() { return fixedUtf8Bytes; }

// The empty owner makes a reference that points at the table but never deletes it.
CellTableRef fixedTableRef(const CellTable& fixed) { return CellTableRef(CellTableRef(), &fixed); }

char32_t characterOfCell(const CellTable& table, uint8_t cell) {
    return cell < FirstHighCell ? char32_t(cell) : table.characters[size_t(cell - FirstHighCell)];
}

int cellOfCharacter(const CellTable& table, char32_t c) {
    if (c < FirstHighCell) return int(c);
    for (int i = 0; i < HighCells; ++i)
        if (table.characters[size_t(i)] == c) return FirstHighCell + i;
    return -1;
}

int holdCharacter(CellTable& table, char32_t c, char32_t* replaced) {
    const int found = cellOfCharacter(table, c);
    if (found >= 0) {
        // The character may have been sitting in an unsettled cell; without this a later newcomer
        // could take that cell away.
        settleCell(table, uint8_t(found));
        return found;
    }
    if (!isCellCharacter(c)) return -1;
    // In a table with nothing settled, the first newcomer lands in B0h and the next in B1h.
    for (const uint8_t cell : giveAwayOrder) {
        const size_t i = size_t(cell - FirstHighCell);
        if (table.settled.test(i)) continue;
        if (replaced) *replaced = table.characters[i];
        table.characters[i] = c;
        table.settled.set(i);
        // Without a new serial, cachedClassesOf would go on serving the classes of the replaced
        // character.
        table.changes = ++changeSerial;
        return cell;
    }
    return -1;
}

// Only the settled bits change. A freed character can still be found until another takes its cell,
// and the cached classes stay valid, so no new serial is needed.
void releaseUnusedCells(CellTable& table, const std::bitset<HighCells>& used) { table.settled &= used; }

void noteUsedCells(std::bitset<HighCells>& used, const uint8_t* cells, int count) {
    for (int i = 0; i < count; ++i)
        if (cells[i] >= FirstHighCell) used.set(size_t(cells[i] - FirstHighCell));
}

CellTranslation translateCells(const CellTable& from, CellTable* growingTarget, const CellTable& target,
                               const std::bitset<HighCells>& used) {
    CellTranslation t;
    for (int cell = 0; cell < 256; ++cell) t.cell[size_t(cell)] = uint8_t(cell);
    if (&from == &target) return t;
    const bool bytes = &from == &fixedUtf8Bytes || &target == &fixedUtf8Bytes;
    for (int i = 0; i < HighCells; ++i) {
        if (!used.test(size_t(i))) continue;
        const int source = FirstHighCell + i;
        const char32_t c = from.characters[size_t(i)];
        // The byte table is tested first, so that pieces of characters never claim cells in a
        // growing target.
        const int cell = bytes ? -1 : growingTarget ? holdCharacter(*growingTarget, c) : cellOfCharacter(target, c);
        if (cell < 0) {
            // The map still holds the source's own number here, so only the missing bit tells that
            // the cell has no counterpart.
            t.missing.set(size_t(source));
            t.identity = false;
            continue;
        }
        t.cell[size_t(source)] = uint8_t(cell);
        if (cell != source) t.identity = false;
    }
    return t;
}

void applyTranslation(const CellTranslation& translation, uint8_t* cells, int count) {
    if (translation.identity) return;
    for (int i = 0; i < count; ++i) cells[i] = translation.cell[cells[i]];
}

const CellClasses& cachedClassesOf(const CellTable* table) {
    struct Entry {
        const CellTable* table = nullptr;
        uint32_t changes = 0;
        bool filled = false;
        CellClasses classes;
    };
    static std::array<Entry, 4> entries;
    static size_t next = 0;
    for (const Entry& e : entries)
        if (e.filled && e.table == table && (!table || e.changes == table->changes)) return e.classes;
    // Entries are replaced in turn, so a returned reference holds only until later misses
    // overwrite its entry; copy the classes to keep them longer.
    Entry& e = entries[next];
    next = (next + 1) % entries.size();
    e = Entry{table, table ? table->changes : 0, true, classesOf(table)};
    return e.classes;
}

CellClasses classesOf(const CellTable* table) {
    CellClasses k;
    for (int cell = 0; cell < 256; ++cell) {
        k.upper[size_t(cell)] = k.lower[size_t(cell)] = uint8_t(cell);
        const bool word = isCp437WordCell(uint8_t(cell));
        if (cell < FirstHighCell || !table) k.word.set(size_t(cell), word);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        k.upper[size_t(c)] = uint8_t(c - 32);
        k.lower[size_t(c - 32)] = uint8_t(c);
    }
    if (!table) {
        for (size_t i = 0; i < std::size(LowerUmlauts); ++i) {
            k.upper[LowerUmlauts[i]] = UpperUmlauts[i];
            k.lower[UpperUmlauts[i]] = LowerUmlauts[i];
        }
        return k;
    }
    for (int i = 0; i < HighCells; ++i) {
        const auto cell = size_t(FirstHighCell + i);
        const char32_t c = table->characters[size_t(i)];
        k.word[cell] = isLetterOrDigit(c);
        const int up = cellOfCharacter(*table, upperCaseOf(c));
        const int down = cellOfCharacter(*table, lowerCaseOf(c));
        // A case partner the table lacks leaves the cell unchanged. In a fresh table é at 82h
        // finds É at 90h; without a table 82h stays 82h.
        if (up >= 0) k.upper[cell] = uint8_t(up);
        if (down >= 0) k.lower[cell] = uint8_t(down);
    }
    return k;
}

}  // namespace meridox
