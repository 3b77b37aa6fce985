#include "print/printEngine.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/line.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/dosFiles.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "print/headerFooter.h"
#include "print/pagination.h"
#include "print/printDialog.h"
#include "print/printerDriver.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

PrintJob printJob;

namespace {

constexpr uint8_t FormFeed = 0x0C;
constexpr uint8_t Cr = '\r';
constexpr uint8_t Lf = '\n';
constexpr uint8_t CtrlO = 0x0F;
constexpr uint8_t DotMark = '@';
constexpr std::string_view LineEnd = "\r\n";
constexpr size_t MaxDotLine = 255;
// The row of the engine's questions.
constexpr int QuestionRow = 12;

// Interrupt 17h.
constexpr uint8_t PrinterPrint = 0x00;
constexpr uint8_t PrinterStatus = 0x02;
constexpr uint8_t StatusNotBusy = 0x80;
constexpr uint8_t StatusOutOfPaper = 0x20;
constexpr uint8_t StatusIoError = 0x08;
constexpr uint8_t StatusErrors = StatusOutOfPaper | StatusIoError;

PrintJob& job = printJob;

bool formatting() { return printSettings.formatting; }

uint8_t printerCall(uint8_t function, uint8_t byte) {
    Registers r;
    r.ax = uint16_t(function << 8 | byte);
    r.dx = uint16_t(printSettings.port);
    printerInterrupt(r);
    return r.ah();
}

PrinterError errorOfStatus(uint8_t status) {
    if ((status & StatusErrors) == StatusErrors) return PrinterError::OutOfPaper;
    return (status & StatusIoError) ? PrinterError::NotReady : PrinterError::NotResponding;
}

// The engine runs inside other commands' waits: its boxes must leave their
// flags as they were.
struct BackgroundBox {
    ScopedValue<bool> failed{editor.commandFailed, editor.commandFailed};
    ScopedValue<bool> escaped{editor.escPressed, false};
};

// The question of a printer error; true when the user goes on (Enter).
// The job does not advance while it waits.
bool askPrinterError(PrinterError kind) {
    BackgroundBox keep;
    editor.printing = false;
    const std::string text =
        messageText(Msg::PrintFileReadError + int(kind)) + messageText(Msg::EscAbortsEnterContinues);
    const uint8_t key = promptBox(text, QuestionRow, {KeyEnter, KeyEsc}, BoxNormal);
    editor.printing = true;
    return key == KeyEnter && !editor.escPressed && kind != PrinterError::StackOverflow;
}

void showBackgroundMessage(int number) {
    BackgroundBox keep;
    showMessage(number);
}

bool inPageRange() {
    const int page = job.layout.printPageNumber;
    return !formatting() || (page >= printSettings.firstPage && page <= printSettings.lastPage);
}

// Bytes onto the code stack so that they come out in their order.
bool push(std::string_view bytes) {
    if (job.stackDepth + bytes.size() > size_t(CodeStackSize)) {
        askPrinterError(PrinterError::StackOverflow);
        stopPrinting();
        return false;
    }
    for (size_t i = bytes.size(); i-- > 0;) job.codeStack[size_t(job.stackDepth++)] = uint8_t(bytes[i]);
    return true;
}

bool pushByte(uint8_t byte) {
    const char c = char(byte);
    return push(std::string_view(&c, 1));
}

// The next block of the print file; an empty read is the end of the file.
void readNextBlock() {
    uint32_t got = 0;
    const int result = dosRead(job.printFile, &job.readBuffer[1], PrintReadBlock, got);
    if (result != DosOk) {
        {
            BackgroundBox keep;
            checkIoError(result);
        }
        if (!askPrinterError(PrinterError::ReadError)) {
            stopPrinting();
            return;
        }
    } else if (got == 0) {
        job.readBuffer[1] = KeyCtrlZ;
        got = 1;
    }
    job.readCount = int(got);
    job.readPos = 1;
}

// --- output ------------------------------------------------------------------

// Hands the waiting bytes to the output file; false when the file took
// fewer than all of them (an error or a full disk).
bool flushOutputFile() {
    while (job.outputCount > 0 && job.outputFile != NoFile) {
        uint32_t written = 0;
        const int result = dosWrite(job.outputFile, job.outputBytes.data(), uint32_t(job.outputCount), written);
        written = std::min(written, uint32_t(job.outputCount));
        std::memmove(job.outputBytes.data(), job.outputBytes.data() + written, size_t(job.outputCount) - written);
        job.outputCount -= int(written);
        if (result != DosOk || written == 0) return false;
    }
    return true;
}

// Until the file takes the bytes or the user gives up (the job stops).
bool flushOutputFileAsking() {
    while (!flushOutputFile()) {
        if (!askPrinterError(PrinterError::WriteError)) {
            stopPrinting();
            return false;
        }
    }
    return true;
}

// Sends the bytes waiting for the port; an error asks and Enter sends the
// byte again.
bool sendPortBytes() {
    size_t sent = 0;
    while (sent < job.portBytes.size()) {
        const uint8_t status = printerCall(PrinterPrint, uint8_t(job.portBytes[sent]));
        if (status & StatusErrors) {
            if (!askPrinterError(errorOfStatus(status))) {
                stopPrinting();
                return false;
            }
            continue;
        }
        ++sent;
    }
    job.portBytes.clear();
    return true;
}

void outputChar(uint8_t c) {
    if (printSettings.toFile) {
        if (job.outputCount == PrintOutputBlock && !flushOutputFileAsking()) return;
        job.outputBytes[size_t(job.outputCount++)] = c;
        return;
    }
    if (c == KeyCtrlZ) return;  // a printer gets no end-of-text mark
    if (job.spooler.active) spoolerByte(job.spooler, c, job.portBytes);
    else job.portBytes.push_back(char(c));
    sendPortBytes();
}

// The end of the file has been printed: what waits goes out, then the job
// ends (called again by later slices while a port still holds bytes).
void finishJob() {
    if (printSettings.toFile) {
        if (!flushOutputFileAsking()) return;
    } else {
        if (job.spooler.active) spoolerFinish(job.spooler, job.portBytes);
        if (!sendPortBytes()) return;
        // A slow target gets its last bytes over the next slices; the job
        // ends when it has them all.
        if (!printerDrained(printSettings.port)) return;
    }
    stopPrinting();
}

// --- pages -------------------------------------------------------------------

void queueBlock(bool header) {
    PrintLayout& l = job.layout;
    PageBlock block;
    if (header) {
        job.headerDue = false;
        l.lineOnPage = std::max(l.lineOnPage, 1);
        if (l.printTopMargin == 0) return;
        block.firstLine = l.lineOnPage;
        block.lastLine = l.printTopMargin;
        if (l.headerLine < l.printTopMargin) block.textLine = l.headerLine + 1;
    } else {
        job.footerDue = false;
        if (l.printBottomMargin == 0) return;
        block.firstLine = l.lineOnPage;
        block.lastLine = l.printPageLength;
        if (l.footerLine < l.printBottomMargin) block.textLine = l.printPageLength - l.footerLine;
        block.endsWithFormFeed = printerDriver.formFeedAfterFooter;
    }
    if (!formatting()) return;
    if (block.textLine > 0)
        block.text = header ? expandHeaderFooter(l.headerText, l.printPageNumber, printerDriver)
                            : footerLineText(l, printerDriver);
    std::string bytes;
    if (!buildPageBlock(block, job.printerAttributes, printerDriver, bytes)) {
        askPrinterError(PrinterError::StackOverflow);
        stopPrinting();
        return;
    }
    push(bytes);
}

void askForPaper() {
    bool aborted = false;
    {
        BackgroundBox keep;
        ScopedValue<bool> abortable(editor.longOperation, true);
        editor.printing = false;
        promptBox(messageText(Msg::InsertPaperQuestion), QuestionRow, {KeyEnter}, BoxNormal);
        editor.printing = true;
        aborted = editor.escPressed;
    }
    if (aborted) stopPrinting();
}

void startNewPage() {
    PrintLayout& l = job.layout;
    const bool pagePrinted = inPageRange();
    if (l.printPageNumber < MaxPageNumber) ++l.printPageNumber;
    l.lineOnPage = 1;
    if (formatting() && job.spooler.active && pagePrinted) spoolerPageBreak(job.spooler);
    if (formatting() && !printSettings.toFile && printerDriver.singleSheets) askForPaper();
    job.headerDue = true;
    job.footerDue = true;
}

// PA, and CP when it applies: blank lines to the end of the text area; the
// footer block and the next page follow as after text.
void finishPage() {
    const PrintLayout& l = job.layout;
    const int from = job.headerDue ? l.printTopMargin + 1 : l.lineOnPage;
    for (int line = from; line <= l.printPageLength - l.printBottomMargin; ++line)
        if (!push(LineEnd)) return;
    if (job.headerDue) queueBlock(true);
}

void countChar(uint8_t c) {
    PrintLayout& l = job.layout;
    switch (c) {
    case FormFeed:
        startNewPage();
        l.lineOnPage = 0;
        job.atLineStart = !job.endReached;
        break;
    case Cr: job.column = 1; break;
    case Lf:
        ++l.lineOnPage;
        job.atLineStart = true;
        // A line of a Unix text ends here too.
        job.column = 1;
        if (l.lineOnPage > l.printPageLength) {
            if (!job.endReached) startNewPage();
        } else if (l.lineOnPage == l.printPageLength - l.printBottomMargin + 1 && job.footerDue) {
            queueBlock(false);
        }
        break;
    default: ++job.column; break;
    }
}

// --- input -------------------------------------------------------------------

// The next character of the output: the code stack first, then the file.
// With translate, font control characters become the driver's codes.
// -1 when the job has stopped.
int nextPrintChar(bool translate) {
    while (editor.printing) {
        if (job.stackDepth > 0) {
            const uint8_t c = job.codeStack[size_t(--job.stackDepth)];
            if (job.stackDepth == 0) job.printerAttributes = job.requestedAttributes;
            job.fromFile = false;
            return c;
        }
        if (job.readPos == 0) {
            finishJob();
            return -1;
        }
        if (job.readPos > job.readCount) {
            readNextBlock();
            continue;
        }
        uint8_t c = job.readBuffer[size_t(job.readPos)];
        if (c == KeyCtrlZ) {
            // Out come the footer block, the reset code and the Ctrl-Z.
            job.readPos = 0;
            if (!pushByte(KeyCtrlZ)) break;
            if (formatting() && !push(printerDriver.driverCodes[InitCodePair][CodeOff])) break;
            queueBlock(false);
            job.endReached = true;
            continue;
        }
        ++job.readPos;
        if (formatting() && c == CtrlO) c = ' ';
        const int cls = fontClassOf[c];
        if (formatting() && translate && cls >= FirstFontPair && cls <= LastFontPair) {
            uint8_t& on = job.requestedAttributes[size_t(cls)];
            push(printerDriver.driverCodes[size_t(cls)][on ? CodeOff : CodeOn]);
            on ^= 1;
            continue;
        }
        job.fromFile = true;
        return c;
    }
    return -1;
}

// The next byte of the file itself, for a dot command; -1 at the end of
// the file (left for nextPrintChar) or when the job stopped.
int nextFileByte() {
    while (editor.printing && job.readPos != 0) {
        if (job.readPos > job.readCount) {
            readNextBlock();
            continue;
        }
        const uint8_t c = job.readBuffer[size_t(job.readPos)];
        if (c == KeyCtrlZ) return -1;
        ++job.readPos;
        return c == CtrlO ? ' ' : c;
    }
    return -1;
}

// The rest of a format line: collected up to its line end (CR LF or LF) or
// the end of the file, neither printed nor counted, then obeyed.
void obeyDotCommand() {
    std::string text;
    for (int b = nextFileByte(); b >= 0 && b != Lf; b = nextFileByte())
        if (text.size() < MaxDotLine) text.push_back(char(b));
    if (!editor.printing) return;
    if (!text.empty() && text.back() == char(Cr)) text.pop_back();
    if (applyPrintDotCommand(job.layout, text) == DotAction::FinishPage) finishPage();
}

// The port's state before a character: false when the slice must end (busy,
// or an error that was asked about).
bool portReady() {
    const uint8_t status = printerCall(PrinterStatus, 0);
    if (status & StatusNotBusy) return true;
    if ((status & StatusErrors) && !askPrinterError(errorOfStatus(status))) stopPrinting();
    return false;
}

}  // namespace

