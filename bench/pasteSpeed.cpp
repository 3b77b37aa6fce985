// One bracketed paste of 10,000 lines (about 700 KB, indented, with tabs)
// into an empty text and into the middle of a text of the same size: the
// time the key decoder takes to collect it and the time the editor takes
// to type it. Prints the figures; it fails on no time.
#include <chrono>
#include <cstdio>
#include <string>

#include "benchEditor.h"
#include "core/lineStore.h"
#include "edit/pasteText.h"
#include "platform/host.h"

using namespace meridox;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PastedLines = 10000;

std::string paragraphLines(int count) {
    static const char* const words[] = {"der", "Hund",   "und",    "die",   "Katze", "laufen", "über", "Wiese",
                                        "im",  "Sommer", "Wetter", "schön", "Haus",  "Garten", "Baum", "rund"};
    std::string text;
    uint32_t seed = 4711;
    for (int n = 0; n < count; ++n) {
        std::string line = n % 7 == 0 ? "\t" : "    ";
        while (line.size() < 70) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % 16];
            line += ' ';
        }
        line.back() = '\r';  // as terminals send a pasted line end
        text += line;
    }
    return text;
}

double milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void measure(const char* what, bool intoText) {
    startBenchEditor();
    const std::string text = paragraphLines(PastedLines);
    if (intoText) {
        headlessTypeTerminalBytes("\x1b[200~" + text + "\x1b[201~");
        pasteIntoText(consoleTakePaste());
        for (int n = 0; n < PastedLines / 2; ++n)
            windows.currentWindow->currentLine = windows.currentWindow->currentLine->prev;
    }
    const auto start = Clock::now();
    headlessTypeTerminalBytes("\x1b[200~" + text + "\x1b[201~");
    const double decoded = milliseconds(start);
    const auto typing = Clock::now();
    pasteIntoText(consoleTakePaste());
    const double typed = milliseconds(typing);
    std::printf("%-34s %7.1f ms decode + %7.1f ms type = %7.1f ms (%zu bytes)\n", what, decoded, typed, decoded + typed,
                text.size());
}

}  // namespace

int main() {
    measure("10,000 lines into an empty text", false);
    measure("10,000 lines into 10,000 lines", true);
    return 0;
}
