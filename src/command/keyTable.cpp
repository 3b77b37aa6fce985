#include "command/keyTable.h"

#include "command/editorState.h"
#include "command/keyNames.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "search/strings.h"

namespace meridox {

namespace {

struct DefaultBinding {
    uint8_t command;
    uint8_t count;
    uint8_t first, second;
};

constexpr DefaultBinding key(int command, uint8_t k) { return {uint8_t(command), 1, k, 0}; }
constexpr DefaultBinding key(int command, uint8_t k1, uint8_t k2) { return {uint8_t(command), 2, k1, k2}; }
constexpr DefaultBinding ext(int command, uint8_t scanCode) { return {uint8_t(command), 2, 0, scanCode}; }
constexpr uint8_t ctl(char letter) { return ctrlKey(letter); }

// The bindings the program is delivered with, in table order.
constexpr DefaultBinding defaultBindings[] = {
    ext(0, ScanLeft), key(0, ctl('S')),
    ext(1, ScanRight), key(1, ctl('D')),
    ext(2, ScanCtrlLeft), key(2, ctl('A')),
    ext(3, ScanCtrlRight), key(3, ctl('F')),
    ext(4, ScanUp), key(4, ctl('E')),
    ext(5, ScanDown), key(5, ctl('X')),
    key(6, ctl('W')),
    key(7, ctl('Z')),
    ext(8, ScanPgDn), key(8, ctl('C')),
    ext(9, ScanPgUp), key(9, ctl('R')),
    ext(10, ScanCtrlPgUp), key(10, ctl('Q'), ctl('R')),
    ext(11, ScanCtrlPgDn), key(11, ctl('Q'), ctl('C')),
    ext(12, ScanHome), key(12, ctl('Q'), ctl('S')),
    ext(13, ScanEnd), key(13, ctl('Q'), ctl('D')),
    ext(14, ScanCtrlHome), key(14, ctl('Q'), ctl('E')),
    ext(15, ScanCtrlEnd), key(15, ctl('Q'), ctl('X')),
    key(16, ctl('J'), ctl('B')),
    key(17, ctl('J'), ctl('E')),
    key(18, ctl('J'), ctl('L')),
    key(19, ctl('J'), ctl('C')),
    key(20, ctl('J'), ctl('W')),
    key(21, ctl('Q'), ctl('P')),
    key(22, ctl('Q'), ctl('U')),
    key(23, ctl('Q'), ctl('L')),
    key(24, ctl('I')),
    key(25, ctl('P')),
    key(26, ctl('M')),
    key(27, ctl('N')),
    ext(28, ScanDel), key(28, ctl('G')),
    key(29, ctl('H')), key(29, 127),
    key(30, ctl('T')),
    key(31, ctl('Q'), ctl('Y')),
    key(32, ctl('Y')),
    key(33, ctl('Q'), ctl('T')),
    key(34, ctl('Q'), ctl('F')),
    key(35, ctl('Q'), ctl('A')),
    key(36, ctl('Q'), ctl('M')),
    key(37, ctl('L')),
    key(38, ctl('J'), ctl('O')),
    ext(39, ScanShiftTab),
    ext(40, ScanF3),
    key(41, ctl('K'), ctl('Q')),
    key(42, ctl('K'), ctl('R')),
    key(43, ctl('K'), ctl('S')), ext(43, ScanF2),
    key(44, ctl('K'), ctl('W')),
    key(45, ctl('K'), ctl('X')),
    key(46, ctl('O'), ctl('A')), ext(46, ScanShiftF3),
    key(47, ctl('O'), ctl('S')),
    key(48, ctl('K'), ctl('D')),
    key(49, ctl('O'), ctl('N')), ext(49, ScanF6),
    key(50, ctl('J'), ctl('H')),
    key(51, ctl('O'), ctl('Z')), ext(51, ScanF5),
    key(52, ctl('K'), ctl('B')), ext(52, ScanF7),
    key(53, ctl('K'), ctl('K')), ext(53, ScanF8),
    key(54, ctl('Q'), ctl('B')),
    key(55, ctl('Q'), ctl('K')),
    key(56, ctl('K'), ctl('C')),
    key(57, ctl('K'), ctl('V')),
    key(58, ctl('K'), ctl('Y')),
    key(59, ctl('K'), ctl('H')),
    key(60, ctl('K'), ctl('T')),
    key(61, ctl('K'), ctl('M')),
    key(62, ctl('K'), '0'), key(63, ctl('K'), '1'), key(64, ctl('K'), '2'), key(65, ctl('K'), '3'),
    key(66, ctl('K'), '4'), key(67, ctl('K'), '5'), key(68, ctl('K'), '6'), key(69, ctl('K'), '7'),
    key(70, ctl('K'), '8'), key(71, ctl('K'), '9'),
    key(72, ctl('Q'), '0'), key(73, ctl('Q'), '1'), key(74, ctl('Q'), '2'), key(75, ctl('Q'), '3'),
    key(76, ctl('Q'), '4'), key(77, ctl('Q'), '5'), key(78, ctl('Q'), '6'), key(79, ctl('Q'), '7'),
    key(80, ctl('Q'), '8'), key(81, ctl('Q'), '9'),
    key(84, ctl('J'), ctl('T')),
    ext(85, ScanAlt1), ext(86, ScanAlt1 + 1), ext(87, ScanAlt1 + 2), ext(88, ScanAlt1 + 3),
    ext(89, ScanAlt1 + 4), ext(90, ScanAlt1 + 5), ext(91, ScanAlt1 + 6), ext(92, ScanAlt1 + 7),
    ext(93, ScanAlt1 + 8),
    key(94, ctl('J'), ctl('I')),
    key(95, ctl('J'), '1'), key(96, ctl('J'), '2'), key(97, ctl('J'), '3'), key(98, ctl('J'), '4'),
    key(99, ctl('J'), '5'), key(100, ctl('J'), '6'), key(101, ctl('J'), '7'), key(102, ctl('J'), '8'),
    key(103, ctl('J'), '9'),
    key(104, ctl('J'), ctl('V')),
    key(105, ctl('J'), ctl('R')),
    key(106, ctl('V')), ext(106, ScanIns),
    key(107, ctl('Q'), ctl('I')),
    key(108, ctl('O'), ctl('O')),
    key(109, ctl('O'), ctl('V')),
    key(110, ctl('O'), ctl('U')),
    key(111, ctl('O'), ctl('R')),
    key(112, ctl('B')),
    key(113, ctl('O'), ctl('W')),
    key(114, ctl('O'), ctl('L')),
    key(115, ctl('O'), ctl('T')),
    key(116, ctl('Q'), ctl('V')),
    key(117, ctl('O'), ctl('J')),
    key(118, ctl('O'), ctl('B')),
    key(119, ctl('O'), ctl('D')),
    key(120, ctl('O'), ctl('C')),
    key(123, ctl('K'), ctl('P')),
    key(124, ctl('Q'), ctl('J')),
    key(127, ctl('J'), ctl('D')),
    key(129, ctl('J'), ctl('P')),
    key(136, ctl('O'), ctl('I')),
    key(139, ctl('O'), ctl('E')),
    key(140, ctl('O'), ctl('G')),
    key(141, ctl('K'), ctl('F')),
    ext(142, ScanF9),
    key(146, ctl('O'), ctl('F')),
    key(147, ctl('O'), ctl('H')), ext(147, ScanF4),
    key(151, ctl('K'), ctl('N')),
    key(152, ctl('J'), ctl('K')),
    key(153, ctl('O'), ctl('P')), ext(153, ScanShiftF6),
    key(154, ctl('Q'), ctl('Z')),
    key(155, ctl('Q'), ctl('W')),
    key(157, ctl('J'), ctl('F')),
    ext(158, ScanAltB),
    ext(159, ScanAltD),
    ext(160, ScanAltS),
    ext(161, ScanAltH),
    ext(162, ScanAltL),
    ext(163, ScanAltC),
    ext(164, ScanAltI),
    key(168, ctl('O'), ctl('X')),
    key(169, ctl('J'), ctl('S')),
    ext(174, ScanF1),
    ext(191, ScanF10),
    key(192, ctl('U')),
};

consteval std::array<uint8_t, KeyAreaSize> buildKeyBindingArea() {
    std::array<uint8_t, KeyAreaSize> area{};
    constexpr std::string_view title = "KEYBOARD INSTALLATION AREA";
    static_assert(title.size() == KeyAreaTitleLength);
    size_t at = 0;
    area[at++] = uint8_t(title.size());
    for (char c : title) area[at++] = uint8_t(c);
    area[at++] = uint8_t(KeyEntryAreaSize & 0xFF);
    area[at++] = uint8_t(KeyEntryAreaSize >> 8);
    for (const DefaultBinding& b : defaultBindings) {
        area[at++] = b.count;
        area[at++] = b.first;
        if (b.count == 2) area[at++] = b.second;
        area[at++] = b.command;
    }
    if (at >= size_t(KeyAreaSize)) throw "the default bindings overflow the key area";
    return area;
}

struct Entry {
    const uint8_t* keyBytes;
    int count;
    int command;
};

// The entry at an offset of the entry area; false at the end entry, past
// the area and at an entry that breaks the format.
bool entryAt(const uint8_t* area, int offset, Entry& entry) {
    if (offset < 0 || offset >= KeyEntryAreaSize) return false;
    const int n = area[offset];
    if (n < 1 || n > MaxKeySequence || offset + n + 2 > KeyEntryAreaSize) return false;
    entry = {area + offset + 1, n, area[offset + n + 1]};
    return true;
}

} // namespace

// One contiguous, writable object, so that it lies in the program file's
// data as one block an installation tool can rewrite, and kept by compiler
// and linker although nothing names it but the reference below.
[[gnu::used, gnu::retain]] constinit std::array<uint8_t, KeyAreaSize> keyBindingArea = buildKeyBindingArea();

KeySequenceState keys;

const uint8_t* keyEntryArea() {
    const uint8_t* area = keyBindingArea.data();
    // The bytes may have been rewritten in the program file: the optimiser
    // must read them, never assume the values it compiled.
    asm volatile("" : "+r"(area));
    return area + KeyAreaHeaderSize;
}

bool keyTableValid() {
    const uint8_t* area = keyEntryArea();
    int offset = 0;
    while (offset < KeyEntryAreaSize) {
        const int n = area[offset];
        if (n == 0) return true;
        Entry entry;
        if (!entryAt(area, offset, entry)) return false;
        offset += n + 2;
    }
    return false;  // no room left for the end entry
}

std::string bindingOf(int command, int which) {
    const uint8_t* area = keyEntryArea();
    Entry entry;
    for (int offset = 0; entryAt(area, offset, entry); offset += entry.count + 2) {
        if (entry.command != command) continue;
        if (which-- == 0) return std::string(reinterpret_cast<const char*>(entry.keyBytes), size_t(entry.count));
    }
    return {};
}

void deriveKeyStrings() {
    const std::string abort = bindingOf(CommandAbortKey, 0);
    keys.abortKey = abort.empty() ? 21 : uint8_t(abort[0]);
    keys.menuKeys1 = bindingOf(CommandMenu, 0);
    keys.menuKeys2 = bindingOf(CommandMenu, 1);
    keys.recordKeys1 = bindingOf(CommandRecordMacro, 0);
    keys.recordKeys2 = bindingOf(CommandRecordMacro, 1);
    keys.openWindowKeys = bindingOf(CommandOpenWindow, 0);
    keys.literalKeyText = compactKeyText(bindingOf(CommandLiteralChar, 0)).substr(0, 10);
}

void resetKeySequenceState() {
    keys = KeySequenceState{};
    deriveKeyStrings();
}

uint8_t abortKey() { return keys.abortKey; }
const std::string& menuKeys1() { return keys.menuKeys1; }
const std::string& menuKeys2() { return keys.menuKeys2; }
const std::string& recordKeys1() { return keys.recordKeys1; }
const std::string& recordKeys2() { return keys.recordKeys2; }
const std::string& openWindowKeys() { return keys.openWindowKeys; }
const std::string& literalKeyText() { return keys.literalKeyText; }

void appendKey(uint8_t key) {
    if (keys.keyCount >= MaxKeySequence) return;
    // A letter after a plain byte means its control key; a scan code is
    // taken as it is.
    if (keys.keyCount > 0 && keys.keySequence[size_t(keys.keyCount - 1)] != 0) key = controlCodeOf(key);
    keys.keySequence[size_t(keys.keyCount++)] = key;
}

std::string_view currentKeySequence() {
    return std::string_view(reinterpret_cast<const char*>(keys.keySequence.data()), size_t(keys.keyCount));
}

int keySequenceLength() { return keys.keyCount; }

KeyMatch matchKeySequence(int& command) {
    const int length = keys.keyCount;
    if (length == 0) return KeyMatch::None;
    const uint8_t* area = keyEntryArea();
    Entry entry;
    for (int offset = 0; entryAt(area, offset, entry); offset += entry.count + 2) {
        // An entry shorter than the keys typed can be neither their
        // binding nor the start of one.
        if (entry.count < length) continue;
        bool agree = true;
        for (int i = 0; i < length && agree; ++i) agree = entry.keyBytes[i] == keys.keySequence[size_t(i)];
        if (!agree) continue;
        if (entry.count == length) {
            command = entry.command;
            return KeyMatch::Complete;
        }
        return KeyMatch::Prefix;
    }
    return KeyMatch::None;
}

void resetKeySequence() {
    keys.keyCount = 0;
    clearMessageLine();
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

void dropKeySequence() {
    keys.dropScanCode = keys.keyCount > 0 && keys.keySequence[size_t(keys.keyCount - 1)] == KeyExtended;
    resetKeySequence();
}

bool takeDroppedScanCode() {
    const bool drop = keys.dropScanCode;
    keys.dropScanCode = false;
    return drop;
}

void forgetKeySequence() {
    keys.keyCount = 0;
    // A prefix shown for the 00h goes again.
    restoreIdleLine();
}

void showKeyPrefix() {
    if (!ringEmpty()) return;
    setMessageLine(compactKeyText(currentKeySequence()));
}

}  // namespace meridox
