/*
 * Maps each command number to the function that carries it out and to the flags that say what must
 * happen around it. Rows is indexed directly by the number, so its order is part of its meaning,
 * and the assertions after it check that order during the build. executeCommand fetches a row
 * through commandRow, calls the handler and then acts on the pagination, restore-line and scroll
 * flags; commandHasFlag answers questions about a single flag. Handlers take no arguments, so
 * small templates supply the marker, font code, macro slot or count that a row stands for.
 */
#include "command/commandTable.h"

#include "command/messageNumbers.h"
#include "core/line.h"

#include "config/configFile.h"
#include "config/settingsDialogs.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/deletedLines.h"
#include "core/deletions.h"
#include "core/restoreLine.h"
#include "core/typing.h"
#include "core/windowCommands.h"
#include "core/windows.h"
#include "dos/dosCommand.h"
#include "edit/blockOperations.h"
#include "edit/caseAndFonts.h"
#include "edit/centerLine.h"
#include "edit/deletedLineCommands.h"
#include "edit/formatLine.h"
#include "edit/gotoCommands.h"
#include "edit/margins.h"
#include "edit/markerLists.h"
#include "edit/markers.h"
#include "edit/programInfo.h"
#include "edit/reformat.h"
#include "edit/sentences.h"
#include "edit/tabs.h"
#include "edit/tabsLineEditor.h"
#include "edit/windowHeight.h"
#include "files/fileCommands.h"
#include "files/pickList.h"
#include "files/windowFiles.h"
#include "macro/macroFile.h"
#include "macro/macroList.h"
#include "macro/macroPlayback.h"
#include "macro/macroRecording.h"
#include "menu/help.h"
#include "menu/menu.h"
#include "print/printDialog.h"
#include "screen/prompts.h"
#include "search/find.h"
#include "search/replace.h"

