// The composed terminal output, played on a small model of a terminal: after
// every update the model must show exactly the frame, whatever the
// terminal's description offers, and what was sent must stay small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/cellStyle.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/terminal/screenComposer.h"

using namespace meridox;

namespace {

// What a cell of a real terminal holds.
struct ModelCell {
    char32_t ch = U' ';
    Pen pen;
    bool operator==(const ModelCell&) const = default;
};

// Enough of an ECMA-48 terminal for what the composer sends: cursor
// addressing and relative moves, SGR, erasing, inserting and deleting
// characters, repeating, a scrolling region, index, reverse index, saved
// cursor, autowrap with the pending state at the right margin.
struct ModelTerminal {
    int width, height;
    std::vector<ModelCell> cells;
    int row = 0, col = 0;
    bool pendingWrap = false;
    Pen pen;
    int top = 0, bottom = 0;
    int savedRow = 0, savedCol = 0;
    Pen savedPen;
    std::string faults;

    bool xenl = true;  // at the right margin the wrap waits for the next character

    ModelTerminal(int w, int h, const ScreenCapabilities& caps)
        : width(w), height(h), cells(size_t(w * h)), xenl(caps.newlineGlitch) {
        bottom = h - 1;
    }
    ModelCell& at(int r, int c) { return cells[size_t(r * width + c)]; }
    // Erased and shifted-in cells take the background set, as tmux does
    // whatever its terminal description says.
    ModelCell blank() const {
        ModelCell b;
        b.pen.background = pen.background;
        return b;
    }
    void scrollUp(int from, int to) {
        for (int r = from; r < to; ++r)
            for (int c = 0; c < width; ++c) at(r, c) = at(r + 1, c);
        for (int c = 0; c < width; ++c) at(to, c) = blank();
    }
    void scrollDown(int from, int to) {
        for (int r = to; r > from; --r)
            for (int c = 0; c < width; ++c) at(r, c) = at(r - 1, c);
        for (int c = 0; c < width; ++c) at(from, c) = blank();
    }
    void lineFeed() {
        pendingWrap = false;
        if (row == bottom) scrollUp(top, bottom);
        else if (row < height - 1) ++row;
    }
    void put(char32_t ch) {
        if (pendingWrap) {
            col = 0;
            lineFeed();
        }
        at(row, col) = ModelCell{ch, pen};
        if (col < width - 1) {
            ++col;
        } else if (xenl) {
            pendingWrap = true;
        } else {
            col = 0;
            lineFeed();
        }
    }
    void sgr(const std::vector<int>& ps) {
        for (size_t i = 0; i < std::max<size_t>(ps.size(), 1); ++i) {
            const int p = i < ps.size() ? ps[i] : 0;
            if (p == 0) pen = Pen{};
            else if (p == 1) pen.flags |= PenBold;
            else if (p == 4) pen.flags |= PenUnderline;
            else if (p == 5) pen.flags |= PenBlink;
            else if (p == 7) pen.flags |= PenReverse;
            else if (p >= 30 && p <= 37) pen.foreground = int8_t(p - 30);
            else if (p == 39) pen.foreground = -1;
            else if (p >= 40 && p <= 47) pen.background = int8_t(p - 40);
            else if (p == 49) pen.background = -1;
            else if (p >= 90 && p <= 97) pen.foreground = int8_t(p - 90 + 8);
            else if (p >= 100 && p <= 107) pen.background = int8_t(p - 100 + 8);
            else faults += "SGR " + std::to_string(p) + "; ";
        }
    }
    void csi(const std::string& params, char final) {
        if (!params.empty() && params[0] == '?') return;  // modes (cursor visibility)
        std::vector<int> ps;
        size_t i = 0;
        while (i < params.size()) {
            size_t j = params.find(';', i);
            if (j == std::string::npos) j = params.size();
            ps.push_back(j > i ? std::stoi(params.substr(i, j - i)) : 0);
            i = j + 1;
        }
        auto p = [&](size_t k, int d) { return k < ps.size() && ps[k] ? ps[k] : d; };
        if (final != 'm') pendingWrap = false;
        switch (final) {
        case 'H':
            row = std::min(p(0, 1) - 1, height - 1);
            col = std::min(p(1, 1) - 1, width - 1);
            break;
        case 'G': col = std::min(p(0, 1) - 1, width - 1); break;
        case 'd': row = std::min(p(0, 1) - 1, height - 1); break;
        case 'A': row = std::max(row - p(0, 1), 0); break;
        case 'B': row = std::min(row + p(0, 1), height - 1); break;
        case 'C': col = std::min(col + p(0, 1), width - 1); break;
        case 'D': col = std::max(col - p(0, 1), 0); break;
        case 'm': sgr(ps); break;
        case 'K':
            for (int c = col; c < width; ++c) at(row, c) = blank();
            break;
        case 'J':
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) at(r, c) = blank();
            break;
        case 'P': {
            const int n = std::min(p(0, 1), width - col);
            for (int c = col; c < width; ++c) at(row, c) = c + n < width ? at(row, c + n) : blank();
            break;
        }
        case '@': {
            const int n = std::min(p(0, 1), width - col);
            for (int c = width - 1; c >= col; --c) at(row, c) = c - n >= col ? at(row, c - n) : blank();
            break;
        }
        case 'b': {
            const char32_t last = col > 0 ? at(row, col - 1).ch : U' ';
            for (int k = 0; k < p(0, 1); ++k) put(last);
            break;
        }
        case 'r':
            top = p(0, 1) - 1;
            bottom = p(1, height) - 1;
            row = col = 0;
            break;
        case 'S':
            for (int k = 0; k < p(0, 1); ++k) scrollUp(top, bottom);
            break;
        case 'T':
            for (int k = 0; k < p(0, 1); ++k) scrollDown(top, bottom);
            break;
        default: faults += std::string("CSI ") + final + "; ";
        }
    }
    void play(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            const auto b = uint8_t(bytes[i]);
            if (b == 0x1B) {
                const char next = i + 1 < bytes.size() ? bytes[i + 1] : char(0);
                if (next == '[') {
                    size_t j = i + 2;
                    while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
                    csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
                    i = j + 1;
                } else if (next == '(') {
                    i += 3;
                } else {
                    if (next == '7') {
                        savedRow = row;
                        savedCol = col;
                        savedPen = pen;
                    } else if (next == '8') {
                        row = savedRow;
                        col = savedCol;
                        pen = savedPen;
                        pendingWrap = false;
                    } else if (next == 'M') {
                        pendingWrap = false;
                        if (row == top) scrollDown(top, bottom);
                        else if (row > 0) --row;
                    } else faults += std::string("ESC ") + next + "; ";
                    i += 2;
                }
            } else if (b == '\r') {
                col = 0;
                pendingWrap = false;
                ++i;
            } else if (b == '\n') {
                lineFeed();
                ++i;
            } else if (b == 0x08) {
                if (col > 0) --col;
                pendingWrap = false;
                ++i;
            } else if (b == 0x0F) {
                ++i;
            } else {
                size_t at = i;
                const long c = decodeUtf8(bytes, at);
                put(char32_t(c));
                i = at;
            }
        }
    }
};

