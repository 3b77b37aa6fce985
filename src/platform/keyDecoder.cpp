#include "platform/keyDecoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"
#include "platform/hostNames.h"
#include "platform/keyCodes.h"

namespace meridox {

namespace {

// clang-format off
enum Named : int {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, Keypad5, KeypadMinus, KeypadPlus,
    Tab, Enter, Backspace, Esc, NamedCount
};
// clang-format on

// The key bytes of a key with a modifier: one byte, or KeyExtended and a
// scan code; none when the PC has no code for the combination.
struct KeyBytes {
    uint8_t bytes[2] = {};
    uint8_t length = 0;
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes), length}; }
};
constexpr KeyBytes ext(uint8_t scanCode) { return {{KeyExtended, scanCode}, 2}; }
constexpr KeyBytes plain(uint8_t key) { return {{key, 0}, 1}; }
constexpr KeyBytes none{};

// The codes of a named key: plain, with Shift, with Ctrl, with Alt.
using KeyForms = std::array<KeyBytes, 4>;
// F1 .. F10: each form's codes follow in order from F1's.
constexpr KeyForms functionKey(int n) {
    const int k = n - 1;
    return {ext(uint8_t(ScanF1 + k)), ext(uint8_t(ScanShiftF1 + k)), ext(uint8_t(ScanCtrlF1 + k)),
            ext(uint8_t(ScanAltF1 + k))};
}

// clang-format off
constexpr std::array<KeyForms, NamedCount> keyTable = {{
    functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5),
    functionKey(6), functionKey(7), functionKey(8), functionKey(9), functionKey(10),
    {ext(ScanF11), ext(ScanShiftF11), ext(ScanCtrlF11), ext(ScanAltF11)},
    {ext(ScanF12), ext(ScanShiftF12), ext(ScanCtrlF12), ext(ScanAltF12)},
    {ext(ScanHome), none, ext(ScanCtrlHome), ext(ScanAltHome)},
    {ext(ScanUp), none, ext(ScanCtrlUp), ext(ScanAltUp)},
    {ext(ScanPgUp), none, ext(ScanCtrlPgUp), ext(ScanAltPgUp)},
    {ext(ScanLeft), none, ext(ScanCtrlLeft), ext(ScanAltLeft)},
    {ext(ScanRight), none, ext(ScanCtrlRight), ext(ScanAltRight)},
    {ext(ScanEnd), none, ext(ScanCtrlEnd), ext(ScanAltEnd)},
    {ext(ScanDown), none, ext(ScanCtrlDown), ext(ScanAltDown)},
    {ext(ScanPgDn), none, ext(ScanCtrlPgDn), ext(ScanAltPgDn)},
    {ext(ScanIns), none, ext(ScanCtrlIns), ext(ScanAltIns)},
    {ext(ScanDel), none, ext(ScanCtrlDel), ext(ScanAltDel)},
    {ext(ScanKeypad5), none, ext(ScanCtrlKeypad5), ext(ScanAltKeypad5)},
    {plain('-'), none, ext(ScanCtrlKeypadMinus), ext(ScanAltKeypadMinus)},
    {plain('+'), none, ext(ScanCtrlKeypadPlus), ext(ScanAltKeypadPlus)},
    {plain(KeyTab), ext(ScanShiftTab), ext(ScanCtrlTab), ext(ScanAltTab)},
    {plain(KeyEnter), none, plain(KeyCtrlJ), ext(ScanAltEnter)},
    {plain(KeyBackspace), none, plain(KeyCtrlBackspace), ext(ScanAltBackspace)},
    {plain(KeyEsc), none, none, ext(ScanAltEsc)},
}};
// clang-format on

constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4, ModMeta = 8;

// The PC gives Alt before Ctrl before Shift; a variant without a code of
// its own is the plain key.
std::string_view codeOf(int key, int mods) {
    const KeyForms& codes = keyTable[size_t(key)];
    std::string_view chosen;
    if (mods & (ModAlt | ModMeta)) chosen = codes[3].view();
    else if (mods & ModCtrl) chosen = codes[2].view();
    else if (mods & ModShift) chosen = codes[1].view();
    return chosen.empty() ? codes[0].view() : chosen;
}

