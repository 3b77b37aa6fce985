// Loading and saving a 50 MB UTF-8 text beside a code page 437 text of the
// same size and words (German prose, and a text dense with umlauts), a
// letter with "€" and „“ in every line (characters code page 437 lacks,
// three bytes each) beside code page 437 prose of that size, an ASCII
// text, and a UTF-8 text that turns out to need more than a table at its
// very end (read twice). Prints the figures; never fails on them.
//
//   utf8Speed [folder]     (default: $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "benchEditor.h"
#include "command/editorState.h"
#include "core/window.h"
#include "files/fileCommands.h"
#include "files/textEncoding.h"
#include "platform/cp437.h"

using namespace meridox;

namespace {

constexpr int64_t TargetBytes = 50 * 1000 * 1000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time of this thread: on a machine others share, it varies
// far less than the clock on the wall.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// German prose, with an umlaut or ß in about one character of forty (real
// prose has one in sixty or so), and a dense text with one in eight.
const std::vector<std::string_view> ProseWords = {
    "der",   "Brief", "kam",    "gestern", "mit",    "der",  "Post",      "und",     "wir",
    "haben", "ihn",   "sofort", "gelesen", "weil",   "die",  "Nachricht", "wichtig", "war",
    "für",   "alle",  "in",     "der",     "Straße", "am",   "Markt",     "dort",    "wohnen",
    "schön", "seit",  "Jahren", "viele",   "Leute",  "gern", "zusammen"};
const std::vector<std::string_view> DenseWords = {
    "der", "Brief",  "über", "die", "Straße", "mit",  "schönen", "Grüßen", "aus", "Köln", "für",   "Jürgen",
    "und", "Bäcker", "Öfen", "Tür", "heißt",  "weiß", "nicht",   "größer", "als", "Maß",  "Übung", "macht"};

std::string cp437Of(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const long c = decodeUtf8(utf8, i);
        out.push_back(char(c < 0x80 ? int(c) : unicodeToCp437(char32_t(c))));
    }
    return out;
}

enum class Form { Utf8, Cp437, Ascii };

// Lines of words until the file holds `bytes` bytes, CR LF line ends; the
// same words in every form, so only the encoding differs.
void generate(const std::string& path, const std::vector<std::string_view>& list, Form form, int64_t bytes,
              std::string_view tail = {}) {
    std::vector<std::string> words;
    for (std::string_view w : list) {
        std::string word = form == Form::Utf8 ? std::string(w) : cp437Of(w);
        if (form == Form::Ascii)
            for (char& ch : word)
                if (uint8_t(ch) >= 0x80) ch = 'e';
        words.push_back(word);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    uint32_t seed = 12345;
    int64_t written = 0;
    while (written < bytes - int64_t(tail.size())) {
        line.clear();
        while (line.size() < 64) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % words.size()];
            line += ' ';
        }
        line.back() = '\r';
        line += '\n';
        const int64_t room = bytes - int64_t(tail.size()) - written;
        if (int64_t(line.size()) > room) line.resize(size_t(room));
        out.write(line.data(), std::streamsize(line.size()));
        written += int64_t(line.size());
    }
    out.write(tail.data(), std::streamsize(tail.size()));
}

// A letter: every line quotes a word „so“ and ends with an amount in
// euro, the rest German prose; CR LF line ends.
void generateLetter(const std::string& path, int64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    uint32_t seed = 54321;
    auto word = [&] {
        seed = seed * 1103515245u + 12345u;
        return ProseWords[(seed >> 16) % ProseWords.size()];
    };
    int64_t written = 0;
    while (written < bytes) {
        line = "\xE2\x80\x9E";
        line += word();
        line += "\xE2\x80\x9C ";
        while (line.size() < 56) {
            line += word();
            line += ' ';
        }
        line += std::to_string(seed % 1000) + " \xE2\x82\xAC\r\n";
        if (int64_t(line.size()) > bytes - written) line.resize(size_t(bytes - written));
        out.write(line.data(), std::streamsize(line.size()));
        written += int64_t(line.size());
    }
}

struct Timing {
    double load = 1e9;
    double loadCpu = 1e9;  // processor time of the fastest load
    double save = 1e9;
    bool utf8 = false;
    bool failed = false;
};

// One load and save in a fresh editor, kept where it is the best so far.
void measureOnce(const std::string& source, const std::string& saved, Timing& t) {
    startBenchEditor(uint64_t(4) << 30);
    auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    loadFile(source);
    t.loadCpu = std::min(t.loadCpu, cpuSeconds() - cpuStart);
    t.load = std::min(t.load, secondsSince(start));
    t.utf8 = windows.currentWindow->encoding == TextEncoding::Utf8;
    editor.commandFailed = false;
    start = Clock::now();
    writeText(saved, true);
    t.save = std::min(t.save, secondsSince(start));
    t.failed = t.failed || editor.commandFailed;
}

constexpr int Runs = 5;

