// Search speed on a 50 MB text: replacing every occurrence of a 3-letter
// word without asking (options G and N), and a find that fails, each
// beside sed on the same text in a file; and re-flowing a block of 10,000
// lines. Prints the figures; it fails on no time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchEditor.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "edit/reformat.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"
#include "search/find.h"

using namespace meridox;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t TextBytes = 50u * 1000u * 1000u;

// Run before every loadLines that needs an unchanged text: it gives a new window to fill and
// clears the search state left by the run before.
void startMachine() {
    startBenchEditor();
    resetSearchState();
}

// German-looking lines of about 70 characters; "und" comes in some of them.
std::vector<std::string> makeLines(size_t bytes) {
    // The table must keep 16 entries to match the % 16 below. Lengths are counted in UTF-8 bytes,
    // so "über" has 5.
    static const char* const words[] = {"der", "Hund",   "und",    "die",   "Katze", "laufen", "über", "Wiese",
                                        "im",  "Sommer", "Wetter", "schön", "Haus",  "Garten", "Baum", "rund"};
    std::vector<std::string> lines;
    size_t total = 0;
    // A fixed seed makes the same text in every run, so figures can be compared. The index comes
    // from the upper bits, since the low bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    while (total < bytes) {
        std::string line;
        // A line grows until it has at least 70 bytes. From 69, a blank and a 6-byte word give 76,
        // the longest possible line.
        while (line.size() < 70) {
            seed = seed * 1103515245u + 12345u;
            if (!line.empty()) line += ' ';
            line += words[(seed >> 16) % 16];
        }
        // The 2 stands for a CR LF line end. The file for sed gets only LF, so it comes out one
        // byte per line smaller than this total. The size must be read before the line is moved
        // away.
        total += line.size() + 2;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines become the window's text, placed as a loaded file's are.
void loadLines(const std::vector<std::string>& lines) {
    Window* w = windows.currentWindow;
    discardText(w);
    // Set only while the lines are created; the searches and edits that follow run with it off.
    lineStore.exactAllocation = true;
    Line* previous = nullptr;
    for (const std::string& s : lines) {
        Line* l = createLine(int(s.size()));
        // Cells count from 1, so the text goes in behind text[0]. Exactly the length given to
        // createLine is copied, without a terminating zero.
        std::memcpy(l->text + 1, s.data(), s.size());
        // The first line has no predecessor and becomes the top line; the others are linked behind
        // the last one. Callers pass at least one line, or the window would get no top line here.
        if (previous) insertLineAfter(previous, l);
        else w->topLine = l;
        previous = l;
    }
    lineStore.exactAllocation = false;
    w->currentLine = w->topLine;
    w->cursorRow = 1;
    w->cursorColumn = 1;
    w->lineNumber = 1;
}

double secondsOf(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double runShell(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::printf("  (command failed: %s)\n", command.c_str());
    return secondsOf(start);
}

// Counts substrings, not whole words: "Hund" and "rund" count for "und" too, as they do for sed.
// Matches do not overlap, and the word must not be empty, or the search would never move on.
size_t countWord(const std::vector<std::string>& lines, std::string_view word) {
    size_t n = 0;
    for (const std::string& s : lines)
        for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + word.size())) ++n;
    return n;
}

// Occurrences left in the window's text, as a check on the figures.
size_t countInText(std::string_view word) {
    size_t n = 0;
    for (const Line* l = firstLineOf(windows.currentWindow); l; l = l->next) {
        const std::string_view cells(reinterpret_cast<const char*>(&l->text[1]), size_t(lineLength(l)));
        for (size_t at = cells.find(word); at != std::string_view::npos; at = cells.find(word, at + word.size())) ++n;
    }
    return n;
}

// What the dispatcher does after every command.
void endCommand() {
    // Called after the clock has been read, so it is not timed; without it a failed find would
    // leave its flags to the next command.
    editor.escPressed = false;
    editor.commandFailed = false;
    editor.longOperation = false;
}

// Replace without prompts, as ^L runs it.
double replaceAll(std::string_view what, std::string_view with) {
    // repeatFind takes no arguments: what it does is set through these four fields, which must all
    // be filled before the clock starts.
    searchState.searchText = what;
    searchState.replaceText = with;
    searchState.optionText = "GN";
    searchState.lastSearchKind = SearchKind::Replace;
    const auto start = Clock::now();
    repeatFind();
    const double seconds = secondsOf(start);
    endCommand();
    return seconds;
}

