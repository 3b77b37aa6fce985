/*
 * Lets the user set up a print job, then starts it or stops a running one. The dialog is a loop
 * over numbered rows: a key moves the bar or runs a row, the row's function changes the shared
 * settings or the loaded driver, and all rows are drawn again from those values. The start row
 * runs the checks, and success there closes the dialog with true, upon which the print command
 * hands over to the print engine. Initialisation must come first, because it clears the engine,
 * the driver and the settings together. Changes made before Esc stay in force for the next job.
 */
#include "print/printDialog.h"

#include <array>
#include <string>
#include <vector>

#include "command/commands.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/fileNamePrompt.h"
#include "files/textFiles.h"
#include "macro/keySequenceEditor.h"
#include "menu/choiceList.h"
#include "menu/help.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/keyCodes.h"
#include "print/pagination.h"
#include "print/printEngine.h"
#include "print/printerDriver.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "search/fileNames.h"

namespace meridox {

PrintSettings printSettings;

namespace {

constexpr int BoxLeft = 10, BoxTop = 8, BoxRight = 78, BoxBottom = 22;
constexpr int RowCount = 13;
// 78 - 10 - 1 = 67 columns, 11 to 77.
constexpr int RowWidth = BoxRight - BoxLeft - 1;  // the box's inner width
constexpr size_t LabelWidth = 25;
constexpr int LabelBase = Msg::FontsLabel;  // row r's label is message 425 + r
constexpr int PromptRow = 21;
constexpr int OutputChoiceLeft = 37, OutputChoiceTop = 21;
constexpr int CodeListLeft = 32, CodeListTop = 7;
constexpr int CodeEditLeft = 5, CodeEditTop = 19, CodeEditRight = 75, CodeEditBottom = 24;
constexpr uint64_t ListReserve = 2000;
constexpr std::string_view DriverExtension = "TRB";
constexpr std::string_view DriverMask = "*.TRB";

// The numbers are positions in the box and also offsets into the label messages, so moving a row
// means moving its message too. The gaps 3, 8 and 12 are the separator lines.
enum Row : int {
    RowStart = 1,
    RowFileName = 2,
    RowFormatting = 4,
    RowFirstPage = 5,
    RowLastPage = 6,
    RowSingleSheets = 7,
    RowDriver = 9,
    RowOutput = 10,
    RowCodes = 11,
    RowSave = 13,
};

bool isSeparator(int row) { return row == 3 || row == 8 || row == 12; }

// A reference, not a copy: assigning to ps changes the settings the print engine reads.
PrintSettings& ps = printSettings;

// Both texts are three characters wide, so switching a value does not shift the column.
std::string onOff(bool on) { return on ? " AN" : "AUS"; }

// Names with wildcards are masks still to be resolved: they show as nothing.
std::string shownName(const std::string& name) { return hasWildcards(name) ? std::string() : name; }

// The row values are read afresh on each drawing, so a row's function only has to change the
// setting. Rows that are pure actions, such as start or save, show an empty value.
std::string rowValue(int row) {
    switch (row) {
    case RowFileName: return shownName(ps.printFileName);
    case RowFormatting: return onOff(ps.formatting);
    case RowFirstPage: return std::to_string(ps.firstPage);
    case RowLastPage: return std::to_string(ps.lastPage);
    case RowSingleSheets: return onOff(printerDriver.singleSheets);
    case RowDriver: return ps.driverFileName;
    // The port is stored from 0 but shown from 1: port 1 reads LPT2.
    case RowOutput: return ps.toFile ? shownName(ps.outputFileName) : "LPT" + std::to_string(ps.port + 1);
    default: return {};
    }
}

std::string labelOf(int row) { return messageText(LabelBase + row); }

// Spans the full box, columns 10 to 78 (69 characters), so that the tees replace the frame's side
// lines.
void drawSeparator(int row) {
    std::string line(size_t(BoxRight - BoxLeft + 1), char(DialogFrame.horizontal));
    line.front() = char(DialogFrame.leftTee);
    line.back() = char(DialogFrame.rightTee);
    fastWrite(line, BoxTop + row, BoxLeft, video.activeColours[ColourMenuFrame]);
}

void drawRow(int row, int selected) {
    if (isSeparator(row)) {
        drawSeparator(row);
        return;
    }
    std::string label = labelOf(row);
    // Pads a short label and cuts a long one to 25 characters, so that all values start in the
    // same column.
    label.resize(LabelWidth, ' ');
    std::string text = " " + label + rowValue(row);
    // Padding to the full width wipes what a longer earlier value left behind. With the leading
    // blank and the label taking 26 of 67 columns, a value is cut after 41.
    text.resize(size_t(RowWidth), ' ');
    const int screenRow = BoxTop + row;
    if (row == selected) {
        fastWrite(text, screenRow, BoxLeft + 1, video.activeColours[ColourMenuChoice]);
        return;
    }
    fastWrite(text, screenRow, BoxLeft + 1, video.activeColours[ColourMenuText]);
    // The label's first letter picks the row.
    fastWrite(text.substr(2, 1), screenRow, BoxLeft + 3, video.activeColours[ColourMenuHilite]);
}

void drawRows(int selected) {
    for (int row = 1; row <= RowCount; ++row) drawRow(row, selected);
}

void showDialogHint() { setMessageLine(messageText(Msg::CursorChangeHint)); }

// The picking letter is the label's second character, the same one drawRow highlights. The first
// row with that letter wins; 0 means that no row has it.
int rowOfLetter(uint8_t letter) {
    for (int row = 1; row <= RowCount; ++row) {
        if (isSeparator(row)) continue;
        const std::string label = labelOf(row);
        if (label.size() > 1 && uint8_t(label[1]) == letter) return row;
    }
    return 0;
}

int stepRow(int row, int step) {
    // Counts from 0 for the modulo, so the bar wraps at both ends: up from row 1 gives (0 - 1 +
    // 13) % 13 + 1 = 13. The loop goes on past separators, so down from row 2 lands on 4.
    do row = (row - 1 + step + RowCount) % RowCount + 1;
    while (isSeparator(row));
    return row;
}

bool plainName(const std::string& name) { return !name.empty() && !hasWildcards(name); }

void chooseDefaultPrintFile() {
    // A usable name from an earlier job or dialog is kept, even if another text is current by now.
    if (!ps.printFileName.empty() && !hasWildcards(ps.printFileName)) return;
    std::string name;
    // The last typed input can be just a mask, since askPrintFile seeds it with one, hence the
    // test for wildcards. If no candidate fits, the print file becomes empty and validatePrintJob
    // refuses to start.
    if (plainName(ps.lastPrintInput)) name = ps.lastPrintInput;
    else if (plainName(fileState.lastEditName)) name = fileState.lastEditName;
    else if (windows.windowCount > 0 && windows.currentWindow->fileName != "NONAME")
        name = windows.currentWindow->fileName;
    if (!name.empty()) addDefaultExtension(settings.defaultExtension, name);
    ps.printFileName = name;
}

// A file-name prompt of the dialog; "" after Esc or an empty answer.
std::string askName(int message, std::string& remembered, std::string_view extension) {
    std::string name = promptFileName(message, remembered, false, PromptRow);
    if (!name.empty()) addDefaultExtension(extension, name);
    return name;
}

void askPrintFile() {
    if (ps.lastPrintInput.empty()) ps.lastPrintInput = editor.defaultFileMask;
    const std::string name = askName(Msg::FileToPrintLabel, ps.lastPrintInput, settings.defaultExtension);
    if (!name.empty()) ps.printFileName = name;
}

void askPage(int& page, int message) {
    // An answer of 0 leaves the page as it was. Whether the first page lies after the last is
    // checked only at the start, so the two can be entered in either order.
    const int answer = askRelativeNumber(messageText(message), page);
    if (answer == 0) return;
    if (answer < 1 || answer > MaxPageNumber) showMessage(Msg::ValidPageNumbers);
    else page = answer;
}

// The folder the driver in use came from (the shipped drivers lie side by
// side), else the home directory.
std::string driverFolder() {
    if (ps.driverFileName.empty()) return editor.homeDirectory;
    const size_t slash = ps.driverFileName.find_last_of('/');
    return slash == std::string::npos ? editor.homeDirectory : ps.driverFileName.substr(0, slash + 1);
}

void askDriver() {
    // A local string, so each prompt begins again with the driver folder's mask.
    std::string mask = driverFolder() + std::string(DriverMask);
    const std::string name = askName(Msg::PdfFilePrompt, mask, DriverExtension);
    // Naming the driver already in use does not load it again, so codes edited in memory survive.
    if (name.empty() || name == ps.driverFileName) return;
    if (!fileExists(name)) {
        if (!editor.commandFailed) showMessage(Msg::FileNotFound);
        return;
    }
    // The name changes only after a successful load.
    if (loadDriverFile(name, printerDriver)) ps.driverFileName = name;
}

void askOutput() {
    ChoiceList list;
    list.left = OutputChoiceLeft;
    list.top = OutputChoiceTop;
    list.titleMessage = Msg::DeviceLabel;
    list.hintMessage = Msg::ArrowsScrollEscAborts;
    if (!setChoiceEntries(list, {std::string("Datei"), "LPT1", "LPT2"}, 0, ListReserve)) return;
    list.current = 0;
    chooseFromList(list);
    if (!editor.escPressed) {
        // Entry 0 is the file; entries 1 and 2 become ports 0 and 1. Choosing a file leaves the
        // port number untouched.
        ps.toFile = list.current == 0;
        if (!ps.toFile) ps.port = list.current - 1;
    }
    editor.escPressed = false;
    if (!ps.toFile) return;
    const std::string name = askName(Msg::OutputFileLabel, ps.lastOutputInput, {});
    if (!name.empty()) ps.outputFileName = name;
}

void saveDriver() {
    // The prompt works on a copy, so Esc or a refused overwrite leaves the name of the driver in
    // use alone.
    std::string proposal = ps.driverFileName;
    const std::string name = askName(Msg::PdfFilePrompt, proposal, DriverExtension);
    if (name.empty()) return;
    if (fileExists(name) && !askYesNo(messageText(Msg::OverwriteFileQuestion))) return;
    saveDriverFile(name, printerDriver);
    ps.driverFileName = name;
}

// Runs a row; true when the dialog ends with "start".
bool executeRow(int row) {
    switch (row) {
    case RowStart: return validatePrintJob();
    case RowFileName: askPrintFile(); break;
    case RowFormatting:
        ps.formatting = !ps.formatting;
        // Also stored in the editor's settings, from which initPrinting takes the start value.
        settings.printFormatting = ps.formatting;
        break;
    case RowFirstPage: askPage(ps.firstPage, Msg::FirstPageLabel); break;
    case RowLastPage: askPage(ps.lastPage, Msg::LastPageLabel); break;
    // This switch belongs to the driver, not to the print settings, so initPrinting resets it
    // along with the driver.
    case RowSingleSheets: printerDriver.singleSheets = !printerDriver.singleSheets; break;
    case RowDriver: askDriver(); break;
    case RowOutput: askOutput(); break;
    case RowCodes: editPrinterCodes(); break;
    case RowSave: saveDriver(); break;
    default: break;
    }
    return false;
}

// Printing the print file into itself would empty it before it is read.
bool sameFile(const std::string& a, const std::string& b) {
    // Links are resolved before the names are normalised, so a link to the print file or another
    // spelling of its path counts as the same file.
    return normaliseFileName(dosResolveLinks(a)) == normaliseFileName(dosResolveLinks(b));
}

// The order must follow the layout of driverCodes, two entries for each pair, because
// editPrinterCodes computes the pair and the side from the entry's position.
std::vector<std::string> codeListEntries() {
    std::vector<std::string> entries{messageText(Msg::Initialisation), messageText(Msg::Reset)};
    for (int n = FirstFontPair; n <= LastFontPair; ++n) {
        const std::string label = messageText(Msg::ColourRoleBold + n - 1);
        entries.push_back(label + " AN");
        entries.push_back(label + "AUS");
    }
    return entries;
}

}  // namespace

void initPrinting(std::string_view driverFile) {
    // Closes the files of an earlier job before the state around it is replaced.
    resetPrintEngine();
    editor.printing = false;
    printerDriver = PrinterDriver{};
    ps = PrintSettings{};
    ps.toFile = settings.printToFile;
    ps.port = settings.printerPort;
    ps.formatting = settings.printFormatting;
    // The driver's name is recorded only when the file was loaded; otherwise the empty driver
    // stays and the name is empty.
    if (!driverFile.empty() && fileExists(driverFile) && loadDriverFile(driverFile, printerDriver))
        ps.driverFileName = std::string(driverFile);
}

void printCommand() {
    if (printingActive()) {
        if (askYesNo(messageText(Msg::StopPrintingQuestion))) stopPrinting();
        return;
    }
    if (!printSettingsDialog()) return;
    if (startPrintJob()) {
        // Set only once the files are open and the job is prepared: printSlice does nothing while
        // this flag is off.
        editor.printing = true;
        editor.screenDirty = true;
    }
}

bool printSettingsDialog() {
    chooseDefaultPrintFile();
    BoxRecord box;
    openTitledBox(DialogFrame, messageText(Msg::PrinterSettingsTitle), BoxLeft, BoxTop, BoxRight, BoxBottom, box);
    setTextWindowFull();
    clearHint();
    showDialogHint();
    int selected = RowStart;
    drawRows(selected);
    KeySet dialogKeys{ChoiceUp, ChoiceDown, ChoiceHelp, KeyEnter, KeyEsc};
    // Just the capitals A to Z are accepted as letters, and rowOfLetter compares them exactly with
    // the label.
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) dialogKeys.bits.set(letter);
    bool start = false;
    for (;;) {
        const uint8_t key = readChoice(dialogKeys);
        if (editor.escPressed || key == KeyEsc) break;
        // 0 means there is no row to run, which covers moving, help and letters that no label has.
        int run = 0;
        if (key == ChoiceUp) selected = stepRow(selected, -1);
        else if (key == ChoiceDown) selected = stepRow(selected, 1);
        else if (key == ChoiceHelp) showHelp(Command::Print);
        else if (key == KeyEnter) run = selected;
        else if (const int row = rowOfLetter(key)) run = selected = row;
        if (run) {
            // Shows the bar on a row picked by its letter before its prompt opens.
            drawRows(selected);
            start = executeRow(run);
            // A failed row leaves the dialog open: its message was the end of it.
            editor.commandFailed = false;
            // Esc inside a row's prompt ends only that prompt; left set, the flag would close the
            // whole dialog at the next key.
            editor.escPressed = false;
            if (start) break;
        }
        drawRows(selected);
        showDialogHint();
    }
    editor.escPressed = false;
    restoreIdleLine();
    closeTitledBox(box);
    return start;
}