// Cursor addressing and attributes, nothing more.
ScreenCapabilities bare() {
    ScreenCapabilities c;
    c.cursorAddress = "\033[%i%p1%d;%p2%dH";
    c.resetAttributes = "\033[m";
    c.foreground = "\033[3%p1%dm";
    c.background = "\033[4%p1%dm";
    c.bold = "\033[1m";
    c.underline = "\033[4m";
    c.reverse = "\033[7m";
    c.blink = "\033[5m";
    c.autoMargin = true;
    return c;
}

ScreenCapabilities xtermLike() {
    ScreenCapabilities c = bare();
    c.clearScreen = "\033[H\033[2J";
    c.clearToEnd = "\033[K";
    c.columnAddress = "\033[%i%p1%dG";
    c.rowAddress = "\033[%i%p1%dd";
    c.carriageReturn = "\r";
    c.up1 = "\033[A";
    c.down1 = "\n";
    c.left1 = "\b";
    c.right1 = "\033[C";
    c.up = "\033[%p1%dA";
    c.down = "\033[%p1%dB";
    c.left = "\033[%p1%dD";
    c.right = "\033[%p1%dC";
    c.repeatChar = "%p1%c\033[%p2%{1}%-%db";
    c.deleteChar1 = "\033[P";
    c.deleteChars = "\033[%p1%dP";
    c.insertChars = "\033[%p1%d@";
    c.scrollRegion = "\033[%i%p1%d;%p2%dr";
    c.scrollForward = "\n";
    c.scrollReverse = "\033M";
    c.scrollForwardCount = "\033[%p1%dS";
    c.scrollReverseCount = "\033[%p1%dT";
    c.saveCursor = "\0337";
    c.restoreCursor = "\0338";
    c.resetAttributes = "\033(B\033[m";
    c.foreground = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c.background = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    c.defaultColours = "\033[39;49m";
    c.cursorInvisible = "\033[?25l";
    c.cursorNormal = "\033[?12l\033[?25h";
    c.newlineGlitch = c.backColourErase = true;
    return c;
}

// The screen entry of tmux: no erasing with colours, no repeating, and a
// reverse index for the cursor's step up.
ScreenCapabilities screenLike() {
    ScreenCapabilities c = xtermLike();
    c.repeatChar.clear();
    c.up1 = "\033M";
    c.resetAttributes = "\033[m\017";
    c.foreground = "\033[3%p1%dm";
    c.background = "\033[4%p1%dm";
    c.backColourErase = false;
    return c;
}

