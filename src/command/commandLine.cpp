/*
 * Sorts the program's arguments into one action and a list of names, and answers the actions that
 * do not start the editor. parseCommandLine writes nothing: it only fills a CommandLine, whose
 * strings are copies of the arguments. answerCommandLine then takes that structure, writes the
 * help, the version or the error to the console and gives the exit code. "+N" and "+" are not
 * interpreted here; they stay in the names at their place in front of the file they belong to.
 */
#include "command/commandLine.h"

#include <string_view>

#include "command/programVersion.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/hostNames.h"

namespace meridox {

namespace {

constexpr int ExitUsage = 2;

// Options are compared whole, so joined short options such as "-hV" count as unknown.
CommandLineAction optionAction(std::string_view option) {
    if (option == "-h" || option == "--help") return CommandLineAction::ShowHelp;
    if (option == "-V" || option == "--version") return CommandLineAction::ShowVersion;
    return CommandLineAction::UnknownOption;
}

std::string_view helpText() {
    // Limits and defaults such as the three files, the 25 ms and "|lp" are plain text here and
    // have to be kept in step with the code by hand.
    return "Aufruf: meridox [Option] [[+N | +] Datei ...]\n"
           "\n"
           "MERIDOX, ein bildschirmorientierter Texteditor mit bis zu sechs Fenstern.\n"
           "\n"
           "  Datei          öffnet die Datei in einem Fenster (bis zu drei Dateien);\n"
           "                 ein Name mit * oder ? zeigt die passenden Dateien zur Wahl\n"
           "  +N Datei       öffnet die Datei in Zeile N\n"
           "  + Datei        öffnet die Datei am Ende ihres Textes\n"
           "  --             beendet die Optionen: was folgt, sind Dateinamen\n"
           "                 (so öffnet \"meridox -- -x\" die Datei -x)\n"
           "  -h, --help     zeigt diese Hilfe\n"
           "  -V, --version  zeigt Name, Version und Lizenz\n"
           "\n"
           "Ohne Datei fragt MERIDOX nach dem Namen einer Datei. Die Hilfe im Programm\n"
           "zeigt F1, das Menü F10; beendet wird mit ^K^Q.\n"
           "\n"
           "Umgebung:\n"
           "  MERIDOX_HOME      Ordner für Einstellungen, Makros, Hilfe und Druckertreiber\n"
           "  MERIDOX_HEAP      Speicher für Texte in Bytes, oder mit K, M, G\n"
           "  MERIDOX_ESCDELAY  Millisekunden, die Esc von Alt-Tasten trennen (25)\n"
           "  MERIDOX_LPT1      Drucker LPT1: \"|Befehl\" oder ein Pfad (Vorgabe \"|lp\")\n"
           "  MERIDOX_LPT2      Drucker LPT2, ebenso\n"
           "  COMSPEC, SHELL    Befehlsinterpreter für DOS-Befehle und die Shell\n"
           "  NO_COLOR          einfarbige Darstellung\n"
           "\n"
           "Einstellungen (meridox.kfg) und Makros (MERIDOX.MAC) liegen in MERIDOX_HOME,\n"
           "sonst in $XDG_CONFIG_HOME/meridox/ (meist ~/.config/meridox/), das beim\n"
           "ersten Speichern angelegt wird. Hilfe und Druckertreiber findet MERIDOX auch\n"
           "neben dem Programm und in share/meridox/ der Installation.\n"
           "Tastenbelegung ändern: meridox-keys. Handbuch: man meridox.\n"_cp;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // Only the first "--" is swallowed; a second one is taken as a file name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a name, hence the length test. Options are recognised between and after
        // names too: "meridox a.txt -h" shows the help.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Once an option has set the action, later ones are skipped unread, so "-V -x" shows
            // the version and does not complain about -x.
            if (line.action == CommandLineAction::Edit) {
                line.action = optionAction(argument);
                if (line.action == CommandLineAction::UnknownOption) line.unknownOption = argument;
            }
            continue;
        }
        // After "--" the argument "+5" becomes "./+5", the same file but no longer a line number;
        // before "--" it goes into the names unchanged.
        if (optionsEnded && !argument.empty() && argument[0] == '+') {
            line.names.push_back("./" + std::string(argument));
            continue;
        }
        line.names.emplace_back(argument);
    }
    return line;
}

int answerCommandLine(const CommandLine& line) {
    switch (line.action) {
    case CommandLineAction::ShowHelp: consoleWrite(helpText()); return 0;
    case CommandLineAction::ShowVersion:
        consoleWrite(std::string("MERIDOX, Texteditor für das Terminal\nVersion "_cp) + std::string(programVersion()) +
                     "\nLizenz: " + std::string(programLicence()) + "\n");
        return 0;
    case CommandLineAction::UnknownOption: {
        std::string shown;
        // At most 60 bytes are echoed, with control characters such as Esc turned into '?' so that
        // they cannot act on the terminal. The cast matters where char is signed: without it the
        // bytes from 0x80 up would be negative and be replaced too.
        for (char c : line.unknownOption.substr(0, 60)) shown.push_back(uint8_t(c) < 0x20 ? '?' : c);
        consoleWriteError(std::string("meridox: unbekannte Option \""_cp) + editorNameOf(shown) +
                          "\"\nAufruf: meridox [Option] [[+N | +] Datei ...]; mehr mit \"meridox --help\"\n");
        return ExitUsage;
    }
    // Edit has nothing to write and ends in the 0 below.
    case CommandLineAction::Edit: break;
    }
    return 0;
}

}  // namespace meridox