// The caller must pass a word the text does not contain, so that the search has to go through to
// the end.
double failingFind(std::string_view what) {
    searchState.searchText = what;
    searchState.optionText = "G";
    searchState.lastSearchKind = SearchKind::Find;
    const auto start = Clock::now();
    repeatFind();
    const double seconds = secondsOf(start);
    endCommand();
    return seconds;
}

void searchFigures() {
    const std::vector<std::string> lines = makeLines(TextBytes);
    const fs::path file = fs::temp_directory_path() / "meridox-search-bench.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& s : lines) out << s << '\n';
    }
    const size_t hits = countWord(lines, "und");
    std::printf("text: %zu lines, %.1f MB, %zu occurrences of \"und\"\n", lines.size(),
                double(fs::file_size(file)) / 1e6, hits);

    // The finds come before the replacement, because "undx" is a near miss only while "und" is
    // still in the text.
    startMachine();
    loadLines(lines);
    const double notFound = failingFind("xqzw");
    // Its first three letters are everywhere: every candidate is compared.
    const double nearMiss = failingFind("undx");
    const double growing = replaceAll("und", "oder");
    // No word in the table contains "oder", so the second count comes from replacements alone and
    // can be held against the hits printed above.
    std::printf("after und -> oder: %zu \"und\" left, %zu \"oder\"\n", countInText("und"), countInText("oder"));
    // The first replacement has used up its text, so the same lines are loaded again into a fresh
    // editor.
    startMachine();
    loadLines(lines);
    const double sameLength = replaceAll("und", "UND");
    resetEditorState();

    const std::string name = file.string();
    const double sedReplace = runShell("sed -e 's/und/oder/g' '" + name + "' > /dev/null");
    // sed ends with status 0 even when nothing matches, so a fruitless search is not reported as a
    // failed command.
    const double sedFind = runShell("sed -n -e '/xqzw/p' '" + name + "' > /dev/null");
    const double sedNearMiss = runShell("sed -n -e '/undx/p' '" + name + "' > /dev/null");
    fs::remove(file);

    std::printf("replace all (GN) und -> oder:  %7.3f s   sed s///g: %7.3f s   ratio %.2f\n", growing, sedReplace,
                growing / sedReplace);
    // Both replacements are measured against the one sed run, und -> oder.
    std::printf("replace all (GN) und -> UND:   %7.3f s   sed s///g: %7.3f s   ratio %.2f\n", sameLength, sedReplace,
                sameLength / sedReplace);
    std::printf("find that fails (G) xqzw:      %7.3f s   sed -n //p: %6.3f s   ratio %.2f\n", notFound, sedFind,
                notFound / sedFind);
    std::printf("find that fails (G) undx:      %7.3f s   sed -n //p: %6.3f s   ratio %.2f\n", nearMiss, sedNearMiss,
                nearMiss / sedNearMiss);
}

void reformatFigures() {
    startMachine();
    std::vector<std::string> lines;
    // Every 25th line is empty, which makes 400 paragraphs of 24 lines. A line such as "Zeile 9998
    // mit ein paar Worten" has 30 characters; two joined by a blank make 61, one more than the
    // right margin of 60, so words have to move.
    for (int i = 0; i < 10000; ++i)
        lines.push_back(i % 25 == 24 ? std::string() : "Zeile " + std::to_string(i) + " mit ein paar Worten");
    lines.push_back("Ende");
    loadLines(lines);
    Window* w = windows.currentWindow;
    w->wordWrap = true;
    w->leftMargin = w->permanentLeftMargin = 1;
    w->rightMargin = 60;
    Line* last = w->topLine;
    while (last->next) last = last->next;
    block.blockBegin = {w->topLine, 1};
    block.blockEnd = {last, 1};
    block.blockHidden = false;
    const auto start = Clock::now();
    reformatBlock();
    const double seconds = secondsOf(start);
    int count = 0;
    for (const Line* l = firstLineOf(w); l; l = l->next) ++count;
    std::printf("re-flow a block of 10,000 lines (margins 1..60): %.3f s, %d lines afterwards\n", seconds, count);
    resetEditorState();
}

}  // namespace

int main() {
    searchFigures();
    reformatFigures();
    // Takes out the Esc hook that startBenchEditor installed; both measurements need it until
    // here.
    headlessSetIdleHook(nullptr);
    return 0;
}