constexpr int Rows = 25;
using Frame = std::vector<uint8_t>;  // character, attribute pairs

void put(Frame& f, int row, int col, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + int(i) < ScreenColumns; ++i) {
        f[size_t((row * ScreenColumns + col + int(i)) * 2)] = uint8_t(text[i]);
        f[size_t((row * ScreenColumns + col + int(i)) * 2 + 1)] = attr;
    }
}

// A screen like the editor's: a message line, a status line, text rows of
// a file seen from column `left`, a second window's status line.
Frame editorScreen(int firstLine, int left, uint8_t textAttr) {
    Frame f(size_t(Rows * ScreenColumns * 2), 0);
    for (int r = 0; r < Rows; ++r) put(f, r, 0, std::string(ScreenColumns, ' '), textAttr);
    put(f, 1, 0, "notiz.txt          Zl " + std::to_string(firstLine) + "   Sp 1   Einf" + std::string(40, ' '), 0x70);
    for (int r = 2; r < Rows; ++r) {
        const int n = firstLine + r - 2;
        std::string line = "Zeile " + std::to_string(n) + ": ";
        for (int k = 0; int(line.size()) < 60 + n % 37; ++k) line += char('a' + (n * 7 + k * 3) % 26);
        line += "\xB3\xDB";  // a box edge and a block, beyond ASCII
        if (int(line.size()) > left) put(f, r, 0, std::string_view(line).substr(size_t(left)), textAttr);
    }
    return f;
}

struct Case {
    const char* name;
    ScreenCapabilities caps;
    int colourLevel;
    bool monochrome;
    int width;
};

std::string visible(const std::string& bytes) {
    std::string v;
    for (char ch : bytes) {
        if (ch == '\033') v += "\\e";
        else if (uint8_t(ch) < 0x20) v += "^" + std::string(1, char(ch + 0x40));
        else v += ch;
    }
    return v;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the model must show for a frame (characters: what each cell shows,
// or empty for the code page 437 character of its byte).
ModelCell expected(const Frame& f, const std::vector<char32_t>& characters, int r, int c, const Case& k) {
    const size_t at = size_t(r * ScreenColumns + c);
    const uint8_t ch = f[at * 2], attr = f[at * 2 + 1];
    const CellStyle s = styleOfAttribute(attr, k.colourLevel, k.monochrome);
    ModelCell cell;
    cell.ch = s.invisible ? U' ' : characters.empty() ? cp437ToUnicode[ch] : characters[at];
    cell.pen.flags = uint8_t((s.bold ? PenBold : 0) | (s.underline ? PenUnderline : 0) | (s.reverse ? PenReverse : 0) |
                             (s.blink ? PenBlink : 0));
    const bool defaultPair = k.colourLevel < 16 && (attr & 0x77) == 0x07;
    if (s.foreground >= 0 && !defaultPair) {
        cell.pen.foreground = int8_t(s.foreground);
        cell.pen.background = int8_t(s.background);
    }
    return cell;
}

// Blank cells of any pen look alike but for their background.
bool looksSame(const ModelCell& shown, const ModelCell& wanted) {
    if (shown == wanted) return true;
    return shown.ch == U' ' && wanted.ch == U' ' && wanted.pen.flags == 0 && shown.pen.flags == 0 &&
           shown.pen.background == wanted.pen.background;
}

class Composer : public ::testing::TestWithParam<Case> {
  protected:
    ComposerState state;
    ModelTerminal term{GetParam().width, Rows, GetParam().caps};
    size_t lastBytes = 0;
    std::string lastOut;
    std::vector<char32_t> characters;  // what the cells show, when not their code page 437 characters

    void show(const Frame& f, int cursorRow, int cursorCol) {
        const Case& k = GetParam();
        ScreenFrame frame;
        frame.cells = f.data();
        frame.characters = characters.empty() ? nullptr : characters.data();
        frame.rows = Rows;
        frame.colourLevel = k.colourLevel;
        frame.monochrome = k.monochrome;
        frame.terminalWidth = k.width;
        frame.terminalHeight = Rows;
        frame.cursorRow = cursorRow;
        frame.cursorColumn = cursorCol;
        const std::string out = composeScreen(state, k.caps, frame);
        lastBytes = out.size();
        lastOut = visible(out);
        term.play(out);
        ASSERT_EQ(term.faults, "");
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < k.width; ++c) {
                // Writing the last cell would scroll a terminal that wraps
                // at once: that cell is left as it is.
                if (!k.caps.newlineGlitch && r == Rows - 1 && c == k.width - 1) continue;
                const ModelCell want = c < ScreenColumns ? expected(f, characters, r, c, k) : ModelCell{};
                ASSERT_TRUE(looksSame(term.at(r, c), want))
                    << "row " << r << " column " << c << ": U+" << std::hex << uint32_t(term.at(r, c).ch) << " fg "
                    << int(term.at(r, c).pen.foreground) << " bg " << int(term.at(r, c).pen.background) << ", wanted U+"
                    << uint32_t(want.ch) << " fg " << int(want.pen.foreground) << " bg " << int(want.pen.background);
            }
        }
        ASSERT_EQ(term.row, cursorRow) << visible(out);
        ASSERT_EQ(term.col, cursorCol) << visible(out);
    }
};