// The best of five loads and saves.
Timing measure(const std::string& source, const std::string& saved) {
    Timing t;
    for (int run = 0; run < Runs; ++run) measureOnce(source, saved, t);
    return t;
}

// Two texts compared: their runs take turns, so that a busy spell of a
// shared machine slows both rather than one.
std::pair<Timing, Timing> measureBoth(const std::string& first, const std::string& second, const std::string& saved) {
    std::pair<Timing, Timing> t;
    for (int run = 0; run < Runs; ++run) {
        measureOnce(first, saved, t.first);
        measureOnce(second, saved, t.second);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const std::string utf8 = folder + "/meridox-utf8.txt";
    const std::string cp437 = folder + "/meridox-cp437.txt";
    const std::string saved = folder + "/meridox-utf8-saved.txt";

    const char* way = utf8WayAvailable(Utf8Way::Vector64)   ? "64 bytes"
                      : utf8WayAvailable(Utf8Way::Vector32) ? "32 bytes"
                                                            : "one byte";
    std::printf("texts of %.1f MB each; best of five loads and saves; UTF-8 decoded %s at a time\n",
                double(TargetBytes) / 1e6, way);
    bool unexpected = false, failed = false;
    for (const auto* words : {&ProseWords, &DenseWords}) {
        const char* what = words == &ProseWords ? "prose" : "dense";
        generate(utf8, *words, Form::Utf8, TargetBytes);
        generate(cp437, *words, Form::Cp437, TargetBytes);
        const auto [u, c] = measureBoth(utf8, cp437, saved);
        std::printf("%s: load UTF-8 %.3f s, code page 437 %.3f s: ratio %.2f (target <= 1.5); processor time %.2f\n",
                    what, u.load, c.load, u.load / c.load, u.loadCpu / c.loadCpu);
        std::printf("%s: save UTF-8 %.3f s, code page 437 %.3f s: ratio %.2f\n", what, u.save, c.save, u.save / c.save);
        unexpected = unexpected || !u.utf8 || c.utf8;
        failed = failed || u.failed || c.failed;
    }
    generateLetter(utf8, TargetBytes);
    generate(cp437, ProseWords, Form::Cp437, TargetBytes);
    {
        const auto [u, c] = measureBoth(utf8, cp437, saved);
        std::printf(
            "letter with \xE2\x82\xAC and \xE2\x80\x9E\xE2\x80\x9C in every line: load UTF-8 %.3f s, code page 437 "
            "prose %.3f s: ratio %.2f (target <= 1.5); processor time %.2f\n",
            u.load, c.load, u.load / c.load, u.loadCpu / c.loadCpu);
        std::printf("letter: save UTF-8 %.3f s, code page 437 %.3f s: ratio %.2f\n", u.save, c.save, u.save / c.save);
        // What a processor without the 64-byte way gets.
        if (utf8WayAvailable(Utf8Way::Vector64) && utf8WayAvailable(Utf8Way::Vector32)) {
            utf8WidestWay = Utf8Way::Vector32;
            const auto [u32, c32] = measureBoth(utf8, cp437, saved);
            utf8WidestWay = Utf8Way::Vector64;
            std::printf(
                "letter, decoded 32 bytes at a time: load UTF-8 %.3f s, code page 437 %.3f s: ratio %.2f; "
                "processor time %.2f\n",
                u32.load, c32.load, u32.load / c32.load, u32.loadCpu / c32.loadCpu);
        }
        unexpected = unexpected || !u.utf8 || c.utf8;
        failed = failed || u.failed || c.failed;
    }
    generate(utf8, ProseWords, Form::Ascii, TargetBytes);
    const Timing a = measure(utf8, saved);
    generate(cp437, ProseWords, Form::Cp437, TargetBytes);
    const Timing c = measure(cp437, saved);
    std::printf("ASCII: load %.3f s (the UTF-8 check runs over all of it), code page 437 %.3f s\n", a.load, c.load);
    // A character no cell can stand for at the very end (two columns
    // wide), so the file is read again as it is, and checked for UTF-8.
    generate(utf8, ProseWords, Form::Utf8, TargetBytes, "\xF0\x9F\x98\x80\r\n");
    const Timing l = measure(utf8, saved);
    std::printf("prose with an emoji at its end: load %.3f s (read twice: %.2f x code page 437)\n", l.load,
                l.load / c.load);
    // An ASCII file is a UTF-8 text (with MERIDOX_NEWTEXT=dos it would not be).
    unexpected = unexpected || !a.utf8 || c.utf8 || l.utf8;
    failed = failed || a.failed || c.failed || l.failed;
    if (unexpected) std::printf("a text was not taken in its expected kind\n");
    if (failed) std::printf("a save reported a failure\n");

    resetEditorState();
    for (const std::string& f : {utf8, cp437, saved}) std::filesystem::remove(f);
    std::filesystem::remove(saved + ".BAK");
    return 0;
}
