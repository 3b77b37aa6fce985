#include "platform/terminal/screenComposer.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/cellStyle.h"
#include "platform/cp437.h"
#include "platform/host.h"

namespace meridox {

namespace {

constexpr int Columns = ScreenColumns;
// Gaps of unchanged cells longer than this are never written through.
constexpr int LongestBridge = 12;
// Column shifts looked for in a row (horizontal scrolling).
constexpr int LargestColumnShift = 8;
// A row needs this many changed cells before a shift is looked for.
constexpr int ShiftWorthCells = 8;

// --- glyphs and pens ---------------------------------------------------------------

struct Glyph {
    std::array<char, 4> bytes{};
    uint8_t size = 0;
};

// A code point, or the replacement character where it is none.
char32_t validCharacter(char32_t c) { return c <= 0x10FFFF ? c : U'\uFFFD'; }

Glyph glyphOfCharacter(char32_t c) {
    Glyph g;
    if (c < 0x80) {
        g.bytes[0] = char(c);
        g.size = 1;
        return g;
    }
    std::string utf8;
    appendUtf8(utf8, c);
    g.size = uint8_t(std::min<size_t>(utf8.size(), g.bytes.size()));
    std::copy_n(utf8.begin(), g.size, g.bytes.begin());
    return g;
}

Pen penOfAttribute(uint8_t attribute, int colourLevel, bool monochrome, bool& invisible) {
    const CellStyle style = styleOfAttribute(attribute, colourLevel, monochrome);
    invisible = style.invisible;
    Pen pen;
    if (style.bold) pen.flags |= PenBold;
    if (style.underline) pen.flags |= PenUnderline;
    if (style.reverse) pen.flags |= PenReverse;
    if (style.blink) pen.flags |= PenBlink;
    if (style.foreground < 0) return pen;
    // With 8 colours white on black is the terminal's own default, as the
    // text of most screens: it costs the fewest bytes.
    const bool defaultPair = colourLevel < 16 && (attribute & 0x07) == 0x07 && (attribute & 0x70) == 0;
    if (!defaultPair) {
        pen.foreground = int8_t(style.foreground);
        pen.background = int8_t(style.background);
    }
    return pen;
}

// --- parameterised strings ---------------------------------------------------------

// The state of the update being composed: its kept expansions.
ComposerState* composing = nullptr;

const std::string& expand(const std::string& cap, int a, int b = 0) {
    auto [at, fresh] = composing->expanded.try_emplace(Expansion{&cap, a, b});
    if (fresh) at->second = tiparm(cap.c_str(), a, b);
    return at->second;
}

// "\e[" digits and semicolons "m": a piece of SGR that merges with others.
bool isPlainSgr(std::string_view s) {
    if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1, [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// A character set choice (ESC ( B) or a shift (SI): independent of the
// attributes, so it may go ahead of them.
bool isCharsetChoice(std::string_view s) {
    return (s.size() == 3 && s[0] == '\033' && (s[1] == '(' || s[1] == ')')) || (s.size() == 1 && uint8_t(s[0]) < 0x20);
}

// A capability string cut where escape sequences start.
std::vector<std::string_view> segmentsOf(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 1; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\033' || (uint8_t(s[i]) < 0x20 && s[i - 1] != '\033')) {
            parts.push_back(s.substr(start, i - start));
            start = i;
        }
    }
    return parts;
}

// The pieces in order, their plain SGR parts merged into one sequence.
std::string joinSgr(const std::vector<std::string>& pieces) {
    std::string prefix, params, single, out;
    int merged = 0;
    auto flush = [&] {
        out += prefix;
        if (merged == 1) out += single;
        else if (merged > 1) out += "\033[" + params + "m";
        prefix.clear();
        params.clear();
        merged = 0;
    };
    for (const std::string& piece : pieces) {
        for (std::string_view part : segmentsOf(piece)) {
            if (isCharsetChoice(part)) {
                prefix += part;
            } else if (isPlainSgr(part)) {
                const std::string_view inner = part.substr(2, part.size() - 3);
                if (merged++) params += ';';
                params += inner.empty() ? std::string_view("0") : inner;
                single = part;
            } else {
                flush();
                out += part;
            }
        }
    }
    flush();
    return out;
}

struct FlagString {
    uint8_t flag;
    const std::string ScreenCapabilities::*cap;
};
constexpr std::array<FlagString, 4> flagStrings = {{
    {PenBold, &ScreenCapabilities::bold},
    {PenUnderline, &ScreenCapabilities::underline},
    {PenReverse, &ScreenCapabilities::reverse},
    {PenBlink, &ScreenCapabilities::blink},
}};

void addColours(std::vector<std::string>& pieces, const ScreenCapabilities& caps, const Pen& to, bool fg, bool bg) {
    if (fg && to.foreground >= 0 && !caps.foreground.empty()) pieces.push_back(expand(caps.foreground, to.foreground));
    if (bg && to.background >= 0 && !caps.background.empty()) pieces.push_back(expand(caps.background, to.background));
}

// From the attributes set now to others without a reset, when nothing must
// be switched off; empty and false when it cannot be done.
bool switchWithoutReset(const ScreenCapabilities& caps, const Pen& from, const Pen& to, std::string& out) {
    if (from.flags & ~to.flags) return false;
    std::vector<std::string> pieces;
    for (const FlagString& f : flagStrings)
        if ((to.flags & f.flag) && !(from.flags & f.flag)) pieces.push_back(caps.*f.cap);
    bool fg = to.foreground != from.foreground, bg = to.background != from.background;
    if ((fg && to.foreground < 0) || (bg && to.background < 0)) {
        if (caps.defaultColours.empty()) return false;
        pieces.push_back(caps.defaultColours);
        fg = bg = true;
    }
    addColours(pieces, caps, to, fg, bg);
    out = joinSgr(pieces);
    return true;
}

std::string composePenSwitch(const ScreenCapabilities& caps, const Pen* from, const Pen& to) {
    std::string direct;
    const bool haveDirect = from && switchWithoutReset(caps, *from, to, direct);
    std::vector<std::string> pieces = {caps.resetAttributes};
    for (const FlagString& f : flagStrings)
        if (to.flags & f.flag) pieces.push_back(caps.*f.cap);
    addColours(pieces, caps, to, true, true);
    std::string reset = joinSgr(pieces);
    return haveDirect && direct.size() <= reset.size() ? direct : reset;
}

uint64_t penKey(const Pen& pen) {
    return uint64_t(uint8_t(pen.foreground)) << 16 | uint64_t(uint8_t(pen.background)) << 8 | pen.flags;
}

// The attributes from those set now (nullptr: unknown) to the pen's.
const std::string& penSwitch(const ScreenCapabilities& caps, const Pen* from, const Pen& to) {
    static const std::string none;
    if (from && *from == to) return none;
    const uint64_t key = (from ? uint64_t(1) << 48 | penKey(*from) << 24 : 0) | penKey(to);
    auto [at, fresh] = composing->penChanges.try_emplace(key);
    if (fresh) at->second = composePenSwitch(caps, from, to);
    return at->second;
}

// --- cursor moves -------------------------------------------------------------------

// n steps of a one-step string, or the counted string, whichever is shorter.
std::string steps(const std::string& one, const std::string& counted, int n) {
    std::string best;
    bool found = false;
    if (!one.empty() && n <= 4) {
        for (int i = 0; i < n; ++i) best += one;
        found = true;
    }
    if (!counted.empty()) {
        std::string c = expand(counted, n);
        if (!found || c.size() < best.size()) best = std::move(c);
        found = true;
    }
    return found ? best : std::string(1, '\0');  // a NUL marks "cannot"
}

bool usable(const std::string& s) { return s.empty() || s[0] != '\0'; }

// n times the one-step string, or the counted one where that is shorter.
std::string repeatedOrCounted(const std::string& one, const std::string& counted, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i) repeated += one;
    if (counted.empty()) return repeated;
    std::string c = expand(counted, n);
    return c.size() < repeated.size() ? c : repeated;
}

void keepShorter(std::string& best, bool& found, std::string candidate) {
    if (!usable(candidate)) return;
    if (!found || candidate.size() < best.size()) {
        best = std::move(candidate);
        found = true;
    }
}

// To column c on the row the cursor is on; from -1: the column is unknown.
std::string horizontalMove(const ScreenCapabilities& caps, int from, int c) {
    std::string best;
    bool found = false;
    if (from == c) return {};
    if (!caps.columnAddress.empty()) keepShorter(best, found, expand(caps.columnAddress, c));
    if (from > c) keepShorter(best, found, steps(caps.left1, caps.left, from - c));
    if (from >= 0 && from < c) keepShorter(best, found, steps(caps.right1, caps.right, c - from));
    if (!caps.carriageReturn.empty()) {
        const std::string right = c == 0 ? std::string() : steps(caps.right1, caps.right, c);
        if (usable(right)) keepShorter(best, found, caps.carriageReturn + right);
    }
    return found ? best : std::string(1, '\0');
}

std::string verticalMove(const ScreenCapabilities& caps, int from, int r) {
    std::string best;
    bool found = false;
    if (from == r) return {};
    if (!caps.rowAddress.empty()) keepShorter(best, found, expand(caps.rowAddress, r));
    if (from > r) keepShorter(best, found, steps(caps.up1, caps.up, from - r));
    if (from < r) keepShorter(best, found, steps(caps.down1, caps.down, r - from));
    return found ? best : std::string(1, '\0');
}

// --- one update -----------------------------------------------------------------------

struct SavedCursor {
    bool valid = false;
    int row = 0, column = 0;
    Pen pen;
    bool penKnown = false;
};

struct Composer {
    ComposerState& state;
    const ScreenCapabilities& caps;
    const ScreenFrame& frame;
    std::string out;
    std::array<Pen, 256> pens{};
    std::array<bool, 256> invisible{};
    uint32_t defaultBlank = UnknownCell;  // a cell that shows as the terminal's blank
    SavedCursor saved;
    bool decSave = false;  // sc / rc are the DEC ones, which keep the attributes too

