/*
 * Turns a job's bytes into spooler text by holding back blanks, line ends and page breaks until a
 * visible byte shows they are needed. SpoolerText carries the state from call to call, and
 * spoolerFinish must come last to settle what is still held.
 */
#include "print/spoolerText.h"

#include <array>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"

namespace meridox {

namespace {

constexpr uint8_t Cr = '\r';
constexpr uint8_t Lf = '\n';
constexpr uint8_t FormFeed = 0x0C;

}  // namespace

// For "a", CR LF, CR LF, form feed, "b", the form feed drops both held line ends, and "b" then
// sends one form feed and itself.
void spoolerByte(SpoolerText& s, uint8_t byte, std::string& out) {
    if (s.carriageReturn) {
        s.carriageReturn = false;
        if (byte == Lf) {
            s.held.push_back(char(Lf));
            return;
        }
        s.held.push_back(char(Cr));
    }
    if (byte == Cr) {
        s.carriageReturn = true;
        return;
    }
    if (byte == ' ' || byte == Lf) {
        s.held.push_back(char(byte));
        return;
    }
    if (byte == FormFeed) {
        spoolerPageBreak(s);
        return;
    }
    // Sent ahead of held, which by now has only the new page's leading blanks; before the first
    // visible byte the break is dropped.
    if (s.formFeedDue) {
        if (s.anyOutput) out.push_back(char(FormFeed));
        s.formFeedDue = false;
    }
    out += s.held;
    s.held.clear();
    s.anyOutput = true;
    if (s.utf8Text || byte < 0x80) out.push_back(char(byte));
    else appendUtf8(out, cp437ToUnicode[byte]);
}

void spoolerPageBreak(SpoolerText& s) {
    s.held.clear();
    s.carriageReturn = false;
    s.formFeedDue = true;
}

void spoolerFinish(SpoolerText& s, std::string& out) {
    if (s.anyOutput && !s.formFeedDue && !s.held.empty()) out.push_back(char(Lf));
    s.held.clear();
    s.carriageReturn = false;
    s.formFeedDue = false;
}

bool fileIsUtf8(std::string_view name) {
    FileHandle file = NoFile;
    if (dosOpen(name, OpenMode::Read, file) != DosOk) return false;
    std::array<uint8_t, 65536> block;
    Utf8Check check;
    uint32_t got = 0;
    while (check.valid && dosRead(file, block.data(), uint32_t(block.size()), got) == DosOk && got > 0)
        for (uint32_t i = 0; i < got && check.valid; ++i) check.take(block[i]);
    dosClose(file);
    return check.complete();
}

}  // namespace meridox