// The Alt form of each letter, a..z.
constexpr uint8_t letterScan[26] = {ScanAltA, ScanAltB, ScanAltC, ScanAltD, ScanAltE, ScanAltF, ScanAltG,
                                    ScanAltH, ScanAltI, ScanAltJ, ScanAltK, ScanAltL, ScanAltM, ScanAltN,
                                    ScanAltO, ScanAltP, ScanAltQ, ScanAltR, ScanAltS, ScanAltT, ScanAltU,
                                    ScanAltV, ScanAltW, ScanAltX, ScanAltY, ScanAltZ};

// Ctrl-Space, Ctrl-@ and Ctrl-2: the PC's extended code, not a NUL key.
constexpr KeyBytes CtrlAtKey = ext(ScanCtrlAt);

// Ctrl with a digit or symbol key, as keyboards with codes of their own for
// them give it (Ctrl-2, Ctrl-6 and Ctrl-- are the control codes).
uint8_t ctrlScanOf(char c) {
    static constexpr std::string_view symbols = "='`,/01;345.789";
    static constexpr uint8_t scans[] = {ScanCtrlEquals, ScanCtrlQuote,  ScanCtrlBackquote, ScanCtrlComma, ScanCtrlSlash,
                                        ScanCtrl0,      ScanCtrl1,      ScanCtrlSemicolon, ScanCtrl3,     ScanCtrl4,
                                        ScanCtrl5,      ScanCtrlPeriod, ScanCtrl7,         ScanCtrl8,     ScanCtrl9};
    const size_t at = symbols.find(c);
    return at == std::string_view::npos ? 0 : scans[at];
}

// A shifted symbol of the US layout -> the key it is on.
char unshifted(char c) {
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    static constexpr std::string_view base = "1234567890-=[];'`\\,./";
    const size_t at = shifted.find(c);
    return at == std::string_view::npos ? c : base[at];
}