    std::vector<uint32_t>& wanted;  // the frame's cells, character | attribute << CellAttributeShift
    uint32_t want(int r, int c) const { return wanted[size_t(r * Columns + c)]; }
    const uint32_t* wantRow(int r) const { return &wanted[size_t(r * Columns)]; }
    uint32_t& shown(int r, int c) { return state.shown[size_t(r * Columns + c)]; }
    static uint8_t attributeOf(uint32_t cell) { return uint8_t(cell >> CellAttributeShift); }
    const Pen& penOf(uint32_t cell) const { return pens[attributeOf(cell)]; }
    static char32_t characterOf(uint32_t cell) { return cell & ((1u << CellAttributeShift) - 1); }
    Glyph glyphOf(uint32_t cell) const {
        return glyphOfCharacter(invisible[attributeOf(cell)] ? U' ' : characterOf(cell));
    }
    bool blankLooking(uint32_t cell) const { return invisible[attributeOf(cell)] || characterOf(cell) == U' '; }
    // The terminal's last column is the screen's: writing it leaves the
    // cursor in a state terminals disagree about.
    bool lastColumnIsMargin() const { return frame.terminalWidth <= Columns; }

    void setUp();
    void setPen(const Pen& pen);
    void keepColumnsBeyondBlank();
    std::string moveString(int r, int c) const;
    std::string bridgeString(int r, int from, int to, Pen& penAfter) const;
    void goTo(int r, int c, const Pen* next);
    bool writeGapThrough(int r, int c);
    void putCell(int r, int c);
    void advanceCursor(int end);
    int putRun(int r, int c, int last);
    bool eraseRest(int r, int c);
    void shiftColumns(int r);
    int rowCost(int r, const uint32_t* from) const;
    bool rowShown(int r) const;  // the terminal shows row r as wanted
    uint32_t prepareFill(uint32_t cell);
    void shiftRows();
    void composeRow(int r);
    void repaintFromBlank();
    void saveCursorIfComingBack();
    void placeCursor();
};

void Composer::setUp() {
    const size_t cells = size_t(frame.rows * Columns);
    wanted.resize(cells);
    if (frame.characters) {
        for (size_t i = 0; i < cells; ++i)
            wanted[i] = uint32_t(validCharacter(frame.characters[i])) | uint32_t(frame.cells[2 * i + 1])
                                                                            << CellAttributeShift;
    } else {
        for (size_t i = 0; i < cells; ++i)
            wanted[i] = uint32_t(cp437ToUnicode[frame.cells[2 * i]]) | uint32_t(frame.cells[2 * i + 1])
                                                                           << CellAttributeShift;
    }
    if (state.pensLevel != frame.colourLevel || state.pensMonochrome != frame.monochrome) {
        for (int a = 0; a < 256; ++a) {
            bool hidden = false;
            state.pens[size_t(a)] = penOfAttribute(uint8_t(a), frame.colourLevel, frame.monochrome, hidden);
            state.invisible[size_t(a)] = hidden;
        }
        state.pensLevel = frame.colourLevel;
        state.pensMonochrome = frame.monochrome;
    }
    pens = state.pens;
    invisible = state.invisible;
    const Pen terminalDefault;
    for (int a = 0; a < 256 && defaultBlank == UnknownCell; ++a)
        if (pens[size_t(a)] == terminalDefault) defaultBlank = ' ' | uint32_t(a) << CellAttributeShift;
    decSave = caps.saveCursor == "\0337" && caps.restoreCursor == "\0338";
}

// Cells a shift brings in take the background set now on terminals that
// say so (bce) and on some that do not: on a terminal wider than the
// screen they must stay blank, so the background is the default one then.
void Composer::keepColumnsBeyondBlank() {
    if (!lastColumnIsMargin() && !(state.penKnown && state.pen.background < 0)) setPen(Pen{});
}

void Composer::setPen(const Pen& pen) {
    if (state.penKnown && state.pen == pen) return;
    out += penSwitch(caps, state.penKnown ? &state.pen : nullptr, pen);
    state.pen = pen;
    state.penKnown = true;
}

// The shortest way from where the cursor is to (r, c), not writing cells.
std::string Composer::moveString(int r, int c) const {
    std::string best = expand(caps.cursorAddress, r, c);
    if (state.cursorRow < 0) return best;
    const std::string vertical = verticalMove(caps, state.cursorRow, r);
    const std::string horizontal = horizontalMove(caps, state.cursorColumn, c);
    if (usable(vertical) && usable(horizontal) && vertical.size() + horizontal.size() < best.size())
        best = vertical + horizontal;
    return best;
}

// The unchanged cells [from, to) of row r written again, which moves the
// cursor over them.
std::string Composer::bridgeString(int r, int from, int to, Pen& penAfter) const {
    std::string s;
    const Pen* pen = state.penKnown ? &state.pen : nullptr;
    Pen current = state.pen;
    for (int c = from; c < to; ++c) {
        const uint32_t cell = want(r, c);
        s += penSwitch(caps, pen, penOf(cell));
        current = penOf(cell);
        pen = &current;
        const Glyph g = glyphOf(cell);
        s.append(g.bytes.data(), g.size);
    }
    penAfter = current;
    return s;
}

// A gap of one or two unchanged single-byte cells in the pen set now, just
// before column c: written again, as no move is shorter.
bool Composer::writeGapThrough(int r, int c) {
    const int from = state.cursorColumn;
    if (state.cursorRow != r || from < 0 || c <= from || c - from > 2 || !state.penKnown) return false;
    for (int k = from; k < c; ++k) {
        const uint32_t cell = want(r, k);
        if (shown(r, k) != cell || !(penOf(cell) == state.pen) || glyphOf(cell).size != 1) return false;
    }
    for (int k = from; k < c; ++k) out += glyphOf(want(r, k)).bytes[0];
    state.cursorColumn = c;
    return true;
}

// To (r, c), by a move, by writing the cells in between again or by the
// saved position, whichever costs least with the pen the next cell needs.
void Composer::goTo(int r, int c, const Pen* next) {
    if (state.cursorRow == r && state.cursorColumn == c) return;
    if (writeGapThrough(r, c)) return;
    auto penCost = [&](bool known, const Pen& from) {
        return next ? penSwitch(caps, known ? &from : nullptr, *next).size() : 0;
    };
    std::string best = moveString(r, c);
    size_t bestCost = best.size() + penCost(state.penKnown, state.pen);
    int way = 0;  // 0 move, 1 bridge, 2 restore
    Pen bridgePen;
    const int from = state.cursorColumn;
    if (state.cursorRow == r && from >= 0 && from < c && c - from <= LongestBridge) {
        bool unchanged = true;
        for (int k = from; k < c && unchanged; ++k) unchanged = shown(r, k) == want(r, k);
        if (unchanged) {
            std::string bridge = bridgeString(r, from, c, bridgePen);
            const size_t cost = bridge.size() + penCost(true, bridgePen);
            if (cost < bestCost) {
                best = std::move(bridge);
                bestCost = cost;
                way = 1;
            }
        }
    }
    if (saved.valid && saved.row == r && saved.column == c &&
        caps.restoreCursor.size() + penCost(saved.penKnown, saved.pen) < bestCost) {
        best = caps.restoreCursor;
        way = 2;
    }
    out += best;
    if (way == 1) {
        state.pen = bridgePen;
        state.penKnown = true;
    } else if (way == 2) {
        state.pen = saved.pen;
        state.penKnown = saved.penKnown;
    }
    state.cursorRow = r;
    state.cursorColumn = c;
}

void Composer::putCell(int r, int c) {
    const uint32_t cell = want(r, c);
    setPen(penOf(cell));
    const Glyph g = glyphOf(cell);
    out.append(g.bytes.data(), g.size);
    shown(r, c) = cell;
    advanceCursor(c + 1);
}

// After writing up to column end: at the right margin the cursor waits for
// a wrap, or on a terminal without that state it has wrapped already.
void Composer::advanceCursor(int end) {
    state.cursorColumn = end;
    if (end < Columns || !lastColumnIsMargin()) return;
    state.cursorColumn = -1;
    if (caps.autoMargin && !caps.newlineGlitch) state.cursorRow = -1;
}

// Writes cell c and, where the terminal can repeat a character, the run of
// equal cells behind it up to last; returns the column after them.
int Composer::putRun(int r, int c, int last) {
    const uint32_t cell = want(r, c);
    if (caps.autoMargin && !caps.newlineGlitch && lastColumnIsMargin() && r == frame.terminalHeight - 1 &&
        c == Columns - 1) {
        // Writing the last cell would scroll such a terminal: it is left.
        shown(r, c) = cell;
        return c + 1;
    }
    int end = c + 1;
    while (end <= last && want(r, end) == cell) ++end;
    const Glyph g = glyphOf(cell);
    const int n = end - c;
    // Repeating costs the character and a sequence of four bytes at least.
    if (n > 5 && g.size == 1 && !caps.repeatChar.empty()) {
        const std::string repeated = tiparm(caps.repeatChar.c_str(), uint8_t(g.bytes[0]), n);
        if (repeated.size() < size_t(n)) {
            setPen(penOf(cell));
            out += repeated;
            for (int k = c; k < end; ++k) shown(r, k) = cell;
            advanceCursor(end);
            return end;
        }
    }
    putCell(r, c);
    return c + 1;
}

// From column c to the row's end all cells are blanks of one pen that an
// erase produces: erased when that beats writing the changed ones.
bool Composer::eraseRest(int r, int c) {
    if (caps.clearToEnd.empty()) return false;
    const uint32_t first = want(r, c);
    const Pen& pen = penOf(first);
    if (pen.flags != 0) return false;
    if (pen.background >= 0 && (!caps.backColourErase || !lastColumnIsMargin())) return false;
    int changed = 0;
    for (int k = c; k < Columns; ++k) {
        const uint32_t cell = want(r, k);
        if (!blankLooking(cell) || !(penOf(cell) == pen)) return false;
        if (shown(r, k) != cell) ++changed;
    }
    if (changed <= int(caps.clearToEnd.size())) return false;
    goTo(r, c, &pen);
    setPen(pen);
    out += caps.clearToEnd;
    for (int k = c; k < Columns; ++k) shown(r, k) = want(r, k);
    return true;
}

// A row whose cells moved sideways (the window scrolled horizontally) is
// shifted by the terminal, and only what then still differs is written.
void Composer::shiftColumns(int r) {
    int first = -1, changed = 0;
    for (int c = 0; c < Columns; ++c) {
        if (shown(r, c) != want(r, c)) {
            if (first < 0) first = c;
            ++changed;
        }
    }
    if (changed < ShiftWorthCells) return;
    int bestShift = 0, bestChanged = changed;
    for (int s = -LargestColumnShift; s <= LargestColumnShift; ++s) {
        if (s == 0) continue;
        if (s > 0 && caps.deleteChars.empty() && caps.deleteChar1.empty()) continue;
        if (s < 0 && ((caps.insertChars.empty() && caps.insertChar1.empty()) || !lastColumnIsMargin())) continue;
        // A shift that does not bring the first cells behind the change
        // into place is none.
        const int probe = s > 0 ? first : first - s;
        if (probe + 3 + std::max(s, 0) >= Columns) continue;
        bool fits = true;
        for (int c = probe; c < probe + 3 && fits; ++c) fits = shown(r, c + s) == want(r, c);
        if (!fits) continue;
        int after = s > 0 ? s : -s;  // the cells that come in blank
        for (int c = first; c < Columns; ++c) {
            const int source = c + s;
            if (source >= first && source < Columns && shown(r, source) != want(r, c)) ++after;
        }
        if (after < bestChanged) {
            bestChanged = after;
            bestShift = s;
        }
    }
    const int overhead = 6;
    if (bestShift == 0 || bestChanged + overhead >= changed) return;
    goTo(r, first, nullptr);
    const int n = bestShift > 0 ? bestShift : -bestShift;
    if (bestShift > 0) {
        const uint32_t fill = prepareFill(want(r, Columns - 1));
        out += n == 1 && !caps.deleteChar1.empty() ? caps.deleteChar1 : steps(caps.deleteChar1, caps.deleteChars, n);
        for (int c = first; c < Columns; ++c) shown(r, c) = c + n < Columns ? shown(r, c + n) : fill;
    } else {
        out += n == 1 && !caps.insertChar1.empty() ? caps.insertChar1 : steps(caps.insertChar1, caps.insertChars, n);
        for (int c = Columns - 1; c >= first; --c) shown(r, c) = c - n >= first ? shown(r, c - n) : UnknownCell;
    }
}

// About the bytes row r costs when the terminal shows the cells from: one
// a changed cell, and blanks that end the row at most an erase.
int Composer::rowCost(int r, const uint32_t* from) const {
    int end = Columns;
    while (end > 0 && blankLooking(want(r, end - 1))) --end;
    int cost = 0, trailing = 0;
    for (int c = 0; c < Columns; ++c) {
        if (from[c] == want(r, c)) continue;
        if (c < end) ++cost;
        else ++trailing;
    }
    return cost + std::min(trailing, 3);
}

// The terms are independent of one another, so the compiler runs them
// side by side.
uint64_t rowHash(const uint32_t* cells) {
    uint64_t h = 0;
    for (int c = 0; c < Columns; ++c) {
        uint64_t x = (uint64_t(cells[c]) << 8 | uint64_t(c)) * 0x9E3779B97F4A7C15ull;
        x ^= x >> 31;
        h += x * 0xBF58476D1CE4E5B9ull;
    }
    return h;
}

// Rows [top, bottom] that move by shift (new row r is old row r + shift).
struct RowShift {
    int shift = 0;
    int top = 0, bottom = -1;
};

// The shift that brings the most changed rows back to what they were, and
// the region it needs.
RowShift bestRowShift(const std::vector<uint64_t>& wanted, const std::vector<uint64_t>& old, bool up, bool down) {
    const int rows = int(wanted.size());
    auto moves = [&](int r, int k) {
        return wanted[size_t(r)] == old[size_t(r + k)] && wanted[size_t(r)] != old[size_t(r)];
    };
    RowShift best;
    int bestRows = 0;
    for (int k = -(rows - 1); k < rows; ++k) {
        if (k == 0 || (k > 0 && !up) || (k < 0 && !down)) continue;
        int moved = 0, first = -1, last = -1;
        for (int r = std::max(0, -k); r < std::min(rows, rows - k); ++r) {
            if (!moves(r, k)) continue;
            ++moved;
            if (first < 0) first = r;
            last = r;
        }
        if (moved > bestRows) {
            bestRows = moved;
            best = RowShift{k, k > 0 ? first : first + k, k > 0 ? last + k : last};
        }
    }
    return best;
}

// Rows that moved up or down as a block (the window scrolled) are moved by
// the terminal inside a scrolling region, and only what then still differs
// is written.
// The blank a shift or a scroll brings in, for a row that wants cell there.
// Where the terminal erases with the background set, the pen is set first so
// that the blank is the one wanted. Elsewhere only a default background
// gives the terminal's own blank for sure; with another the blank is
// unknown and written again.
uint32_t Composer::prepareFill(uint32_t cell) {
    if (caps.backColourErase && lastColumnIsMargin() && blankLooking(cell) && penOf(cell).flags == 0) {
        setPen(penOf(cell));
        return cell;
    }
    keepColumnsBeyondBlank();
    return state.penKnown && state.pen.background < 0 ? defaultBlank : UnknownCell;
}

void Composer::shiftRows() {
    const int rows = frame.rows;
    if (caps.scrollRegion.empty() || rows < 3) return;
    // Moving rows pays only where several changed.
    int changedRows = 0;
    for (int r = 0; r < rows && changedRows < 3; ++r)
        if (!rowShown(r)) ++changedRows;
    if (changedRows < 3) return;
    std::vector<uint64_t> newHash, oldHash;
    for (int r = 0; r < rows; ++r) {
        newHash.push_back(rowHash(wantRow(r)));
        oldHash.push_back(rowHash(&state.shown[size_t(r * Columns)]));
    }
    const RowShift move = bestRowShift(newHash, oldHash, !caps.scrollForward.empty(), !caps.scrollReverse.empty());
    if (move.shift == 0) return;
    const int k = move.shift, n = std::abs(k);
    const uint32_t wantedFill = want(k > 0 ? move.bottom : move.top, Columns - 1);
    const bool fillWanted =
        caps.backColourErase && lastColumnIsMargin() && blankLooking(wantedFill) && penOf(wantedFill).flags == 0;
    // What the move saves: the cells that differ now and would not after it.
    const std::vector<uint32_t> newRow(Columns, fillWanted ? wantedFill : defaultBlank);
    long before = 0, after = 0;
    for (int r = move.top; r <= move.bottom; ++r) {
        before += rowCost(r, &state.shown[size_t(r * Columns)]);
        const bool inside = r + k >= move.top && r + k <= move.bottom;
        after += rowCost(r, inside ? &state.shown[size_t((r + k) * Columns)] : newRow.data());
    }
    const std::string region = expand(caps.scrollRegion, move.top, move.bottom);
    const std::string scroll = k > 0 ? repeatedOrCounted(caps.scrollForward, caps.scrollForwardCount, n)
                                     : repeatedOrCounted(caps.scrollReverse, caps.scrollReverseCount, n);
    if (before - after <= long(2 * region.size() + 8 + scroll.size())) return;
    const uint32_t fill = prepareFill(wantedFill);
    out += region;
    state.cursorRow = state.cursorColumn = -1;
    goTo(k > 0 ? move.bottom : move.top, 0, nullptr);
    out += scroll;
    out += expand(caps.scrollRegion, 0, frame.terminalHeight - 1);
    state.cursorRow = state.cursorColumn = -1;
    const std::vector<uint32_t> old(state.shown.begin() + move.top * Columns,
                                    state.shown.begin() + (move.bottom + 1) * Columns);
    for (int r = move.top; r <= move.bottom; ++r) {
        const int from = r + k - move.top;
        const bool inside = r + k >= move.top && r + k <= move.bottom;
        for (int c = 0; c < Columns; ++c) shown(r, c) = inside ? old[size_t(from * Columns + c)] : fill;
    }
}

bool Composer::rowShown(int r) const {
    return std::equal(wantRow(r), wantRow(r) + Columns, &state.shown[size_t(r * Columns)]);
}

void Composer::composeRow(int r) {
    if (rowShown(r)) return;
    shiftColumns(r);
    int last = Columns - 1;
    while (last >= 0 && shown(r, last) == want(r, last)) --last;
    int c = 0;
    while (c <= last && shown(r, c) == want(r, c)) ++c;
    while (c <= last) {
        if (eraseRest(r, c)) return;
        goTo(r, c, &penOf(want(r, c)));
        c = putRun(r, c, last);
        while (c <= last && shown(r, c) == want(r, c)) ++c;
    }
}

// Everything from a cleared screen (first update, new mode, size).
void Composer::repaintFromBlank() {
    setPen(Pen{});
    out += caps.clearScreen.empty() ? expand(caps.cursorAddress, 0, 0) : caps.clearScreen;
    state.shown.assign(size_t(MaxScreenRows * Columns), defaultBlank);
    state.cursorRow = state.cursorColumn = 0;
    if (caps.clearScreen.empty()) state.shown.assign(state.shown.size(), UnknownCell);
}

// Where the cursor stands is wanted again (a cell to write there, or the
// cursor itself) after work on other rows: coming back costs two bytes,
// and the attributes come back with it.
void Composer::saveCursorIfComingBack() {
    const int r0 = state.cursorRow, c0 = state.cursorColumn;
    if (!decSave || r0 < 0 || c0 < 0 || r0 >= frame.rows) return;
    const bool cursorBack = frame.cursorVisible && frame.cursorRow == r0 && frame.cursorColumn == c0;
    if (!cursorBack && shown(r0, c0) == want(r0, c0)) return;
    bool elsewhere = false;
    for (int r = 0; r < frame.rows && !elsewhere; ++r) elsewhere = r != r0 && !rowShown(r);
    if (!elsewhere) return;
    out += caps.saveCursor;
    saved = SavedCursor{true, r0, c0, state.pen, state.penKnown};
}

void Composer::placeCursor() {
    if (!frame.cursorVisible || frame.cursorRow >= frame.rows || frame.cursorColumn >= Columns) {
        if (state.cursorVisible != 0) out += caps.cursorInvisible;
        state.cursorVisible = 0;
        return;
    }
    goTo(frame.cursorRow, frame.cursorColumn, nullptr);
    if (state.cursorVisible != 1) out += caps.cursorNormal;
    state.cursorVisible = 1;
}

}  // namespace

