/*
 * Packs a table of default key bindings into the key binding area at compile time and reads
 * entries back out of an area of that layout. The readers take a pointer to the entry part, past
 * the 29 header bytes, so they serve the program's own area and a copy held elsewhere alike.
 * keyEntryAt checks and decodes a single entry; keyEntriesValid and bindingIn step from entry to
 * entry through it, so the limits of the format are tested in one place.
 */
#include "command/keyBindingArea.h"

#include "platform/keyCodes.h"

namespace meridox {

namespace {

// A binding in source form, before packing: a command with one or two key bytes. The packed format
// allows up to four, so a longer default sequence needs more fields here and another store in
// buildKeyBindingArea.
struct DefaultBinding {
    Command command;
    // Number of key bytes in use, 1 or 2; it becomes the n in front of the packed entry.
    uint8_t count;
    // second is 0 when count is 1 and is then left out of the area. KeyExtended in first marks an
    // extended key, whose scan code is in second.
    uint8_t first, second;
};

constexpr DefaultBinding key(Command command, uint8_t k) { return {command, 1, k, 0}; }
constexpr DefaultBinding key(Command command, uint8_t k1, uint8_t k2) { return {command, 2, k1, k2}; }
// An extended key counts as two key bytes, the lead byte and the scan code, so the walk over the
// entries needs no special case for it.
constexpr DefaultBinding ext(Command command, uint8_t scanCode) { return {command, 2, KeyExtended, scanCode}; }
constexpr uint8_t ctl(char letter) { return ctrlKey(letter); }

// The bindings the program is delivered with, in table order. The
// command names stay inside this namespace.
namespace delivered {
using enum Command;
// clang-format off
constexpr DefaultBinding defaultBindings[] = {
    ext(CharLeft, ScanLeft), key(CharLeft, ctl('S')),
    ext(CharRight, ScanRight), key(CharRight, ctl('D')),
    ext(WordLeft, ScanCtrlLeft), key(WordLeft, ctl('A')),
    ext(WordRight, ScanCtrlRight), key(WordRight, ctl('F')),
    ext(LineUp, ScanUp), key(LineUp, ctl('E')),
    ext(LineDown, ScanDown), key(LineDown, ctl('X')),
    key(ScrollUp, ctl('W')),
    key(ScrollDown, ctl('Z')),
    ext(PageDown, ScanPgDn), key(PageDown, ctl('C')),
    ext(PageUp, ScanPgUp), key(PageUp, ctl('R')),
    ext(TextBegin, ScanCtrlPgUp), key(TextBegin, ctl('Q'), ctl('R')),
    ext(TextEnd, ScanCtrlPgDn), key(TextEnd, ctl('Q'), ctl('C')),
    ext(LineBegin, ScanHome), key(LineBegin, ctl('Q'), ctl('S')),
    ext(LineEnd, ScanEnd), key(LineEnd, ctl('Q'), ctl('D')),
    ext(WindowTop, ScanCtrlHome), key(WindowTop, ctl('Q'), ctl('E')),
    ext(WindowBottom, ScanCtrlEnd), key(WindowBottom, ctl('Q'), ctl('X')),
    key(PrevSameIndent, ctl('J'), ctl('B')),
    key(NextSameIndent, ctl('J'), ctl('E')),
    key(GotoLine, ctl('J'), ctl('L')),
    key(GotoColumn, ctl('J'), ctl('C')),
    key(GotoWindow, ctl('J'), ctl('W')),
    key(GotoPreviousPosition, ctl('Q'), ctl('P')),
    key(UndeleteLine, ctl('Q'), ctl('U')),
    key(RestoreLine, ctl('Q'), ctl('L')),
    key(Tab, ctl('I')),
    key(LiteralChar, ctl('P')),
    key(NewLine, ctl('M')),
    key(InsertLineBreak, ctl('N')),
    ext(DeleteChar, ScanDel), key(DeleteChar, ctl('G')),
    key(DeleteCharLeft, ctl('H')), key(DeleteCharLeft, KeyCtrlBackspace),
    key(DeleteWord, ctl('T')),
    key(DeleteToLineEnd, ctl('Q'), ctl('Y')),
    key(DeleteLine, ctl('Y')),
    key(DeleteLineNoUndo, ctl('Q'), ctl('T')),
    key(Find, ctl('Q'), ctl('F')),
    key(Replace, ctl('Q'), ctl('A')),
    key(ReplaceWithMacro, ctl('Q'), ctl('M')),
    key(RepeatFind, ctl('L')),
    key(DosCommand, ctl('J'), ctl('O')),
    ext(BackTab, ScanShiftTab),
    ext(EditOtherFile, ScanF3),
    key(Quit, ctl('K'), ctl('Q')),
    key(ReadFile, ctl('K'), ctl('R')),
    key(SaveText, ctl('K'), ctl('S')), ext(SaveText, ScanF2),
    key(WriteBlock, ctl('K'), ctl('W')),
    key(SaveAllAndQuit, ctl('K'), ctl('X')),
    key(OpenWindow, ctl('O'), ctl('A')), ext(OpenWindow, ScanShiftF3),
    key(WindowHeight, ctl('O'), ctl('S')),
    key(SaveAndEditOther, ctl('K'), ctl('D')),
    key(NextWindow, ctl('O'), ctl('N')), ext(NextWindow, ScanF6),
    key(HelpIndex, ctl('J'), ctl('H')),
    key(ZoomWindow, ctl('O'), ctl('Z')), ext(ZoomWindow, ScanF5),
    key(MarkBlockBegin, ctl('K'), ctl('B')), ext(MarkBlockBegin, ScanF7),
    key(MarkBlockEnd, ctl('K'), ctl('K')), ext(MarkBlockEnd, ScanF8),
    key(GotoBlockBegin, ctl('Q'), ctl('B')),
    key(GotoBlockEnd, ctl('Q'), ctl('K')),
    key(CopyBlock, ctl('K'), ctl('C')),
    key(MoveBlock, ctl('K'), ctl('V')),
    key(DeleteBlock, ctl('K'), ctl('Y')),
    key(HideBlock, ctl('K'), ctl('H')),
    key(MarkWord, ctl('K'), ctl('T')),
    key(ToggleMarkerDisplay, ctl('K'), ctl('M')),
    key(SetMarker0, ctl('K'), '0'), key(SetMarker1, ctl('K'), '1'), key(SetMarker2, ctl('K'), '2'),
    key(SetMarker3, ctl('K'), '3'), key(SetMarker4, ctl('K'), '4'), key(SetMarker5, ctl('K'), '5'),
    key(SetMarker6, ctl('K'), '6'), key(SetMarker7, ctl('K'), '7'), key(SetMarker8, ctl('K'), '8'),
    key(SetMarker9, ctl('K'), '9'),
    key(GotoMarker0, ctl('Q'), '0'), key(GotoMarker1, ctl('Q'), '1'), key(GotoMarker2, ctl('Q'), '2'),
    key(GotoMarker3, ctl('Q'), '3'), key(GotoMarker4, ctl('Q'), '4'), key(GotoMarker5, ctl('Q'), '5'),
    key(GotoMarker6, ctl('Q'), '6'), key(GotoMarker7, ctl('Q'), '7'), key(GotoMarker8, ctl('Q'), '8'),
    key(GotoMarker9, ctl('Q'), '9'),
    key(ToggleMacroRecording, ctl('J'), ctl('T')),
    ext(PlayMacro1, ScanAlt1), ext(PlayMacro2, ScanAlt1 + 1), ext(PlayMacro3, ScanAlt1 + 2),
    ext(PlayMacro4, ScanAlt1 + 3), ext(PlayMacro5, ScanAlt1 + 4), ext(PlayMacro6, ScanAlt1 + 5),
    ext(PlayMacro7, ScanAlt1 + 6), ext(PlayMacro8, ScanAlt1 + 7), ext(PlayMacro9, ScanAlt1 + 8),
    key(PlayScratchMacroAsk, ctl('J'), ctl('I')),
    key(PlayScratchMacro1, ctl('J'), '1'), key(PlayScratchMacro2, ctl('J'), '2'), key(PlayScratchMacro3, ctl('J'), '3'),
    key(PlayScratchMacro4, ctl('J'), '4'), key(PlayScratchMacro5, ctl('J'), '5'), key(PlayScratchMacro6, ctl('J'), '6'),
    key(PlayScratchMacro7, ctl('J'), '7'), key(PlayScratchMacro8, ctl('J'), '8'), key(PlayScratchMacro9, ctl('J'), '9'),
    key(ProgramInfo, ctl('J'), ctl('V')),
    key(ShowFreeMemory, ctl('J'), ctl('R')),
    key(ToggleInsert, ctl('V')), ext(ToggleInsert, ScanIns),
    key(ToggleAutoIndent, ctl('Q'), ctl('I')),
    key(CaseToggle, ctl('O'), ctl('O')),
    key(CaseLower, ctl('O'), ctl('V')),
    key(CaseUpper, ctl('O'), ctl('U')),
    key(SetRightMargin, ctl('O'), ctl('R')),
    key(ReformatParagraph, ctl('B')),
    key(ToggleWordWrap, ctl('O'), ctl('W')),
    key(SetLeftMargin, ctl('O'), ctl('L')),
    key(ToggleTabLine, ctl('O'), ctl('T')),
    key(UndeleteAll, ctl('Q'), ctl('V')),
    key(ToggleJustify, ctl('O'), ctl('J')),
    key(TogglePageBreaks, ctl('O'), ctl('B')),
    key(ToggleFontDisplay, ctl('O'), ctl('D')),
    key(CenterLine, ctl('O'), ctl('C')),
    key(Print, ctl('K'), ctl('P')),
    key(DiscardDeletedLines, ctl('Q'), ctl('J')),
    key(ChangeDirectory, ctl('J'), ctl('D')),
    key(GotoPage, ctl('J'), ctl('P')),
    key(TabsAtWordStarts, ctl('O'), ctl('I')),
    key(EditTabLine, ctl('O'), ctl('E')),
    key(TempMarginNextTab, ctl('O'), ctl('G')),
    key(ReformatBlock, ctl('K'), ctl('F')),
    ext(CloseWindow, ScanF9),
    key(ToggleFixedTabs, ctl('O'), ctl('F')),
    key(TempMargin, ctl('O'), ctl('H')), ext(TempMargin, ScanF4),
    key(SaveAs, ctl('K'), ctl('N')),
    key(ToggleMenuKeyDisplay, ctl('J'), ctl('K')),
    key(PreviousWindow, ctl('O'), ctl('P')), ext(PreviousWindow, ScanShiftF6),
    key(NextSentence, ctl('Q'), ctl('Z')),
    key(PreviousSentence, ctl('Q'), ctl('W')),
    key(ShowFontOfCursor, ctl('J'), ctl('F')),
    ext(InsertFontBold, ScanAltB),
    ext(InsertFontDouble, ScanAltD),
    ext(InsertFontUnderline, ScanAltS),
    ext(InsertFontSuperscript, ScanAltH),
    ext(InsertFontSubscript, ScanAltL),
    ext(InsertFontCondensed, ScanAltC),
    ext(InsertFontItalic, ScanAltI),
    key(MarginRelease, ctl('O'), ctl('X')),
    key(SpellCheckPlaceholder, ctl('J'), ctl('S')),
    ext(HelpMenu, ScanF1),
    ext(Menu, ScanF10),
    key(AbortKey, ctl('U')),
};
// clang-format on
}  // namespace delivered
using delivered::defaultBindings;

// Runs entirely in the compiler, so the finished bytes stand in the program's data. The array
// starts zeroed and at moves forward with each byte written; what it does not reach stays 0, which
// supplies both the end entry and the zero fill after it.
consteval std::array<uint8_t, KeyAreaSize> buildKeyBindingArea() {
    std::array<uint8_t, KeyAreaSize> area{};
    constexpr std::string_view title = KeyAreaTitle;
    // Ties the text to the constant from which KeyAreaHeaderSize is computed: a longer title with
    // the old length would push the entries away from offset 29.
    static_assert(title.size() == KeyAreaTitleLength);
    size_t at = 0;
    area[at++] = uint8_t(title.size());
    for (char c : title) area[at++] = uint8_t(c);
    // Low byte first: 1024 is 0x0400, so 0 goes to offset 27 and 4 to offset 28.
    area[at++] = uint8_t(KeyEntryAreaSize & 0xFF);
    area[at++] = uint8_t(KeyEntryAreaSize >> 8);
    // Table order is kept and has a meaning: bindingIn numbers a command's bindings by it.
    // SaveText has its Ctrl-K Ctrl-S row before F2, so which = 0 gives the control keys and which
    // = 1 gives F2.
    for (const DefaultBinding& b : defaultBindings) {
        area[at++] = b.count;
        area[at++] = b.first;
        // A second byte stored for a one-key binding would be read as its command. Ctrl-W for
        // ScrollUp packs to three bytes (1, key, command), F3 for EditOtherFile to four (2,
        // KeyExtended, scan code, command).
        if (b.count == 2) area[at++] = b.second;
        area[at++] = commandByte(b.command);
    }
    // The test is >= because one zero byte must remain as the end entry: with at equal to 1053 the
    // entries would fill the area and no n = 0 would follow. A throw reached during constant
    // evaluation is a compile error, so an overfull table stops the build.
    if (at >= size_t(KeyAreaSize)) throw "the default bindings overflow the key area";
    return area;
}

}  // namespace

// One contiguous, writable object, so that it lies in the program file's
// data as one block an installation tool can rewrite, and kept by compiler
// and linker although nothing names it but the reference below.
[[gnu::used, gnu::retain]] constinit std::array<uint8_t, KeyAreaSize> keyBindingArea = buildKeyBindingArea();

// Decodes without copying: entry.keyBytes points into entries, so the result is usable as long as
// that memory lives unchanged. On false the caller's entry is left as it was. Key bytes and
// command byte are handed on as found; just the framing is tested.
bool keyEntryAt(const uint8_t* entries, int offset, KeyEntry& entry) {
    if (offset < 0 || offset >= KeyEntryAreaSize) return false;
    const int n = entries[offset];
    // An entry takes n + 2 bytes. At offset 1020 a two-key entry ends exactly at 1024 and passes,
    // while a three-key one would have its command byte at 1024 and fails. n = 0 fails here too,
    // so the end entry and a malformed one look alike to the caller.
    if (n < 1 || n > MaxKeySequence || offset + n + 2 > KeyEntryAreaSize) return false;
    entry = {entries + offset + 1, n, Command(entries[offset + n + 1])};
    return true;
}

// Walks up to the end entry; the bytes behind it are not looked at.
bool keyEntriesValid(const uint8_t* entries) {
    int offset = 0;
    while (offset < KeyEntryAreaSize) {
        const int n = entries[offset];
        // Tested before keyEntryAt, which also returns false for the end entry; in the other order
        // a well-formed area would be refused.
        if (n == 0) return true;
        KeyEntry entry;
        if (!keyEntryAt(entries, offset, entry)) return false;
        // n is at least 1 here, so the offset grows by 3 or more and the loop ends.
        offset += n + 2;
    }
    return false;  // no room left for the end entry
}

// For CharLeft in the default area, which = 0 gives the left arrow, 1 gives Ctrl-S and 2 an empty
// string. The walk ends at the first entry keyEntryAt refuses, so bindings behind a malformed
// entry are not found.
std::string bindingIn(const uint8_t* entries, Command command, int which) {
    KeyEntry entry;
    for (int offset = 0; keyEntryAt(entries, offset, entry); offset += entry.count + 2) {
        if (entry.command != command) continue;
        // which counts down on matching entries alone. The length is passed because an extended
        // key starts with a zero byte, at which a C-string constructor would stop.
        if (which-- == 0) return std::string(reinterpret_cast<const char*>(entry.keyBytes), size_t(entry.count));
    }
    return {};
}

}  // namespace meridox
