// What a system print spooler expects from a plain-text job: UTF-8, LF line
// ends, form feeds between pages. The print engine passes the bytes of a
// job through this when a driver without codes prints to a command port;
// every other target gets the bytes as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

struct SpoolerText {
    bool active = false;          // set at the start of a job
    bool utf8Text = false;        // the print file is UTF-8: its bytes pass as they are
    std::string held;             // blanks and line ends not passed on yet
    bool carriageReturn = false;  // a CR waits to see whether LF follows
    bool formFeedDue = false;     // a page ended; the next visible byte starts a new one
    bool anyOutput = false;       // something visible has been passed on
};

// A byte of the job: what may go to the spooler now is appended to out.
// Blanks and line ends are held until something visible follows, so a page
// ends with its last visible line and the job without empty pages.
void spoolerByte(SpoolerText& s, uint8_t byte, std::string& out);
// A page ended (a form feed in the job is the same).
void spoolerPageBreak(SpoolerText& s);
// The job ends: a last line end, nothing held after it.
void spoolerFinish(SpoolerText& s, std::string& out);

// The file holds valid UTF-8 throughout (plain ASCII included); false also
// when it cannot be read.
bool fileIsUtf8(std::string_view name);

}  // namespace meridox