void forgetShownScreen(ComposerState& state) {
    state.expanded.clear();  // the description may be another one now
    state.penChanges.clear();
    state.valid = false;
    state.cursorRow = state.cursorColumn = -1;
    state.penKnown = false;
    state.cursorVisible = -1;
}

std::string composeScreen(ComposerState& state, const ScreenCapabilities& caps, const ScreenFrame& frame) {
    composing = &state;
    struct Done {
        ~Done() { composing = nullptr; }
    } done;
    Composer x{state, caps, frame, {}, {}, {}, UnknownCell, {}, false, state.wanted};
    x.setUp();
    const bool sameKind =
        state.rows == frame.rows && state.colourLevel == frame.colourLevel && state.monochrome == frame.monochrome;
    const bool repaint = !state.valid || !sameKind || state.shown.size() != size_t(MaxScreenRows * Columns);
    if (repaint) x.repaintFromBlank();
    state.valid = true;
    state.rows = frame.rows;
    state.colourLevel = frame.colourLevel;
    state.monochrome = frame.monochrome;
    if (!frame.cursorVisible && state.cursorVisible != 0) {
        x.out += caps.cursorInvisible;
        state.cursorVisible = 0;
    }
    if (!repaint) x.shiftRows();
    x.saveCursorIfComingBack();
    for (int r = 0; r < frame.rows; ++r) x.composeRow(r);
    x.placeCursor();
    return std::move(x.out);
}