int parseInt(std::string_view s, int fallback) {
    if (s.empty() || s.size() > 6) return fallback;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return fallback;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::string_view> splitParams(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t semi = s.find(';', start);
        out.push_back(s.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return out;
}

int modsOf(std::string_view param) {
    const int m = parseInt(param, 1);
    return m >= 1 ? (m - 1) & 0x0F : 0;
}

struct Decoder {
    DecodedInput& out;
    bool pasteBegins = false;  // ESC[200~ was decoded: what follows is a paste

    void named(int key, int mods) {
        const std::string_view code = codeOf(key, mods);
        if (key == F12 && code == codeOf(F12, 0)) out.scrollLockAt.push_back(out.keys.size());
        out.keys += code;
    }

    void plainByte(uint8_t b) {
        if (b == KeyCtrlBackspace || b == KeyBackspace) out.keys.push_back(char(KeyBackspace));
        else if (b == 0) out.keys += CtrlAtKey.view();
        else out.keys.push_back(char(b));
    }

    // A character with a code page 437 cell from 80h on is that byte, as
    // on a PC; one that code page 437 shows on a control byte comes with a
    // text scan code; any other goes as a character key, for the text's
    // own table to take or refuse.
    void character(long c) {
        if (c < 0x80) {
            plainByte(uint8_t(c));
            return;
        }
        const int b = cp437FormOf(char32_t(c));
        if (b >= 0x80) {
            out.keys.push_back(char(b));
            return;
        }
        if (b > 0 && isControlByte(uint8_t(b))) {
            out.keys += std::string{'\0', char(textScanCodeOf(uint8_t(b)))};
            return;
        }
        out.keys.push_back(char(KeyExtended));
        out.keys.push_back(char(ScanCharacter));
        for (int k = 0; k < CharacterPayloadBytes; ++k) out.keys.push_back(char(characterPayloadByte(char32_t(c), k)));
    }

    // A key code of the extended forms (CSI u, modifyOtherKeys) with its
    // modifiers.
    void keyCode(int code, int mods) {
        switch (code) {
        case 9: named(Tab, mods); return;
        case 13: named(Enter, mods); return;
        case 8:
        case 127: named(Backspace, mods); return;
        case 27: named(Esc, mods); return;
        default: break;
        }
        if (code <= 0 || code > 0x10FFFF) return;
        if (code < 0x80) {
            const auto c = char(code);
            if (mods & (ModAlt | ModMeta)) {
                const std::string alt = altKeyOf(uint8_t(c));
                if (!alt.empty()) {
                    out.keys += alt;
                    return;
                }
            }
            if (mods & ModCtrl) {
                const char lower = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
                if (lower >= 'a' && lower <= 'z') {
                    out.keys.push_back(char(ctrlKey(lower)));
                    return;
                }
                switch (c) {
                case ' ':
                case '@':
                case '2': out.keys += CtrlAtKey.view(); return;
                case '[':
                case '\\':
                case ']':
                case '^':
                case '_': out.keys.push_back(char(ctrlKey(c))); return;
                case '6': out.keys.push_back(char(ctrlKey('^'))); return;
                case '-': out.keys.push_back(char(ctrlKey('_'))); return;
                default: break;
                }
                if (const uint8_t scan = ctrlScanOf(c); scan != 0) {
                    out.keys += ext(scan).view();
                    return;
                }
            }
            if ((mods & ModShift) && c >= 'a' && c <= 'z') {
                out.keys.push_back(char(c - 32));
                return;
            }
            out.keys.push_back(c);
            return;
        }
        character(code);
    }

    // ESC [ params final, already split.
    void csi(std::string_view params, char final) {
        if (!params.empty() && params[0] == '<') {
            if (final != 'M' && final != 'm') return;
            const auto p = splitParams(params.substr(1));
            if (p.size() != 3) return;
            MouseReport r;
            r.buttonCode = parseInt(p[0], -1);
            r.column = parseInt(p[1], -1);
            r.row = parseInt(p[2], -1);
            r.press = final == 'M';
            if (r.buttonCode >= 0 && r.column >= 1 && r.row >= 1) out.mouse.push_back(r);
            return;
        }
        if (!params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';')
            return;  // replies, private forms
        const auto p = splitParams(params);
        switch (final) {
        case 'A': named(Up, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'B': named(Down, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'C': named(Right, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'D': named(Left, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'H': named(Home, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'F': named(End, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'E':
        case 'G': named(Keypad5, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'P': named(F1, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'Q': named(F2, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'R': named(F3, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'S': named(F4, p.size() > 1 ? modsOf(p[1]) : 0); return;
        case 'Z': named(Tab, ModShift | (p.size() > 1 ? modsOf(p[1]) : 0)); return;
        case 'u': keyCode(parseInt(p[0], -1), p.size() > 1 ? modsOf(p[1]) : 0); return;
        case '~': break;
        default: return;
        }
        const int n = parseInt(p[0], -1);
        const int mods = p.size() > 1 ? modsOf(p[1]) : 0;
        switch (n) {
        case 1:
        case 7: named(Home, mods); return;
        case 2: named(Ins, mods); return;
        case 3: named(Del, mods); return;
        case 4:
        case 8: named(End, mods); return;
        case 5: named(PgUp, mods); return;
        case 6: named(PgDn, mods); return;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: named(F1 + n - 11, mods); return;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: named(F6 + n - 17, mods); return;
        case 23: named(F11, mods); return;
        case 24: named(F12, mods); return;
        case 200: pasteBegins = true; return;
        // The Linux console's shifted function keys.
        case 25: named(F3, ModShift); return;
        case 26: named(F4, ModShift); return;
        case 28: named(F5, ModShift); return;
        case 29: named(F6, ModShift); return;
        case 31:
        case 32:
        case 33:
        case 34: named(F7 + n - 31, ModShift); return;
        case 27:
            if (p.size() == 3) keyCode(parseInt(p[2], -1), mods);  // xterm's modifyOtherKeys
            return;
        default: return;
        }
    }

    void ss3(std::string_view params, char final) {
        const int mods = params.empty() ? 0 : modsOf(params);
        switch (final) {
        case 'A': named(Up, mods); return;
        case 'B': named(Down, mods); return;
        case 'C': named(Right, mods); return;
        case 'D': named(Left, mods); return;
        case 'H': named(Home, mods); return;
        case 'F': named(End, mods); return;
        case 'E': named(Keypad5, mods); return;
        case 'P': named(F1, mods); return;
        case 'Q': named(F2, mods); return;
        case 'R': named(F3, mods); return;
        case 'S': named(F4, mods); return;
        case 'M': out.keys.push_back(char(KeyEnter)); return;  // keypad Enter
        case 'I': named(Tab, mods); return;
        case ' ': out.keys.push_back(' '); return;
        default: break;
        }
        // The keypad in application mode: its characters.
        switch (final) {
        case 'p':
        case 'q':
        case 'r':
        case 's':
        case 't':
        case 'u':
        case 'v':
        case 'w':
        case 'x':
        case 'y': out.keys.push_back(char('0' + final - 'p')); return;
        case 'n': out.keys.push_back('.'); return;
        case 'l': out.keys.push_back(','); return;
        case 'o': out.keys.push_back('/'); return;
        case 'j': out.keys.push_back('*'); return;
        case 'm': named(KeypadMinus, mods); return;
        case 'k': named(KeypadPlus, mods); return;
        case 'X': out.keys.push_back('='); return;
        default: return;
        }
    }
};

enum class Step { Done, NeedMore };

bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isParam(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

constexpr size_t MaxSequence = 64;

Step decodeOne(Decoder& d, std::string_view s, size_t& i, bool flush);

// A byte from 80h on begins a UTF-8 character; one cut short waits, a
// malformed one is dropped with a beep.
Step decodeUtf8Character(Decoder& d, std::string_view s, size_t& i, bool flush) {
    const auto b = uint8_t(s[i]);
    size_t j = i;
    const long c = decodeUtf8(s, j);
    if (c >= 0) {
        d.character(c);
        i = j;
        return Step::Done;
    }
    const int need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    size_t have = 1;
    while (i + have < s.size() && have < size_t(need) && (uint8_t(s[i + have]) & 0xC0) == 0x80) ++have;
    if (need && i + have == s.size() && !flush) return Step::NeedMore;
    ++d.out.beeps;
    i += need ? have : 1;
    return Step::Done;
}

// ESC [ [ A .. E: the Linux console's F1 to F5; j is at the second "[".
Step decodeLinuxFunctionKey(Decoder& d, std::string_view s, size_t& i, size_t j, bool flush) {
    if (j + 1 >= s.size()) {
        if (!flush) return Step::NeedMore;
        i = j + 1;
        return Step::Done;
    }
    const char f = s[j + 1];
    if (f >= 'A' && f <= 'E') {
        d.named(F1 + (f - 'A'), 0);
        i = j + 2;
    } else {
        i = j + 1;  // unknown: resynchronise at the byte after ESC [ [
    }
    return Step::Done;
}

// The old mouse report ESC [ M: three raw bytes follow, never keys; j is
// at the "M".
Step decodeOldMouseReport(Decoder& d, std::string_view s, size_t& i, size_t j, bool flush) {
    if (j + 3 >= s.size()) {
        if (!flush) return Step::NeedMore;
        i = s.size();
        return Step::Done;
    }
    MouseReport r;
    const int button = uint8_t(s[j + 1]) - 32;
    r.buttonCode = button;  // 3: a release, of whichever button
    r.press = (button & 3) != 3;
    r.column = uint8_t(s[j + 2]) - 32;
    r.row = uint8_t(s[j + 3]) - 32;
    if (r.buttonCode >= 0 && r.column >= 1 && r.row >= 1) d.out.mouse.push_back(r);
    i = j + 4;
    return Step::Done;
}

// ESC [ or ESC O and what follows: a control sequence, or Alt-[ / Alt-O
// when nothing that could continue one follows.
Step decodeSequence(Decoder& d, std::string_view s, size_t& i, bool flush) {
    const auto introducer = uint8_t(s[i + 1]);
    size_t j = i + 2;
    if (introducer == '[' && j < s.size() && s[j] == '[') return decodeLinuxFunctionKey(d, s, i, j, flush);
    while (j < s.size() && isParam(uint8_t(s[j]))) ++j;
    if (j - i > MaxSequence) {
        // Too long for any key: dropped whole, its final byte too.
        i = (j < s.size() && isFinal(uint8_t(s[j]))) ? j + 1 : j;
        return Step::Done;
    }
    if (j >= s.size() || !isFinal(uint8_t(s[j]))) {
        if (j >= s.size() && !flush) return Step::NeedMore;
        // ESC [ or ESC O alone is Alt-[ / Alt-O; a sequence cut short, or
        // ended by a byte that cannot end it, is dropped up to there.
        if (j == i + 2) d.out.keys += altKeyOf(introducer);
        i = j;
        return Step::Done;
    }
    const std::string_view params = s.substr(i + 2, j - (i + 2));
    if (introducer == '[' && params.empty() && s[j] == 'M') return decodeOldMouseReport(d, s, i, j, flush);
    if (introducer == '[') d.csi(params, s[j]);
    else d.ss3(params, s[j]);
    i = j + 1;
    return Step::Done;
}

// ESC ESC: Alt-Esc, or Alt with the cursor or function key whose sequence
// follows.
Step decodeAltSequence(Decoder& d, std::string_view s, size_t& i, bool flush) {
    if (i + 2 < s.size() && (s[i + 2] == '[' || s[i + 2] == 'O')) {
        DecodedInput inner;
        Decoder innerDecoder{inner};
        size_t k = i + 1;
        const Step st = decodeOne(innerDecoder, s, k, flush);
        if (st == Step::NeedMore) return st;
        // Turn the key into its Alt form where it has one.
        std::string keys = inner.keys;
        for (int key = 0; key < NamedCount; ++key) {
            const KeyForms& codes = keyTable[size_t(key)];
            if (keys == codes[0].view() && codes[3].length > 0) {
                keys = std::string(codes[3].view());
                break;
            }
        }
        d.out.keys += keys;
        d.out.mouse.insert(d.out.mouse.end(), inner.mouse.begin(), inner.mouse.end());
        i = k;
        return Step::Done;
    }
    d.named(Esc, ModAlt);
    i += 2;
    return Step::Done;
}

// Decodes one key at s[i]; advances i past what it used (or past what it
// dropped). NeedMore: the bytes from i are an unfinished sequence.
Step decodeOne(Decoder& d, std::string_view s, size_t& i, bool flush) {
    const auto b = uint8_t(s[i]);
    if (b >= 0x80) return decodeUtf8Character(d, s, i, flush);
    if (b != KeyEsc) {
        d.plainByte(b);
        ++i;
        return Step::Done;
    }
    if (i + 1 >= s.size()) {
        if (!flush) return Step::NeedMore;
        d.named(Esc, 0);
        ++i;
        return Step::Done;
    }
    const auto next = uint8_t(s[i + 1]);
    if (next == '[' || next == 'O') return decodeSequence(d, s, i, flush);
    if (next == KeyEsc) return decodeAltSequence(d, s, i, flush);
    if (next >= 0x80) {
        // Alt with a character that has no Alt code: the character.
        size_t j = i + 1;
        const Step st = decodeOne(d, s, j, flush);
        if (st == Step::NeedMore) return st;
        i = j;
        return Step::Done;
    }
    const std::string alt = altKeyOf(next);
    if (alt.empty()) d.plainByte(next);
    else d.out.keys += alt;
    i += 2;
    return Step::Done;
}

constexpr std::string_view PasteEnd = "\x1B[201~";

void appendPasted(KeyDecoder& decoder, std::string_view bytes, DecodedInput& out) {
    const size_t room = MaxPasteBytes - decoder.pasted.size();
    if (bytes.size() > room && !decoder.pasteCut) {
        decoder.pasteCut = true;
        ++out.beeps;
    }
    decoder.pasted.append(bytes.substr(0, room));
}

// The bytes of a paste from s[i] on, up to its end mark; NeedMore when the
// bytes end in what may be the start of that mark.
Step takePasteBytes(KeyDecoder& decoder, std::string_view s, size_t& i, DecodedInput& out) {
    const size_t end = s.find(PasteEnd, i);
    if (end != std::string_view::npos) {
        appendPasted(decoder, s.substr(i, end - i), out);
        out.pastes.push_back({out.keys.size(), std::move(decoder.pasted)});
        decoder.pasted.clear();
        decoder.pasting = false;
        decoder.pasteCut = false;
        i = end + PasteEnd.size();
        return Step::Done;
    }
    size_t keep = std::min(PasteEnd.size() - 1, s.size() - i);
    while (keep > 0 && s.substr(s.size() - keep) != PasteEnd.substr(0, keep)) --keep;
    appendPasted(decoder, s.substr(i, s.size() - keep - i), out);
    i = s.size() - keep;
    return keep > 0 ? Step::NeedMore : Step::Done;
}

}  // namespace

std::string altKeyOf(uint8_t byte) {
    auto alt = [](uint8_t scan) { return std::string(ext(scan).view()); };
    switch (byte) {
    case KeyTab: return alt(ScanAltTab);
    case KeyEnter: return alt(ScanAltEnter);
    case KeyBackspace:
    case KeyCtrlBackspace: return alt(ScanAltBackspace);
    case KeyEsc: return alt(ScanAltEsc);
    case 0: return std::string(CtrlAtKey.view());
    case ctrlKey('\\'): return alt(ScanAltBackslash);
    case ctrlKey(']'): return alt(ScanAltRightBracket);
    case ctrlKey('^'): return alt(ScanAlt6);
    case ctrlKey('_'): return alt(ScanAltMinus);
    default: break;
    }
    if (byte >= ctrlKey('A') && byte <= ctrlKey('Z')) return alt(letterScan[byte - ctrlKey('A')]);
    if (byte >= 0x80) return {};
    char c = unshifted(char(byte));
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c >= 'a' && c <= 'z') return alt(letterScan[c - 'a']);
    if (c >= '1' && c <= '9') return alt(uint8_t(ScanAlt1 + (c - '1')));
    switch (c) {
    case '0': return alt(ScanAlt0);
    case '-': return alt(ScanAltMinus);
    case '=': return alt(ScanAltEquals);
    case '[': return alt(ScanAltLeftBracket);
    case ']': return alt(ScanAltRightBracket);
    case ';': return alt(ScanAltSemicolon);
    case '\'': return alt(ScanAltQuote);
    case '`': return alt(ScanAltBackquote);
    case '\\': return alt(ScanAltBackslash);
    case ',': return alt(ScanAltComma);
    case '.': return alt(ScanAltPeriod);
    case '/': return alt(ScanAltSlash);
    default: return {};
    }
}

void decodeTerminalInput(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs, int escapeDelay,
                         DecodedInput& out) {
    Decoder d{out};
    if (!decoder.pending.empty() && !decoder.pasting && nowMs - decoder.pendingSince >= escapeDelay) {
        // What waited has waited long enough: it is decoded on its own, so
        // that a late byte is a key of its own (Esc, then x; not Alt-x).
        const std::string waited = std::move(decoder.pending);
        decoder.pending.clear();
        size_t i = 0;
        while (i < waited.size()) decodeOne(d, waited, i, true);
    }
    const size_t oldPending = decoder.pending.size();
    decoder.pending.append(bytes);
    const std::string_view s = decoder.pending;
    size_t i = 0;
    while (i < s.size()) {
        if (decoder.pasting) {
            if (takePasteBytes(decoder, s, i, out) == Step::NeedMore) break;
            continue;
        }
        if (decodeOne(d, s, i, false) == Step::NeedMore) break;
        decoder.pasting = std::exchange(d.pasteBegins, false);
    }
    // A sequence still waiting keeps the time its first byte came.
    if (i > 0 || oldPending == 0) decoder.pendingSince = nowMs;
    decoder.pending.erase(0, i);
}

int decoderTimeout(const KeyDecoder& decoder, int64_t nowMs, int escapeDelay) {
    if (decoder.pending.empty() || decoder.pasting) return -1;
    const int64_t left = decoder.pendingSince + escapeDelay - nowMs;
    return left < 0 ? 0 : int(left);
}

int escapeDelayFromEnvironment() {
    const char* v = std::getenv("MERIDOX_ESCDELAY");
    if (!v || !*v) return DefaultEscapeDelay;
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 5000) return DefaultEscapeDelay;
    return int(ms);
}

}  // namespace meridox