void resetPrintEngine() {
    if (job.printFile != NoFile) dosClose(job.printFile);
    if (job.outputFile != NoFile) dosClose(job.outputFile);
    job = PrintJob{};
}

bool printingActive() { return editor.printing; }

int printSliceSize() { return job.printSliceSize; }

bool startPrintJob() {
    resetPrintEngine();
    const Window* w = windows.windowCount > 0 ? windows.currentWindow : nullptr;
    job.layout = startingLayout(printSettings.formatting, w);
    if (!succeeded(dosOpen(printSettings.printFileName, OpenMode::Read, job.printFile))) {
        job.printFile = NoFile;
        return false;
    }
    job.printSliceSize = PortSliceSize;
    if (printSettings.toFile) {
        if (printSettings.outputFileName.empty()) {
            printSettings.toFile = false;
        } else {
            job.printSliceSize = FileSliceSize;
            if (!succeeded(dosCreate(printSettings.outputFileName, job.outputFile))) {
                job.outputFile = NoFile;
                resetPrintEngine();
                return false;
            }
        }
    }
    if (printSettings.formatting) push(printerDriver.driverCodes[InitCodePair][CodeOn]);
    job.sendingInitCodes = job.stackDepth > 0;
    job.spooler.active = !printSettings.toFile && driverIsPlain(printerDriver) && printerIsCommand(printSettings.port);
    job.spooler.utf8Text = job.spooler.active && fileIsUtf8(printSettings.printFileName);
    return true;
}