namespace {

std::string capabilityString(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return s && s != reinterpret_cast<const char*>(-1) ? std::string(s) : std::string();
}

bool capabilityFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace

ScreenCapabilities readScreenCapabilities() {
    ScreenCapabilities c;
    c.clearScreen = capabilityString("clear");
    c.clearToEnd = capabilityString("el");
    c.cursorAddress = capabilityString("cup");
    c.columnAddress = capabilityString("hpa");
    c.rowAddress = capabilityString("vpa");
    c.carriageReturn = capabilityString("cr");
    c.up1 = capabilityString("cuu1");
    c.down1 = capabilityString("cud1");
    c.left1 = capabilityString("cub1");
    c.right1 = capabilityString("cuf1");
    c.up = capabilityString("cuu");
    c.down = capabilityString("cud");
    c.left = capabilityString("cub");
    c.right = capabilityString("cuf");
    c.repeatChar = capabilityString("rep");
    c.deleteChar1 = capabilityString("dch1");
    c.deleteChars = capabilityString("dch");
    c.insertChar1 = capabilityString("ich1");
    c.insertChars = capabilityString("ich");
    c.scrollRegion = capabilityString("csr");
    c.scrollForward = capabilityString("ind");
    c.scrollReverse = capabilityString("ri");
    c.scrollForwardCount = capabilityString("indn");
    c.scrollReverseCount = capabilityString("rin");
    c.saveCursor = capabilityString("sc");
    c.restoreCursor = capabilityString("rc");
    c.resetAttributes = capabilityString("sgr0");
    c.bold = capabilityString("bold");
    c.underline = capabilityString("smul");
    c.reverse = capabilityString("rev");
    c.blink = capabilityString("blink");
    c.foreground = capabilityString("setaf");
    c.background = capabilityString("setab");
    c.defaultColours = capabilityString("op");
    c.cursorInvisible = capabilityString("civis");
    c.cursorNormal = capabilityString("cnorm");
    c.enterScreen = capabilityString("smcup");
    c.exitScreen = capabilityString("rmcup");
    c.autoMargin = capabilityFlag("am");
    c.newlineGlitch = capabilityFlag("xenl");
    c.backColourErase = capabilityFlag("bce");
    return c;
}

}  // namespace meridox
