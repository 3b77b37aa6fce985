/*
 * Feeds terminal bytes to the key decoder and compares the result with the bytes a PC BIOS would
 * give: a character, or 0 and a scan code. Most tests call decodeTerminalInput with a decoder of
 * their own and pass the time as an argument, so delays are tested without waiting. The others
 * type into the headless console and read keys, pastes, beeps, Scroll Lock or mouse state back
 * from there. That console state outlives a test, so those tests call headlessReset before they
 * type.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/keyNames.h"

#include "platform/consoleInput.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/keyDecoder.h"
#include "platform/mouseDriver.h"

using namespace meridox;

namespace {

using namespace std::string_view_literals;

// Everything decoded from one burst of bytes, with the ESC delay run out.
DecodedInput decodeAll(std::string_view bytes) {
    KeyDecoder d;
    DecodedInput out;
    // The bytes arrive at time 1000. The empty read that follows, exactly one delay later, lets an
    // ESC still waiting for company time out. Without it "\x1b" alone would give no key at all.
    decodeTerminalInput(d, bytes, 1000, DefaultEscapeDelay, out);
    decodeTerminalInput(d, {}, 1000 + DefaultEscapeDelay, DefaultEscapeDelay, out);
    EXPECT_TRUE(d.pending.empty());
    return out;
}

// Key bytes include zeros and control bytes, which would be unreadable in a failure message. The
// cast matters where char is signed: 84h would be widened to FFFFFF84 and cut to "FFF" by the
// small buffer.
std::string hex(std::string_view s) {
    std::string out;
    char b[4];
    for (char c : s) {
        snprintf(b, sizeof b, "%02X ", uint8_t(c));
        out += b;
    }
    return out;
}

// The fields are views of literals and own nothing. Entries with a zero byte need the sv suffix,
// since a view made from a plain C string would end at the zero.
struct KeyCase {
    std::string_view name, terminal, bios;
};

// The modifier parameter of a sequence is 1 plus Shift 1, Alt 2 and Ctrl 4. "\x1b[1;5Q" thus has 5
// - 1 = 4, Ctrl, and gives Ctrl-F2. The PC has one code per key and modifier, so combinations must
// fall to one of them: 7 is Ctrl and Alt and counts as Alt, 6 is Ctrl and Shift and counts as
// Ctrl.
TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
    // Some entries are the beginning of longer sequences: "\x1b[" and "\x1bO" become Alt-[ and
    // Alt-O only because decodeAll lets the delay run out. The euro sign shows the layout of a
    // character key: 20ACh splits into the seven-bit groups 00h, 41h and 2Ch, and with the top bit
    // set they are 80h, C1h and ACh. The top bit keeps these bytes from looking like the zero that
    // starts a new key.
    const KeyCase cases[] = {
        // function keys, plain and modified
        {"F1", "\x1bOP"sv, "\0\x3B"sv},
        {"F4", "\x1bOS"sv, "\0\x3E"sv},
        {"Shift-F1", "\x1b[1;2P"sv, "\0\x54"sv},
        {"Ctrl-F2", "\x1b[1;5Q"sv, "\0\x5F"sv},
        {"Alt-F3", "\x1b[1;3R"sv, "\0\x6A"sv},
        {"F5", "\x1b[15~"sv, "\0\x3F"sv},
        {"F6", "\x1b[17~"sv, "\0\x40"sv},
        {"F10", "\x1b[21~"sv, "\0\x44"sv},
        {"F11", "\x1b[23~"sv, "\0\x85"sv},
        {"F12", "\x1b[24~"sv, "\0\x86"sv},
        {"Shift-F3 xterm", "\x1b[1;2R"sv, "\0\x56"sv},
        {"Shift-F5", "\x1b[15;2~"sv, "\0\x58"sv},
        {"Ctrl-F10", "\x1b[21;5~"sv, "\0\x67"sv},
        {"Alt-F10", "\x1b[21;3~"sv, "\0\x71"sv},
        {"Shift-F11", "\x1b[23;2~"sv, "\0\x87"sv},
        {"Ctrl-F12", "\x1b[24;5~"sv, "\0\x8A"sv},
        {"Alt-F12", "\x1b[24;3~"sv, "\0\x8C"sv},
        {"Ctrl-Alt-F1 is Alt-F1", "\x1b[1;7P"sv, "\0\x68"sv},
        {"Ctrl-Shift-F1 is Ctrl-F1", "\x1b[1;6P"sv, "\0\x5E"sv},
        // cursor keys
        {"Up", "\x1b[A"sv, "\0\x48"sv},
        {"Down", "\x1b[B"sv, "\0\x50"sv},
        {"Right", "\x1b[C"sv, "\0\x4D"sv},
        {"Left", "\x1b[D"sv, "\0\x4B"sv},
        {"Up DECCKM", "\x1bOA"sv, "\0\x48"sv},
        {"Left DECCKM", "\x1bOD"sv, "\0\x4B"sv},
        {"Ctrl-Left", "\x1b[1;5D"sv, "\0\x73"sv},
        {"Ctrl-Right", "\x1b[1;5C"sv, "\0\x74"sv},
        {"Ctrl-Up", "\x1b[1;5A"sv, "\0\x8D"sv},
        {"Ctrl-Down", "\x1b[1;5B"sv, "\0\x91"sv},
        {"Alt-Up", "\x1b[1;3A"sv, "\0\x98"sv},
        {"Alt-Left", "\x1b[1;3D"sv, "\0\x9B"sv},
        {"Shift-Up is Up", "\x1b[1;2A"sv, "\0\x48"sv},
        {"Home tmux", "\x1b[1~"sv, "\0\x47"sv},
        {"End tmux", "\x1b[4~"sv, "\0\x4F"sv},
        {"Home xterm", "\x1b[H"sv, "\0\x47"sv},
        {"End xterm", "\x1b[F"sv, "\0\x4F"sv},
        {"Home DECCKM", "\x1bOH"sv, "\0\x47"sv},
        {"End DECCKM", "\x1bOF"sv, "\0\x4F"sv},
        {"Home 7", "\x1b[7~"sv, "\0\x47"sv},
        {"End 8", "\x1b[8~"sv, "\0\x4F"sv},
        {"Ctrl-Home", "\x1b[1;5H"sv, "\0\x77"sv},
        {"Ctrl-End", "\x1b[1;5F"sv, "\0\x75"sv},
        {"Ctrl-Home tmux", "\x1b[1;5~"sv, "\0\x77"sv},
        {"Ins", "\x1b[2~"sv, "\0\x52"sv},
        {"Del", "\x1b[3~"sv, "\0\x53"sv},
        {"PgUp", "\x1b[5~"sv, "\0\x49"sv},
        {"PgDn", "\x1b[6~"sv, "\0\x51"sv},
        {"Ctrl-PgUp", "\x1b[5;5~"sv, "\0\x84"sv},
        {"Ctrl-PgDn", "\x1b[6;5~"sv, "\0\x76"sv},
        {"Ctrl-Del", "\x1b[3;5~"sv, "\0\x93"sv},
        {"Alt-Ins", "\x1b[2;3~"sv, "\0\xA2"sv},
        {"Keypad 5", "\x1b[E"sv, "\0\x4C"sv},
        {"Ctrl-Keypad 5", "\x1b[1;5E"sv, "\0\x8F"sv},
        {"Shift-Tab", "\x1b[Z"sv, "\0\x0F"sv},
        // plain bytes
        {"Tab", "\t"sv, "\t"sv},
        {"Enter", "\r"sv, "\r"sv},
        {"Ctrl-J", "\n"sv, "\n"sv},
        {"Backspace 7F", "\x7f"sv, "\x08"sv},
        {"Backspace 08", "\x08"sv, "\x08"sv},
        {"Ctrl-Space", "\0"sv, "\0\x03"sv},
        {"Ctrl-S", "\x13"sv, "\x13"sv},
        {"Ctrl-Q", "\x11"sv, "\x11"sv},
        {"Ctrl-Z", "\x1a"sv, "\x1a"sv},
        {"Ctrl-C", "\x03"sv, "\x03"sv},
        {"Ctrl-backslash", "\x1c"sv, "\x1c"sv},
        {"Ctrl-]", "\x1d"sv, "\x1d"sv},
        // Alt by ESC prefix
        {"Esc alone", "\x1b"sv, "\x1b"sv},
        {"Alt-x", "\x1bx"sv, "\0\x2D"sv},
        {"Alt-X", "\x1bX"sv, "\0\x2D"sv},
        {"Alt-q", "\x1bq"sv, "\0\x10"sv},
        {"Alt-m", "\x1bm"sv, "\0\x32"sv},
        {"Alt-1",
         "\x1b"
         "1"sv,
         "\0\x78"sv},
        {"Alt-9",
         "\x1b"
         "9"sv,
         "\0\x80"sv},
        {"Alt-0",
         "\x1b"
         "0"sv,
         "\0\x81"sv},
        {"Alt-minus", "\x1b-"sv, "\0\x82"sv},
        {"Alt-=", "\x1b="sv, "\0\x83"sv},
        {"Alt-[",
         "\x1b["
         ""sv,
         "\0\x1A"sv},
        {"Alt-O", "\x1bO"sv, "\0\x18"sv},
        {"Alt-;", "\x1b;"sv, "\0\x27"sv},
        {"Alt-/", "\x1b/"sv, "\0\x35"sv},
        {"Alt-! is Alt-1", "\x1b!"sv, "\0\x78"sv},
        {"Alt-Tab", "\x1b\t"sv, "\0\xA5"sv},
        {"Alt-Enter", "\x1b\r"sv, "\0\x1C"sv},
        {"Alt-Backspace", "\x1b\x7f"sv, "\0\x0E"sv},
        {"Alt-Esc", "\x1b\x1b"sv, "\0\x01"sv},
        {"Ctrl-Alt-a is Alt-a", "\x1b\x01"sv, "\0\x1E"sv},
        {"Alt-Up rxvt", "\x1b\x1b[A"sv, "\0\x98"sv},
        {"Alt-space", "\x1b "sv, " "sv},
        {"Alt-ä is ä", "\x1bä"sv, "\x84"sv},
        // the Linux console
        {"Linux F1", "\x1b[[A"sv, "\0\x3B"sv},
        {"Linux F5", "\x1b[[E"sv, "\0\x3F"sv},
        {"Linux Shift-F3", "\x1b[25~"sv, "\0\x56"sv},
        {"Linux Shift-F4", "\x1b[26~"sv, "\0\x57"sv},
        {"Linux Shift-F5", "\x1b[28~"sv, "\0\x58"sv},
        {"Linux Shift-F6", "\x1b[29~"sv, "\0\x59"sv},
        {"Linux Shift-F7", "\x1b[31~"sv, "\0\x5A"sv},
        {"Linux Shift-F10", "\x1b[34~"sv, "\0\x5D"sv},
        // the keypad in application mode
        {"Keypad Enter", "\x1bOM"sv, "\r"sv},
        {"Keypad 0", "\x1bOp"sv, "0"sv},
        {"Keypad 9", "\x1bOy"sv, "9"sv},
        {"Keypad .", "\x1bOn"sv, "."sv},
        {"Keypad /", "\x1bOo"sv, "/"sv},
        {"Keypad *", "\x1bOj"sv, "*"sv},
        {"Keypad -", "\x1bOm"sv, "-"sv},
        {"Keypad +", "\x1bOk"sv, "+"sv},
        {"Ctrl-Keypad -", "\x1bO5m"sv, "\0\x8E"sv},
        {"Alt-Keypad +", "\x1bO3k"sv, "\0\x4E"sv},
        {"Alt-Keypad - by Esc", "\x1b\x1bOm"sv, "\0\x4A"sv},
        {"Alt-Keypad 5", "\x1b[1;3E"sv, "\0\x9C"sv},
        // extended keys
        {"Ctrl-Tab tmux", "\x1b[9;5u"sv, "\0\x94"sv},
        {"Ctrl-Enter tmux", "\x1b[13;5u"sv, "\n"sv},
        {"Ctrl-Backspace tmux", "\x1b[127;5u"sv, "\x7f"sv},
        {"Ctrl-Tab xterm", "\x1b[27;5;9~"sv, "\0\x94"sv},
        {"Ctrl-Enter xterm", "\x1b[27;5;13~"sv, "\n"sv},
        {"Alt-Enter extended", "\x1b[13;3u"sv, "\0\x1C"sv},
        {"Ctrl-= extended", "\x1b[61;5u"sv, "\0\xB1"sv},
        {"Ctrl-9 xterm", "\x1b[27;5;57~"sv, "\0\xC1"sv},
        {"Ctrl-2 extended", "\x1b[50;5u"sv, "\0\x03"sv},
        {"Ctrl-Shift-a extended", "\x1b[97;6u"sv, "\x01"sv},
        // characters
        {"umlauts", "äöüÄÖÜß"sv, "\x84\x94\x81\x8E\x99\x9A\xE1"sv},
        {"signs", "§°µ½"sv, "\0\xF5\xF8\xE6\xAB"sv},
        // a character on a control byte has a scan code of its own; the
        // control key has none
        {"glyphs on control bytes", "¶→☺⌂"sv, "\0\xF4\0\xFA\0\xE1\0\xE0"sv},
        {"Ctrl-U", "\x15"sv, "\x15"sv},
        // What code page 437 lacks comes as a character key: 00h, DFh and
        // the code point in three bytes of seven bits.
        {"euro sign", "€"sv, "\0\xDF\x80\xC1\xAC"sv},
        {"Greek letters", "βΩ"sv, "\0\xDF\x80\x87\xB2\xEA"sv},
        {"a character beyond U+FFFF", "😀"sv, "\0\xDF\x87\xEC\x80"sv},
        {"box", "╔═╗"sv, "\xC9\xCD\xBB"sv},
        // replies and unknown sequences vanish
        {"focus in", "\x1b[I"sv, ""sv},
        {"device reply", "\x1b[?64;1c"sv, ""sv},
        {"unknown tilde", "\x1b[99~"sv, ""sv},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(decodeAll(c.terminal).keys), hex(c.bios)) << c.name;
}

// A macro file holds PC key codes: every named key but Ctrl-PrtSc, which no
// terminal sends, must come from some form a terminal sends, so that a
// macro written anywhere plays here with the same keys.
TEST(KeyDecoder, EveryNamedKeyHasATerminalForm) {
    std::set<int> decoded;
    // Collects scan codes only. A zero byte announces one, and the index then steps over it so
    // that the code is not looked at as a key of its own. The loop stops one byte early, which
    // keeps that step inside the string.
    const auto decode = [&](const std::string& bytes) {
        const std::string keys = decodeAll(bytes).keys;
        for (size_t i = 0; i + 1 < keys.size(); ++i)
            if (keys[i] == '\0') decoded.insert(uint8_t(keys[++i]));
    };
    // Runs through the eight modifier values, from 1 for none to 1 + 1 + 2 + 4 = 8 for Shift, Alt
    // and Ctrl together. Many of the sequences built here belong to no key; they add nothing to
    // the set and do no harm.
    for (int m = 1; m <= 8; ++m) {
        const std::string mods = std::to_string(m);
        for (char final : std::string("ABCDEFHPQRSZ")) decode("\x1b[1;" + mods + final);
        // The numbers go up to 34 because the Linux console sends its shifted function keys as
        // plain numbers, Shift-F10 being 34.
        for (int n = 1; n <= 34; ++n) decode("\x1b[" + std::to_string(n) + ";" + mods + "~");
        // The extended form carries the character code itself, which is how keys such as Ctrl-Tab,
        // 9 with modifier 5, get a sequence.
        for (int c = 1; c < 128; ++c) decode("\x1b[" + std::to_string(c) + ";" + mods + "u");
        for (char final : std::string("mk")) decode("\x1bO" + mods + final);
    }
    // ESC before a byte is the Alt form. The byte is added as a char, so zero is sent as well.
    for (int c = 0; c < 128; ++c) decode(std::string("\x1b") + char(c));
    // A single zero byte is Ctrl-Space. The length has to be given, or the string would be empty.
    decode(std::string("\0", 1));
    // The characters on control bytes, sent as text.
    for (int b = 1; b < 256; ++b) {
        // Only these characters get a scan code when sent as text; the others arrive as their
        // plain code page 437 byte and would add nothing to the set.
        if (!isControlByte(uint8_t(b))) continue;
        std::string character;
        appendUtf8(character, cp437ToUnicode[size_t(b)]);
        decode(character);
    }
    for (int scan = 1; scan < 256; ++scan) {
        // Goes by the names, not by a list kept here: a key newly named in keyNameOf fails this
        // test until some sequence above produces it.
        const std::string name = keyNameOf(uint8_t(scan));
        if (name == "<?>" || name == "<CtrlPrt>") continue;
        EXPECT_TRUE(decoded.contains(scan)) << name;
    }
}

TEST(KeyDecoder, F12TogglesScrollLockAndBeepsForDroppedCharacters) {
    // scrollLockAt holds positions in the key bytes. 0 means the switch comes before the first
    // byte, that is, before the bytes of the F12 key itself.
    EXPECT_EQ(decodeAll("\x1b[24~").scrollLockAt, std::vector<size_t>{0});
    EXPECT_EQ(decodeAll("\x1b[24;2~").scrollLockAt, std::vector<size_t>{});  // Shift-F12 has its own code
    // FFh can begin no UTF-8 character, so it is dropped with one beep. The euro sign is missing
    // from code page 437 too but arrives as a character key, so nothing is lost and nothing beeps.
    EXPECT_EQ(decodeAll("\xFFx").beeps, 1);
    EXPECT_EQ(decodeAll("€").beeps, 0);
    EXPECT_EQ(decodeAll("ä").beeps, 0);

    headlessReset();
    // C3h promises a second byte that "(" cannot be. The broken character is dropped, and the beep
    // has to reach the console, not just the decoder's result.
    headlessTypeTerminalBytes("\xC3(");
    EXPECT_EQ(headlessBeeps(), 1);
}

// Typed ahead in one read, F12 Enter F12 gives the Enter with Scroll Lock
// on, and each F12 key with the state it switched to.
TEST(KeyDecoder, ScrollLockChangesWhereTheF12StandsAmongTheKeys) {
    headlessReset();
    // Reads the flag where a PC program would look for it, in the keyboard flags of the BIOS data
    // area. The checks below count on it being off after the reset.
    const auto scrollLock = [] { return (biosDataArea()[BdaKeyboardFlags] & KbScrollLock) != 0; };
    headlessTypeTerminalBytes("\x1b[24~\r\x1b[24~");
    EXPECT_EQ(headlessKeysLeft(), 5u);
    // One entry for each key byte: two for F12, one for Enter, two for F12. The first F12 switches
    // on before its own first byte is read, the second switches off before its own, which leaves
    // three bytes with the light on and two without.
    const std::array<bool, 5> onWhenRead = {true, true, true, false, false};
    for (bool on : onWhenRead) {
        // The state is compared before the read, because the switch must already have happened
        // when the program finds the key.
        EXPECT_EQ(scrollLock(), on);
        consoleReadKey();
    }
    EXPECT_FALSE(scrollLock());
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    // One decoder serves all the steps below, so each step must leave nothing pending for the
    // next. Results are added to the DecodedInput passed in, which is why each later step starts
    // with a fresh one.
    KeyDecoder d;
    DecodedInput out;
    decodeTerminalInput(d, "\x1b", 0, 25, out);
    EXPECT_EQ(out.keys, "");
    // ESC came at 0 and may wait 25, so at 10 there are 15 left. The console can sleep that long
    // without holding the key back.
    EXPECT_EQ(decoderTimeout(d, 10, 25), 15);
    decodeTerminalInput(d, {}, 24, 25, out);
    EXPECT_EQ(out.keys, "");
    // The delay is over when exactly 25 have passed; at 24 the ESC was still held.
    decodeTerminalInput(d, {}, 25, 25, out);
    EXPECT_EQ(out.keys, "\x1b");
    // Nothing is pending any more, so there is no deadline to wake up for.
    EXPECT_EQ(decoderTimeout(d, 30, 25), -1);

    // Within the delay, ESC and the next byte are one Alt key, even when
    // they come in two reads.
    DecodedInput alt;
    decodeTerminalInput(d, "\x1b", 100, 25, alt);
    decodeTerminalInput(d, "f", 110, 25, alt);
    EXPECT_EQ(alt.keys, "\0\x21"sv);
    // After it, they are Esc and a plain key.
    DecodedInput two;
    decodeTerminalInput(d, "\x1b", 200, 25, two);
    decodeTerminalInput(d, {}, 230, 25, two);
    decodeTerminalInput(d, "f", 231, 25, two);
    EXPECT_EQ(two.keys,
              "\x1b"
              "f"sv);
    // A byte that comes after the delay is a key of its own.
    DecodedInput late;
    decodeTerminalInput(d, "\x1b", 250, 25, late);
    // No empty read comes between, so the decoder itself must notice that the ESC is 30 old before
    // it looks at the new byte. Joining them would give Alt-F, 0 and 21h.
    decodeTerminalInput(d, "f", 280, 25, late);
    EXPECT_EQ(late.keys,
              "\x1b"
              "f"sv);
    // A sequence split over two reads still decodes.
    DecodedInput split;
    // The unfinished sequence is held like a lone ESC. The rest comes 5 later, within the delay,
    // and the whole becomes Ctrl-Left.
    decodeTerminalInput(d, "\x1b[1;", 300, 25, split);
    decodeTerminalInput(d, "5D", 305, 25, split);
    EXPECT_EQ(split.keys, "\0\x73"sv);
}

TEST(KeyDecoder, EscapeDelayFromEnvironment) {
    // Each call must see the value just set, so the variable cannot be read once and remembered.
    // Text that is no number and negative numbers both give the default.
    setenv("MERIDOX_ESCDELAY", "80", 1);
    EXPECT_EQ(escapeDelayFromEnvironment(), 80);
    setenv("MERIDOX_ESCDELAY", "soon", 1);
    EXPECT_EQ(escapeDelayFromEnvironment(), DefaultEscapeDelay);
    setenv("MERIDOX_ESCDELAY", "-3", 1);
    EXPECT_EQ(escapeDelayFromEnvironment(), DefaultEscapeDelay);
    // Covers the missing variable and also leaves the environment without it for later tests.
    unsetenv("MERIDOX_ESCDELAY");
    EXPECT_EQ(escapeDelayFromEnvironment(), DefaultEscapeDelay);
}

TEST(KeyDecoder, BrokenSequencesLoseNoFollowingKeys) {
    // What is given up differs by case. A new ESC or a control byte ends a sequence and still
    // counts itself, so "\x1b[1\x01x" leaves 01h and x. Parameters that grow too long are
    // swallowed up to their final byte. An old mouse report takes exactly three bytes after the M,
    // even if they look like UTF-8 or are FFh; reading them as characters would put stray keys
    // before the z.
    const KeyCase cases[] = {
        {"cut CSI then key",
         "\x1b[1;5"
         "\x1b[A"sv,
         "\0\x48"sv},
        {"control byte inside", "\x1b[1\x01x"sv, "\x01x"sv},
        {"UTF-8 cut short",
         "\xC3"
         "a"sv,
         "a"sv},
        {"stray continuation",
         "\x80\x80"
         "b"sv,
         "b"sv},
        {"Linux form unknown", "\x1b[[Zc"sv, "Zc"sv},
        {"overlong parameters",
         std::string_view("\x1b[111111111111111111111111111111111111111111111111111111111111111111111111~q"), "q"sv},
        {"mouse report",
         "\x1b[<0;10;5M"
         "z"sv,
         "z"sv},
        {"old mouse report",
         "\x1b[M !!"
         "z"sv,
         "z"sv},
        {"old mouse report with high bytes",
         "\x1b[M\xC3\xA4\xFF"
         "z"sv,
         "z"sv},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(decodeAll(c.terminal).keys), hex(c.bios)) << c.name;
}

TEST(KeyDecoder, RandomBytesNeverCrashAndResynchronise) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. Plain
    // remainders are used because the results of the standard distributions may differ between
    // libraries.
    std::mt19937 rng(4711);
    // Pure noise would seldom form a sequence, so three bytes in four come from this set of
    // sequence parts, broken UTF-8 and common keys. The fourth may be any value.
    const std::string_view alphabet = "\x1b[O;<~0123456789ABCDHFPQRSZMmu\x7f\x08\r\t\xC3\xA4\xE2\x82\xAC\xff\x80~ax";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int n = int(rng() % 24);
        for (int i = 0; i < n; ++i)
            bytes.push_back(rng() % 4 == 0 ? char(rng() % 256) : alphabet[rng() % alphabet.size()]);
        KeyDecoder d;
        DecodedInput out;
        int64_t now = 0;
        // In pieces, as reads may split them.
        size_t at = 0;
        while (at < bytes.size()) {
            // Pieces of one to five bytes cut sequences in the middle; substr shortens the last
            // piece at the end. The gaps of 0 to 39 lie on both sides of the delay of 25, so some
            // pieces are joined and others time out.
            const size_t len = 1 + rng() % 5;
            decodeTerminalInput(d, std::string_view(bytes).substr(at, len), now, 25, out);
            at += len;
            now += int64_t(rng() % 40);
        }
        // A plain key after the garbage and the delay always arrives.
        decodeTerminalInput(d, {}, now + 25, 25, out);
        // The empty read before has flushed the rest, so this k must stand alone. Joined to a
        // leftover ESC it would be Alt-K, and the last byte would be a scan code instead of 'k'.
        decodeTerminalInput(d, "k", now + 26, 25, out);
        decodeTerminalInput(d, {}, now + 60, 25, out);
        // Has to stop the test here, since back() on an empty string is undefined.
        ASSERT_FALSE(out.keys.empty()) << hex(bytes);
        EXPECT_EQ(out.keys.back(), 'k') << hex(bytes);
        EXPECT_TRUE(d.pending.empty());
    }
}

// Speaks to the driver as a DOS program does, with the function number in AX: 0 resets, 3 reads
// buttons and position, 4 sets the position, 5 counts presses. Answers come back in the same
// registers, so AX is loaded anew before each call.
TEST(KeyDecoder, MouseReportsFeedTheDriver) {
    headlessReset();
    Registers r;
    r.ax = 0;
    mouseInterrupt(r);
    EXPECT_EQ(r.ax, 0xFFFF);
    r.ax = 4;
    // Positions are in pixels, eight to a cell: 319 / 8 = 39 and 103 / 8 = 12. The click below
    // comes from cell 70, 20, so an unchanged 39, 12 shows that the pointer did not jump there.
    r.cx = 319;
    r.dx = 103;
    mouseInterrupt(r);
    // A left click anywhere is a click, not a movement.
    headlessTypeTerminalBytes("\x1b[<0;70;20M");
    r.ax = 3;
    mouseInterrupt(r);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx / 8, 39);
    EXPECT_EQ(r.dx / 8, 12);
    headlessTypeTerminalBytes("\x1b[<0;70;20m");
    // BX selects the left button on the way in and returns the number of presses since the last
    // question. The second call therefore finds 0.
    r.ax = 5;
    r.bx = 0;
    mouseInterrupt(r);
    EXPECT_EQ(r.ax, 0);  // released
    EXPECT_EQ(r.bx, 1);  // one press since the last question
    r.ax = 5;
    r.bx = 0;
    mouseInterrupt(r);
    EXPECT_EQ(r.bx, 0);
    // Right button; dragging moves by the cells dragged.
    headlessTypeTerminalBytes("\x1b[<2;10;10M\x1b[<34;15;7M");
    // Button 34 is 32 for movement plus 2 for the right button. From 10;10 to 15;7 is 5 cells
    // right and 3 up, so 39, 12 becomes 44, 9.
    r.ax = 3;
    mouseInterrupt(r);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx / 8, 44);
    EXPECT_EQ(r.dx / 8, 9);
    headlessTypeTerminalBytes("\x1b[<2;15;7m");
    // Wheel steps are counted in BH, not moved: two down, one up.
    headlessTypeTerminalBytes("\x1b[<65;15;7M\x1b[<65;15;7M\x1b[<64;15;7M");
    r.ax = 3;
    mouseInterrupt(r);
    EXPECT_EQ(r.dx / 8, 9);
    // Two steps down and one up leave 1 in BH. Reading takes the count away, so the next call
    // returns 0.
    EXPECT_EQ(r.bx, 0x0100);
    r.ax = 3;
    mouseInterrupt(r);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(headlessKeysLeft(), 0u);  // reports are never keys
}

}  // namespace

namespace {

// Bracketed paste: whatever the bytes inside, they are text, in order among
// the keys around them, however the reads cut them.
TEST(KeyDecoder, BracketedPasteIsTextAmongTheKeys) {
    // A paste is placed by the number of key bytes decoded before it, counted over all reads. The
    // text is compared apart from the keys, so a paste that leaks into the keys fails the test as
    // well.
    struct Case {
        const char* name;
        std::vector<std::string_view> reads;                      // bytes of successive reads
        std::string_view keys;                                    // BIOS bytes of the keys
        std::vector<std::pair<size_t, std::string_view>> pastes;  // after how many key bytes, text
    };
    // The hard part is an ESC inside a paste, which may be text or the start of the end mark. It
    // is held until that is decided: "\x1b[20" followed by x turns out to be text and is kept in
    // full, while an ESC at the end of one read with "[201~" in the next closes the paste and
    // belongs to neither text nor keys. An empty paste is still reported, at its place.
    const Case cases[] = {
        {"keys around a paste", {"a\x1b[200~Zeile 1\r\tZeile 2\x1b[201~b"sv}, "ab", {{1, "Zeile 1\r\tZeile 2"}}},
        {"commands inside are text",
         {"\x1b[200~\x0b\x11\x1b[A\x1bx\x1b"sv, "[201~"sv},
         "",
         {{0, "\x0b\x11\x1b[A\x1bx"}}},
        {"the end mark cut by reads", {"\x1b[200~ab\x1b[2"sv, "0"sv, "1~c"sv}, "c", {{0, "ab"}}},
        {"a false end mark stays text", {"\x1b[200~a\x1b[20"sv, "x\x1b[201~"sv}, "", {{0, "a\x1b[20x"}}},
        {"the start mark cut", {"\x1b[20"sv, "0~x\x1b[201~"sv}, "", {{0, "x"}}},
        {"two pastes and an empty one",
         {"\x1b[200~1\x1b[201~-\x1b[200~\x1b[201~\x1b[200~2\x1b[201~"sv},
         "-",
         {{0, "1"}, {1, ""}, {1, "2"}}},
        {"an end mark alone is dropped", {"x\x1b[201~y"sv}, "xy", {}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        DecodedInput out;
        int64_t now = 1000;
        for (std::string_view read : c.reads) {
            decodeTerminalInput(d, read, now, DefaultEscapeDelay, out);
            // A paste waits for its end however long: no time-out inside
            // it. Outside one, the next read follows at once.
            now += d.pasting ? 1000 : 1;
            // Time passes far beyond the delay while the end mark may be half read. A time-out
            // here would turn its first bytes into keys or text.
            if (d.pasting) decodeTerminalInput(d, {}, now, DefaultEscapeDelay, out);
        }
        EXPECT_FALSE(d.pasting) << c.name;
        EXPECT_EQ(hex(out.keys), hex(c.keys)) << c.name;
        // Must stop the test if it fails, because the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(out.pastes.size(), c.pastes.size()) << c.name;
        for (size_t k = 0; k < c.pastes.size(); ++k) {
            EXPECT_EQ(out.pastes[k].afterKeys, c.pastes[k].first) << c.name << " paste " << k;
            EXPECT_EQ(hex(out.pastes[k].text), hex(c.pastes[k].second)) << c.name << " paste " << k;
        }
    }
}

TEST(KeyDecoder, ConsoleHoldsKeysBehindAPasteUntilItIsTaken) {
    headlessReset();
    headlessTypeTerminalBytes("a\x1b[200~eins\x1b[201~b");
    headlessTypeTerminalBytes("c\x1b[200~zwei\x1b[201~");
    // Reads keys until consoleKeyAhead says no, which it must also do at a paste with keys behind
    // it. Taking the paste then opens the way to those keys.
    const auto next = [] {
        std::string got;
        while (consoleKeyAhead()) got.push_back(char(consoleReadKey()));
        if (consolePasteWaiting()) got += "[" + consoleTakePaste() + "]";
        return got;
    };
    EXPECT_EQ(next(), "a[eins]");
    // b came in the first read and c in the second. They join into one run, since only a paste
    // separates keys, not the end of a read.
    EXPECT_EQ(next(), "bc[zwei]");
    EXPECT_EQ(next(), "");
    // Taking a paste when none is waiting gives empty text.
    EXPECT_EQ(consoleTakePaste(), "");
}

}  // namespace
