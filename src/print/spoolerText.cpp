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

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Checks UTF-8 across block boundaries: `need` continuation bytes are still
// expected from the previous block.
struct Utf8Check {
    int need = 0;
    uint32_t value = 0;
    int length = 0;
    bool valid = true;

    void take(uint8_t b) {
        if (need > 0) {
            if ((b & 0xC0) != 0x80) {
                valid = false;
                return;
            }
            value = (value << 6) | (b & 0x3F);
            if (--need == 0) finish();
            return;
        }
        if (b < 0x80) return;
        if (b >= 0xC2 && b <= 0xDF) start(1, b & 0x1F, 2);
        else if (b >= 0xE0 && b <= 0xEF) start(2, b & 0x0F, 3);
        else if (b >= 0xF0 && b <= 0xF4) start(3, b & 0x07, 4);
        else valid = false;
    }
    void start(int n, uint32_t v, int len) {
        need = n;
        value = v;
        length = len;
    }
    void finish() {
        // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
        const uint32_t least = length == 3 ? 0x800 : 0x10000;
        if (length > 2 && value < least) valid = false;
        if (value >= 0xD800 && value <= 0xDFFF) valid = false;
        if (value > 0x10FFFF) valid = false;
    }
};

}  // namespace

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
    if (s.formFeedDue) {
        if (s.anyOutput) out.push_back(char(FormFeed));
        s.formFeedDue = false;
    }
    out += s.held;
    s.held.clear();
    s.anyOutput = true;
    if (s.utf8Text || byte < 0x80) out.push_back(char(byte));
    else appendUtf8(cp437ToUnicode[byte], out);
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
    return check.valid && check.need == 0;
}

}  // namespace meridox