bool validatePrintJob() {
    // The engine reads the file from disk, so unsaved changes in a window would be missing from
    // the print.
    bool modified = false;
    forEachWindow([&](const Window* w) {
        if (w->fileName == ps.printFileName && w->modified) modified = true;
    });
    if (modified) {
        showMessage(Msg::SaveBeforePrinting);
        return false;
    }
    if (ps.printFileName.empty() || !fileExists(ps.printFileName)) {
        if (!editor.commandFailed) showMessage(Msg::PrintFileNotFound);
        return false;
    }
    if (ps.toFile) {
        if (ps.outputFileName.empty() || hasWildcards(ps.outputFileName)) {
            showMessage(Msg::NoOutputFileGiven);
            return false;
        }
        if (sameFile(ps.outputFileName, ps.printFileName)) {
            showMessage(Msg::OutputIsPrintFile);
            return false;
        }
        if (fileExists(ps.outputFileName) && !askYesNo(messageText(Msg::OverwriteFileQuestion))) return false;
    }
    // Equal numbers are allowed and print a single page. The test applies even when formatting is
    // off, although the engine then ignores the range.
    if (ps.lastPage < ps.firstPage) {
        showMessage(Msg::FirstPageAfterLastPage);
        return false;
    }
    return true;
}

void editPrinterCodes() {
    // Kept outside the loop so that the list opens again on the code just edited.
    int entry = 0;
    for (;;) {
        ChoiceList list;
        list.left = CodeListLeft;
        list.top = CodeListTop;
        list.titleMessage = Msg::PrinterCodesTitle;
        list.hintMessage = Msg::ArrowsScrollEscAborts;
        std::vector<std::string> entries = codeListEntries();
        if (!setChoiceEntries(list, entries, 0, ListReserve)) return;
        list.current = entry;
        chooseFromList(list);
        // The Esc flag stays set here; the dialog loop clears it after the row.
        if (editor.escPressed) return;
        entry = list.current;
        std::string title = entries[size_t(entry)];
        if (entry >= 2) title += ' ';
        // Two entries make a pair: entry 5 is driverCodes[2][1], entry 0 is driverCodes[0][0]. The
        // reference lets the editor change the loaded driver directly; the driver file changes
        // only through the save row.
        std::string& code = printerDriver.driverCodes[size_t(entry / 2)][size_t(entry % 2)];
        {
            // The key code mode is off just for this edit and gets its old value back at the end
            // of the block, on every way out.
            ScopedValue<bool> bytesAsKeys(keySequence.keyCodeMode, false);
            editKeySequence(title, CodeEditLeft, CodeEditTop, CodeEditRight, CodeEditBottom, MaxDriverCodeLength, code);
        }
        if (editor.escPressed) {
            editor.escPressed = false;
            return;
        }
    }
}

}  // namespace meridox