TEST_P(Composer, EveryUpdateLeavesTheTerminalShowingTheFrame) {
    const uint8_t text = GetParam().monochrome ? 0x07 : 0x1E;
    Frame f = editorScreen(1, 0, text);
    show(f, 2, 0);

    // Typing at a line end: the cell, the column in the status line, the cursor.
    for (int k = 0; k < 9; ++k) {
        put(f, 3, 70 + k, "x", text);
        put(f, 1, 34, std::to_string(71 + k) + " ", 0x70);
        show(f, 3, 71 + k);
    }
    // Page down and back, one line up and down: rows move as blocks.
    for (int first : {23, 45, 46, 45, 23, 1}) {
        f = editorScreen(first, 0, text);
        show(f, 10, 0);
    }
    // Past column 80 the window moves sideways by one column, then by more.
    for (int left : {1, 2, 3, 7, 6, 2, 0, 12}) {
        f = editorScreen(1, left, text);
        show(f, 12, 79);
    }
    // A framed box with colours, blinking and hidden cells, then gone again.
    const Frame under = f;
    for (int r = 6; r < 12; ++r)
        put(f, r, 18, r == 6 || r == 11 ? std::string(44, '\xCD') : "\xBA" + std::string(42, ' ') + "\xBA", 0x4F);
    put(f, 8, 22, "Datei speichern?", 0xCE);
    put(f, 9, 22, "geheim", 0x00);
    show(f, 9, 40);
    show(under, 12, 79);

    // Random changes of characters and attributes everywhere, the last
    // cell included.
    std::mt19937 random(20);
    for (int round = 0; round < 40; ++round) {
        for (int n = 0; n < 30; ++n) {
            const int cell = int(random() % (Rows * ScreenColumns));
            f[size_t(cell * 2)] = uint8_t(random() % 256);
            if (random() % 4 == 0) f[size_t(cell * 2 + 1)] = uint8_t(random() % 256);
        }
        show(f, int(random() % Rows), int(random() % ScreenColumns));
    }
}

TEST_P(Composer, SmallChangesCostFewBytes) {
    const uint8_t text = GetParam().monochrome ? 0x07 : 0x1E;
    Frame f = editorScreen(1, 0, text);
    show(f, 3, 20);
    // One typed character and the column it moves the status line to.
    put(f, 3, 20, "x", text);
    put(f, 1, 34, "2", 0x70);
    show(f, 3, 21);
    // Where the terminal can save the cursor with its attributes.
    if (GetParam().caps.saveCursor == "\0337") {
        EXPECT_LE(lastBytes, 30u) << lastOut;
    }
    // Nothing changed: nothing sent.
    show(f, 3, 21);
    EXPECT_EQ(lastBytes, 0u);
    // The cursor alone.
    show(f, 3, 22);
    EXPECT_LE(lastBytes, 8u);
}

// A text with a table of its own shows characters code page 437 lacks: a
// cell whose character changes while its byte stays is written again.
TEST_P(Composer, CellsShowTheCharactersOfTheirText) {
    const uint8_t text = GetParam().monochrome ? 0x07 : 0x1E;
    const Frame f = editorScreen(1, 0, text);
    characters.assign(size_t(Rows * ScreenColumns), U' ');
    for (size_t at = 0; at < characters.size(); ++at) characters[at] = cp437ToUnicode[f[at * 2]];
    for (char32_t c : {U'\u20AC', U'\u0153', U'\u20AC'}) {
        characters[size_t(5 * ScreenColumns + 3)] = c;
        characters[size_t(5 * ScreenColumns + 4)] = U'\u2026';
        show(f, 5, 5);
    }
}

const Case cases[] = {
    {"xterm256", xtermLike(), 16, false, 80},
    {"xterm256Wide", xtermLike(), 16, false, 100},
    {"xterm8", xtermLike(), 8, false, 80},
    {"screen8", screenLike(), 8, false, 80},
    {"screen8Wide", screenLike(), 8, false, 90},
    {"screenMonochrome", screenLike(), 0, true, 80},
    {"bare", bare(), 8, false, 80},
};

INSTANTIATE_TEST_SUITE_P(Terminals, Composer, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
