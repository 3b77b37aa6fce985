/*
 * Runs the build's help compiler as a separate program and checks the file it writes, the sources
 * it refuses and its warnings. compile() puts a source text into a temporary folder, starts the
 * compiler through the shell and brings back exit code, messages and output in a CompilerRun,
 * which the tests then compare. An error ends in exit code 1 and no output; a warning still gives
 * exit code 0 and a file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/tempDir.h"

namespace fs = std::filesystem;

namespace {

struct CompilerRun {
    int exitCode = -1;
    std::string messages;
    std::string output;  // the file written, empty when none
};

// Compiles one source text with the build's help compiler.
CompilerRun compile(const std::string& source) {
    const std::string binary = MERIDOX_BINARY;
    const std::string compiler = binary.substr(0, binary.find_last_of('/') + 1) + "meridox_helpc";
    const TempDir dir;
    const fs::path folder = dir.path;
    const fs::path input = folder / "quelle.txt", output = folder / "MERIDOX.HLP", log = folder / "log.txt";
    std::ofstream(input, std::ios::binary) << source;
    fs::remove(output);
    const std::string command =
        "'" + compiler + "' '" + output.string() + "' '" + input.string() + "' 2>'" + log.string() + "'";
    const int status = std::system(command.c_str());
    CompilerRun run;
    // WEXITSTATUS means something only after a normal exit; any other end gives -1, which no test
    // takes for the 0 or 1 it expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log, std::ios::binary);
    run.messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing and an empty file both leave output empty, so the tests cannot tell them apart.
    if (fs::exists(output)) {
        std::ifstream o(output, std::ios::binary);
        run.output.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
    }
    return run;
}

std::string lines(int count, size_t width = 10) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::string(width, 'x') + "\n";
    return s;
}

// Reads the four offset bytes of a topic's six-byte index entry, lowest byte first: 00 06 00 00
// gives 6 << 8 = 1536. The cast keeps bytes from 80 hex up from turning negative. The file must
// reach past the entry, so check its size before calling.
uint32_t offsetOf(const std::string& file, int topic) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(file[size_t(topic * 6 + i)]);
    return v;
}

}  // namespace

TEST(HelpCompiler, WritesTheIndexAndTheTexts) {
    const CompilerRun run = compile(
        "@# Anmerkung\n"
        "@thema 7  Probe\n"
        "{Titel} und {=Wahl}\n"
        "ü \\{x\\}\n"
        "\n"
        "@seite\n"
        "@@zwei\n"
        "\n"
        "@thema 8-9,11\n"
        "geteilt\n");
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    const std::string& f = run.output;
    ASSERT_GE(f.size(), 1536u);
    const std::string first = "\x01Titel\x03 und \x02Wahl\x03\x0e\x81 {x}\x0c@zwei\x1a";
    EXPECT_EQ(offsetOf(f, 7), 1536u);
    EXPECT_EQ(uint8_t(f[7 * 6 + 4]), first.size());
    EXPECT_EQ(f.substr(1536, first.size()), first);
    // Topics 8, 9 and 11 share one stored text; 10, which the list skips, keeps offset 0.
    for (int t : {8, 9, 11}) EXPECT_EQ(offsetOf(f, t), 1536u + first.size()) << t;
    EXPECT_EQ(offsetOf(f, 10), 0u);
    EXPECT_EQ(f.substr(1536 + first.size()), "geteilt\x1a");
}

TEST(HelpCompiler, RefusesWhatDoesNotFitOrIsWrong) {
    std::string twentyOnePages = "@thema 1\n";
    // The topic itself opens the first page, so only the pages after it need @seite.
    for (int p = 0; p < 21; ++p) twentyOnePages += (p ? "@seite\n" : "") + std::string("x\n");
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"line of 62 characters", "@thema 1\n" + lines(1, 62), "62 Zeichen"},
        {"page of 16 rows", "@thema 1\n" + lines(16), "16 Zeilen"},
        {"21 pages", twentyOnePages, "21 Seiten"},
        {"topic twice", "@thema 1\nx\n@thema 1\ny\n", "schon"},
        {"topic out of range", "@thema 256\nx\n", "0 bis 255"},
        {"character without code page 437 form", "@thema 1\n€\n", "Codepage 437"},
        {"control character", "@thema 1\n☺\n", "Codepage 437"},
        {"colour not closed", "@thema 1\n{offen\n", "ohne }"},
        {"tab", "@thema 1\na\tb\n", "Tabulator"},
        {"unknown directive", "@thema 1\n@kapitel\n", "unbekannte Anweisung"},
        {"empty page", "@thema 1\nx\n@seite\n\n", "leere Seite"},
    };
    for (const Case& c : cases) {
        const CompilerRun run = compile(c.source);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << c.what << ": " << run.messages;
        EXPECT_TRUE(run.output.empty()) << c.what;
    }
    // The largest page that fits.
    EXPECT_EQ(compile("@thema 1\n" + lines(15, 61)).exitCode, 0);
}

TEST(HelpCompiler, WarnsWhenATableDoesNotLineUpOnTheScreen) {
    struct Case {
        const char* what;
        std::string table;    // indented rows
        const char* warning;  // "" for none
    };
    // Marks take no column on the screen. In the first case both words stand in source column 16,
    // but without the braces they land in columns 12 and 14; with two blanks fewer in the second
    // row both land in 12.
    const std::vector<Case> cases = {
        {"aligned counting the marks", "  {F2} {^K^S}  sichern\n  {^K^Q}       beenden\n", "5: Warnung"},
        {"aligned on the screen", "  {F2} {^K^S}  sichern\n  {^K^Q}     beenden\n", ""},
        {"a row of more columns", "  {a}  eins   {b}  zwei\n  {c}  drei   {d}  vier\n  {e}  fuenf\n", ""},
        {"a column of its own", "  {a}  eins   {b}  zwei\n  {c}  drei    {d}  vier\n", "Zeile 4"},
        {"a continuation", "  {a}    eins und\n       zwei\n  {bb}   drei\n", ""},
        {"a continuation out of line", "  {a}    eins und\n        zwei\n  {bb}   drei\n", "Spalte 9"},
    };
    for (const Case& c : cases) {
        // The table's rows are lines 4 on.
        const CompilerRun run = compile("@thema 1\nTitel\n\n" + c.table);
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.messages;
        EXPECT_FALSE(run.output.empty()) << c.what;
        if (*c.warning) {
            EXPECT_NE(run.messages.find("Warnung"), std::string::npos) << c.what << ": " << run.messages;
            EXPECT_NE(run.messages.find(c.warning), std::string::npos) << c.what << ": " << run.messages;
        } else {
            EXPECT_EQ(run.messages, "") << c.what;
        }
    }
}

TEST(HelpCompiler, TheEditorsHelpCompilesWithoutWarnings) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(MERIDOX_SOURCE_DIR) / "help"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // The folder is listed in no fixed order; sorting gives the same joined source, and so the
    // same line numbers in messages, on every run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::string source;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        source.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const CompilerRun run = compile(source);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, "");
}