namespace meridox {

namespace {

// A CommandHandler takes no arguments, so the marker number is fixed as a template argument. Each
// value gives a function of its own whose address can stand in the constexpr table: the row of
// SetMarker3 holds setMarkerOf<3>, which calls setMarker(3). The number in the row's template
// argument must match the command, since the assertions below compare only command numbers and
// places, not handlers.
template <int N>
void setMarkerOf() {
    setMarker(N);
}
// The counterpart of setMarkerOf, used for the markers 0 to 9. Its rows carry RenewsRestoreLine as
// well, so executeCommand takes the restore copy anew after the jump even if the cursor ends up on
// the line where it began.
template <int N>
void gotoMarkerOf() {
    gotoMarker(N);
}
// The code is a uint8_t template argument, so a constant that does not fit into a byte is refused
// by the compiler instead of being cut. A further font command needs only a FontCode constant and
// a row, not another function.
template <uint8_t Code>
void insertFontCodeOf() {
    insertFontCode(Code);
}
// Plays a macro slot once. The table uses it for the slots 1 to 9 only; slot 0 is reached through
// playScratchMacroOf, which varies the count instead of the slot.
template <int Slot>
void playMacroOf() {
    playMacro(Slot, 1);
}
// Count 0 asks for the count.
template <int Count>
void playScratchMacroOf() {
    // Here the slot is fixed at 0 and the count varies: PlayScratchMacro3 calls playMacro(0, 3),
    // whereas PlayMacro3 calls playMacro(3, 1). Both arguments are plain numbers, so the compiler
    // would not notice if they were exchanged.
    playMacro(0, Count);
}
// A wrapper that calls saveSettings without arguments and drops any result. The table needs a
// plain void() function: a pointer to one that returns a value or has default parameters does not
// convert to CommandHandler.
void saveSettingsCommand() { saveSettings(); }
// Shows a message and does nothing to the text, so its row needs no flags. Unlike the Unused rows
// it has a handler, and commandHasHandler therefore answers true for it.
void spellCheckPlaceholder() { showMessage(Msg::CorrectYourTypos); }

// One row per command number, in number order.
constexpr CommandRow Rows[] = {
    {Command::CharLeft, charLeft, 0},
    {Command::CharRight, charRight, 0},
    {Command::WordLeft, wordLeft, 0},
    {Command::WordRight, wordRight, 0},
    {Command::LineUp, lineUp, AddsScrollStep},
    {Command::LineDown, lineDown, AddsScrollStep},
    {Command::ScrollUp, scrollUp, 0},
    {Command::ScrollDown, scrollDown, 0},
    {Command::PageDown, pageDown, 0},
    {Command::PageUp, pageUp, 0},
    {Command::TextBegin, textBegin, 0},
    {Command::TextEnd, textEnd, 0},
    {Command::LineBegin, lineBegin, 0},
    {Command::LineEnd, lineEnd, 0},
    {Command::WindowTop, windowTop, 0},
    {Command::WindowBottom, windowBottom, 0},
    {Command::PrevSameIndent, prevSameIndent, 0},
    {Command::NextSameIndent, nextSameIndent, 0},
    {Command::GotoLine, gotoLine, 0},
    {Command::GotoColumn, gotoColumn, 0},
    {Command::GotoWindow, gotoWindow, 0},
    {Command::GotoPreviousPosition, gotoPreviousPosition, 0},
    {Command::UndeleteLine, undeleteLine, RestartsPagination},
    {Command::RestoreLine, restoreLine, RestartsPagination},
    {Command::Tab, tab, RestartsPagination},
    {Command::LiteralChar, literalChar, RestartsPagination},
    {Command::NewLine, newLine, RestartsPagination},
    {Command::InsertLineBreak, insertLineBreak, RestartsPagination},
    {Command::DeleteChar, deleteChar, RestartsPagination},
    {Command::DeleteCharLeft, deleteCharLeft, RestartsPagination},
    {Command::DeleteWord, deleteWord, RestartsPagination},
    {Command::DeleteToLineEnd, deleteToLineEnd, RestartsPagination},
    {Command::DeleteLine, deleteLine, RestartsPagination},
    {Command::DeleteLineNoUndo, deleteLineNoUndo, RestartsPagination},
    {Command::Find, find, 0},
    {Command::Replace, replace, 0},
    {Command::ReplaceWithMacro, replaceWithMacro, 0},
    {Command::RepeatFind, repeatFind, 0},
    {Command::DosCommand, dosCommand, StaysInMenu | WithoutText},
    {Command::BackTab, backTab, 0},
    {Command::EditOtherFile, editOtherFile, 0},
    {Command::Quit, quitProgram, WithoutText},
    {Command::ReadFile, readFileCommand, 0},
    {Command::SaveText, saveText, 0},
    {Command::WriteBlock, writeBlockCommand, 0},
    {Command::SaveAllAndQuit, saveAllAndQuit, 0},
    {Command::OpenWindow, openWindow, WithoutText},
    {Command::WindowHeight, windowHeight, 0},
    {Command::SaveAndEditOther, saveAndEditOther, 0},
    {Command::NextWindow, nextWindow, 0},
    {Command::HelpIndex, helpIndex, 0},
    {Command::ZoomWindow, zoomWindow, 0},
    {Command::MarkBlockBegin, markBlockBegin, RenewsRestoreLine},
    {Command::MarkBlockEnd, markBlockEnd, RenewsRestoreLine},
    {Command::GotoBlockBegin, gotoBlockBegin, RenewsRestoreLine},
    {Command::GotoBlockEnd, gotoBlockEnd, RenewsRestoreLine},
    {Command::CopyBlock, copyBlock, RenewsRestoreLine},
    {Command::MoveBlock, moveBlock, RenewsRestoreLine},
    {Command::DeleteBlock, deleteBlock, RenewsRestoreLine},
    {Command::HideBlock, hideBlock, RenewsRestoreLine},
    {Command::MarkWord, markWord, RenewsRestoreLine},
    {Command::ToggleMarkerDisplay, toggleMarkerDisplay, RenewsRestoreLine},
    {Command::SetMarker0, setMarkerOf<0>, RenewsRestoreLine},
    {Command::SetMarker1, setMarkerOf<1>, RenewsRestoreLine},
    {Command::SetMarker2, setMarkerOf<2>, RenewsRestoreLine},
    {Command::SetMarker3, setMarkerOf<3>, RenewsRestoreLine},
    {Command::SetMarker4, setMarkerOf<4>, RenewsRestoreLine},
    {Command::SetMarker5, setMarkerOf<5>, RenewsRestoreLine},
    {Command::SetMarker6, setMarkerOf<6>, RenewsRestoreLine},
    {Command::SetMarker7, setMarkerOf<7>, RenewsRestoreLine},
    {Command::SetMarker8, setMarkerOf<8>, RenewsRestoreLine},
    {Command::SetMarker9, setMarkerOf<9>, RenewsRestoreLine},
    {Command::GotoMarker0, gotoMarkerOf<0>, RenewsRestoreLine},
    {Command::GotoMarker1, gotoMarkerOf<1>, RenewsRestoreLine},
    {Command::GotoMarker2, gotoMarkerOf<2>, RenewsRestoreLine},
    {Command::GotoMarker3, gotoMarkerOf<3>, RenewsRestoreLine},
    {Command::GotoMarker4, gotoMarkerOf<4>, RenewsRestoreLine},
    {Command::GotoMarker5, gotoMarkerOf<5>, RenewsRestoreLine},
    {Command::GotoMarker6, gotoMarkerOf<6>, RenewsRestoreLine},
    {Command::GotoMarker7, gotoMarkerOf<7>, RenewsRestoreLine},
    {Command::GotoMarker8, gotoMarkerOf<8>, RenewsRestoreLine},
    {Command::GotoMarker9, gotoMarkerOf<9>, RenewsRestoreLine},
    {Command::LoadMacroFile, loadMacroFile, 0},
    {Command::SaveMacroFile, saveMacroFile, 0},
    {Command::ToggleMacroRecording, toggleMacroRecording, 0},
    {Command::PlayMacro1, playMacroOf<1>, 0},
    {Command::PlayMacro2, playMacroOf<2>, 0},
    {Command::PlayMacro3, playMacroOf<3>, 0},
    {Command::PlayMacro4, playMacroOf<4>, 0},
    {Command::PlayMacro5, playMacroOf<5>, 0},
    {Command::PlayMacro6, playMacroOf<6>, 0},
    {Command::PlayMacro7, playMacroOf<7>, 0},
    {Command::PlayMacro8, playMacroOf<8>, 0},
    {Command::PlayMacro9, playMacroOf<9>, 0},
    {Command::PlayScratchMacroAsk, playScratchMacroOf<0>, 0},
    {Command::PlayScratchMacro1, playScratchMacroOf<1>, 0},
    {Command::PlayScratchMacro2, playScratchMacroOf<2>, 0},
    {Command::PlayScratchMacro3, playScratchMacroOf<3>, 0},
    {Command::PlayScratchMacro4, playScratchMacroOf<4>, 0},
    {Command::PlayScratchMacro5, playScratchMacroOf<5>, 0},
    {Command::PlayScratchMacro6, playScratchMacroOf<6>, 0},
    {Command::PlayScratchMacro7, playScratchMacroOf<7>, 0},
    {Command::PlayScratchMacro8, playScratchMacroOf<8>, 0},
    {Command::PlayScratchMacro9, playScratchMacroOf<9>, 0},
    {Command::ProgramInfo, programInfo, StaysInMenu | WithoutText},
    {Command::ShowFreeMemory, showFreeMemory, StaysInMenu | WithoutText},
    {Command::ToggleInsert, toggleInsert, StaysInMenu},
    {Command::ToggleAutoIndent, toggleAutoIndent, StaysInMenu},
    {Command::CaseToggle, caseToggle, 0},
    {Command::CaseLower, caseLower, 0},
    {Command::CaseUpper, caseUpper, 0},
    {Command::SetRightMargin, setRightMargin, StaysInMenu},
    {Command::ReformatParagraph, reformatParagraph, 0},
    {Command::ToggleWordWrap, toggleWordWrap, StaysInMenu},
    {Command::SetLeftMargin, setLeftMargin, StaysInMenu},
    {Command::ToggleTabLine, toggleTabLine, StaysInMenu},
    {Command::UndeleteAll, undeleteAll, 0},
    {Command::ToggleJustify, toggleJustify, StaysInMenu},
    {Command::TogglePageBreaks, togglePageBreaks, StaysInMenu},
    {Command::ToggleFontDisplay, toggleFontDisplay, StaysInMenu},
    {Command::CenterLine, centerLine, 0},
    {Command::ScreenColours, screenColours, StaysInMenu | WithoutText},
    {Command::SaveSettings, saveSettingsCommand, StaysInMenu | WithoutText},
    {Command::Print, printCommand, StaysInMenu | WithoutText},
    {Command::DiscardDeletedLines, discardDeletedLines, 0},
    {Command::Unused125, nullptr, 0},
    {Command::Unused126, nullptr, 0},
    {Command::ChangeDirectory, changeDirectory, StaysInMenu | WithoutText},
    {Command::SetFileMask, setFileMask, StaysInMenu | WithoutText},
    {Command::GotoPage, gotoPage, 0},
    {Command::SetTopBlankLines, setTopBlankLines, StaysInMenu},
    {Command::SetBottomBlankLines, setBottomBlankLines, StaysInMenu},
    {Command::SetPageLength, setPageLength, StaysInMenu},
    {Command::SetUndeleteLimit, setUndeleteLimit, StaysInMenu | WithoutText},
    {Command::ToggleReadTabsAsSpaces, toggleReadTabsAsSpaces, StaysInMenu | WithoutText},
    {Command::SetDefaultExtension, setDefaultExtension, StaysInMenu | WithoutText},
    {Command::TabsAtWordStarts, tabsAtWordStarts, 0},
    {Command::SetTabWidth, setTabWidth, StaysInMenu | WithoutText},
    {Command::SaveTabLine, saveTabLine, 0},
    {Command::EditTabLine, editTabLine, StaysInMenu},
    {Command::TempMarginNextTab, tempMarginNextTab, 0},
    {Command::ReformatBlock, reformatBlock, 0},
    {Command::CloseWindow, closeWindowCommand, 0},
    {Command::MarkerMenu, markerMenu, StaysInMenu},
    {Command::GotoMarkerMenu, gotoMarkerMenu, 0},
    {Command::PlayMacroFromList, playMacroFromList, 0},
    {Command::ToggleFixedTabs, toggleFixedTabs, StaysInMenu},
    {Command::TempMargin, tempMargin, 0},
    {Command::Unused148, nullptr, 0},
    {Command::ToggleReadWordStar, toggleReadWordStar, StaysInMenu | WithoutText},
    {Command::EditMacro, editMacro, StaysInMenu},
    {Command::SaveAs, saveAsCommand, 0},
    {Command::ToggleMenuKeyDisplay, toggleMenuKeyDisplay, StaysInMenu | WithoutText},
    {Command::PreviousWindow, previousWindow, 0},
    {Command::NextSentence, nextSentence, 0},
    {Command::PreviousSentence, previousSentence, 0},
    {Command::ResetTabStops, resetTabStops, 0},
    {Command::ShowFontOfCursor, showFontOfCursor, 0},
    {Command::InsertFontBold, insertFontCodeOf<FontCodeBold>, 0},
    {Command::InsertFontDouble, insertFontCodeOf<FontCodeDouble>, 0},
    {Command::InsertFontUnderline, insertFontCodeOf<FontCodeUnderline>, 0},
    {Command::InsertFontSuperscript, insertFontCodeOf<FontCodeSuperscript>, 0},
    {Command::InsertFontSubscript, insertFontCodeOf<FontCodeSubscript>, 0},
    {Command::InsertFontCondensed, insertFontCodeOf<FontCodeCondensed>, 0},
    {Command::InsertFontItalic, insertFontCodeOf<FontCodeItalic>, 0},
    {Command::ToggleSnowControl, toggleSnowControl, StaysInMenu | WithoutText},
    {Command::ToggleBlockCursor, toggleBlockCursor, StaysInMenu | WithoutText},
    {Command::Toggle43Lines, toggle43Lines, StaysInMenu | WithoutText},
    {Command::MarginRelease, marginReleaseToggle, 0},
    {Command::SpellCheckPlaceholder, spellCheckPlaceholder, 0},
    {Command::Unused170, nullptr, 0},
    {Command::ToggleWriteSpacesAsTabs, toggleWriteSpacesAsTabs, StaysInMenu | WithoutText},
    {Command::ToggleCompress, toggleCompress, StaysInMenu},
    {Command::ToggleZoomNewWindows, toggleZoomNewWindows, StaysInMenu | WithoutText},
    {Command::HelpMenu, helpTopicList, StaysInMenu | WithoutText},
    {Command::HelpTopic175, showHelpOfLastCommand, 0},
    {Command::HelpTopic176, showHelpOfLastCommand, 0},
    {Command::HelpTopic177, showHelpOfLastCommand, 0},
    {Command::HelpTopic178, showHelpOfLastCommand, 0},
    {Command::HelpTopic179, showHelpOfLastCommand, 0},
    {Command::HelpTopic180, showHelpOfLastCommand, 0},
    {Command::HelpTopic181, showHelpOfLastCommand, 0},
    {Command::HelpTopic182, showHelpOfLastCommand, 0},
    {Command::HelpTopic183, showHelpOfLastCommand, 0},
    {Command::HelpTopic184, showHelpOfLastCommand, 0},
    {Command::HelpTopic185, showHelpOfLastCommand, 0},
    {Command::HelpTopic186, showHelpOfLastCommand, 0},
    {Command::HelpTopic187, showHelpOfLastCommand, 0},
    {Command::HelpTopic188, showHelpOfLastCommand, 0},
    {Command::HelpTopic189, showHelpOfLastCommand, 0},
    {Command::HelpTopic190, showHelpOfLastCommand, 0},
    {Command::Menu, nullptr, 0},
    {Command::AbortKey, nullptr, 0},
    {Command::NoChoice, nullptr, 0},
};
// Ties the table's length to CommandCount, the limit that commandRow tests before it indexes Rows.
// A command added to the enumeration and counted there, but given no row here, stops the build
// instead of letting commandRow read past the end. The length alone would not reveal two exchanged
// rows; that is left to rowsInOrder.
static_assert(std::size(Rows) == CommandCount);

// Compares every row's command with its place. Row 43 must hold SaveText, which is number 43; if
// it were exchanged with WriteBlock, the loop would find 44 at place 43 and return false. Being
// consteval, the function runs only in the compiler and costs the program nothing.
consteval bool rowsInOrder() {
    for (size_t i = 0; i < std::size(Rows); ++i)
        if (size_t(Rows[i].command) != i) return false;
    return true;
}
// Because of this check a new command belongs at the place of its number, not at the end or beside
// related commands. A number that is given up needs a row with a null handler, as Unused125 has,
// or the rows after it would move up by one and fail here.
static_assert(rowsInOrder(), "the row of command n stands at place n");

}  // namespace

// The single way into Rows from outside. It returns a reference to static data for any value, so
// callers need no check of their own: executeCommand keeps the reference while the handler runs
// and reads the flags afterwards. A null handler is a normal result, found also in the rows of
// Menu and AbortKey, and has to be tested before the call.
const CommandRow& commandRow(Command command) {
    // Static, so that the returned reference stays valid after the call. Its contents equal those
    // of the table's last row, NoChoice: no handler and no flags, which makes commandHasFlag and
    // commandHasHandler answer false for a number outside the table.
    static constexpr CommandRow none{Command::NoChoice, nullptr, 0};
    // An enum class variable can hold a value that has no enumerator, for instance after a cast
    // from a number. The test is >= because the rows end at CommandCount - 1; CommandCount itself
    // would already be one past them.
    if (commandNumber(command) >= CommandCount) return none;
    // The number is the index, with no search; this is correct only because rowsInOrder has proved
    // the order of the table.
    return Rows[size_t(command)];
}

}  // namespace meridox