bool printSlice(int maxChars) {
    for (int i = 0; i < maxChars && editor.printing; ++i) {
        if (keyWaiting()) return true;
        if (!printSettings.toFile && !portReady()) return false;
        int c = nextPrintChar(true);
        if (c < 0) return false;
        if (job.sendingInitCodes) {
            outputChar(uint8_t(c));
            if (job.stackDepth == 0) job.sendingInitCodes = false;
            continue;
        }
        if (formatting() && c == DotMark && job.atLineStart && job.column == 1 && job.fromFile) {
            obeyDotCommand();
            return editor.printing;
        }
        if (job.atLineStart) {
            if (!pushByte(uint8_t(c))) return false;
            if (job.headerDue) queueBlock(true);
            if (formatting() && job.layout.pageOffset > 0 && editor.printing &&
                !push(std::string(size_t(job.layout.pageOffset), ' ')))
                return false;
            job.atLineStart = false;
            c = nextPrintChar(true);
            if (c < 0) return false;
        }
        if (inPageRange()) {
            outputChar(uint8_t(c));
            if (!editor.printing) return false;
        }
        countChar(uint8_t(c));
    }
    return editor.printing;
}

void stopPrinting() {
    if (!editor.printing) return;
    editor.printing = false;
    if (job.printFile != NoFile && dosClose(job.printFile) != DosOk) showBackgroundMessage(Msg::PrintFileCloseProblem);
    job.printFile = NoFile;
    if (printSettings.toFile) {
        const bool written = flushOutputFile();
        const int closed = job.outputFile != NoFile ? dosClose(job.outputFile) : DosOk;
        job.outputFile = NoFile;
        if (!written || closed != DosOk) showBackgroundMessage(Msg::PrintOutputCloseProblem);
    } else {
        job.portBytes.clear();
        printerClose(printSettings.port);
    }
    job.outputCount = 0;
    job.stackDepth = 0;
    editor.screenDirty = true;
}

}  // namespace meridox
