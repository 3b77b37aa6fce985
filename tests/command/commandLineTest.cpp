// The command line: options, "--", and what help, version and an unknown
// option write and return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/commandLine.h"
#include "command/programVersion.h"
#include "command/startup.h"
#include "platform/headless/headless.h"

using namespace meridox;

namespace {

// Builds the argc and argv that main would get. argv points into the strings held here, so the
// object must outlive the parsed call, and a copy of it would still point into the strings of the
// first one.
struct Arguments {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    explicit Arguments(std::vector<std::string> args) : strings(std::move(args)) {
        // The program name goes in before the pointers are taken, because inserting at the front
        // moves the strings and would leave earlier pointers dangling.
        strings.insert(strings.begin(), "meridox");
        for (std::string& s : strings) argv.push_back(s.data());
        // The closing null pointer is part of argv by the rules for main but is not counted in
        // argc, which is why argc takes the number of strings.
        argv.push_back(nullptr);
    }
    int argc() const { return int(strings.size()); }
};

TEST(CommandLine, OptionsAndNames) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLineAction action;
        std::vector<std::string> names;
        std::string unknown;
    };
    using enum CommandLineAction;
    // Names found before the deciding option are kept, as in "a", "--help", and what follows it is
    // not read. The first "--" ends the options and vanishes; a second one is a name. Behind it
    // "+5" becomes "./+5", so that later code which looks for line numbers takes it for a file,
    // while a "+5" in front of it stays as typed.
    const Case cases[] = {
        {{}, Edit, {}, ""},
        {{"+30", "brief.txt", "b"}, Edit, {"+30", "brief.txt", "b"}, ""},
        {{"-h"}, ShowHelp, {}, ""},
        {{"a", "--help"}, ShowHelp, {"a"}, ""},
        {{"-V"}, ShowVersion, {}, ""},
        {{"--version", "-x"}, ShowVersion, {}, ""},  // the first option decides
        {{"-x", "--help"}, UnknownOption, {}, "-x"},
        {{"--hilfe"}, UnknownOption, {}, "--hilfe"},
        {{"-"}, Edit, {"-"}, ""},  // a lone dash is a name
        {{"--", "-x", "--help", "--"}, Edit, {"-x", "--help", "--"}, ""},
        {{"--", "+5", "+"}, Edit, {"./+5", "./+"}, ""},  // no line numbers after "--"
        {{"+5", "--", "-x"}, Edit, {"+5", "-x"}, ""},
    };
    for (const Case& c : cases) {
        Arguments args(c.arguments);
        const CommandLine line = parseCommandLine(args.argc(), args.argv.data());
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.names, c.names) << shown;
        EXPECT_EQ(line.unknownOption, c.unknown) << shown;
    }
}

TEST(CommandLine, HelpVersionAndErrorsAreWrittenAndAnswered) {
    struct Case {
        std::string option;
        int exitCode;
        std::string onOutput;  // "" when nothing may be written there
        std::string onErrors;
    };
    // The texts are parts to be found in the output, not the whole of it. Option letters and words
    // are case-sensitive: "--Version" is unknown, ends with 2 and writes to the error output
    // alone.
    const Case cases[] = {
        {"--help", 0, "Aufruf: meridox [Option] [[+N | +] Datei ...]\n", ""},
        {"-h", 0, "MERIDOX_HOME", ""},
        {"--version", 0, "\nVersion " + std::string(programVersion()) + "\nLizenz: MIT\n", ""},
        {"-V", 0, "MERIDOX", ""},
        {"-x", 2, "", "meridox: unbekannte Option \"-x\"\n"},
        {"--Version", 2, "", "mehr mit \"meridox --help\"\n"},
    };
    for (const Case& c : cases) {
        // The console texts of the case before must be gone, or the checks for an empty output
        // would see them.
        headlessReset();
        // A file name follows the option to show that the option still decides and the program
        // returns without editing.
        Arguments args({c.option, "brief.txt"});
        EXPECT_EQ(startProgram(args.argc(), args.argv.data()), c.exitCode) << c.option;
        const std::string output = headlessConsoleOutput(), errors = headlessConsoleErrors();
        // An empty text has to be compared for equality, because searching for "" succeeds in
        // every string.
        if (c.onOutput.empty()) EXPECT_EQ(output, "") << c.option;
        else EXPECT_NE(output.find(c.onOutput), std::string::npos) << c.option << ": " << output;
        if (c.onErrors.empty()) EXPECT_EQ(errors, "") << c.option;
        else EXPECT_NE(errors.find(c.onErrors), std::string::npos) << c.option << ": " << errors;
    }
    // The version is three lines: name, version, licence.
    headlessReset();
    Arguments version({"--version"});
    startProgram(version.argc(), version.argv.data());
    const std::string text = headlessConsoleOutput();
    // Counting line ends also proves that the last line is closed by one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

}  // namespace
