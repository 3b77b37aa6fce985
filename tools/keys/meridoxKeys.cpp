// meridox-keys: lists and changes the key bindings in a MERIDOX program
// file. The file is changed through a copy beside it that replaces it only
// when it is complete, and only with a table the program will start with.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/commandNames.h"
#include "command/keyBindingArea.h"
#include "command/keyNotation.h"
#include "command/keyTableEditing.h"
#include "command/programVersion.h"

using namespace meridox;

namespace {

// Exit code 1 covers a file that can't be read, isn't recognised or can't be replaced, and a
// binding table that can't be used or changed as asked. Code 2 means the command line itself was
// wrong; 0 is success.
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

// The text repeats rules kept in code: the verbs, word counts and options of run, and the key
// rules of keysOf. A change in either place needs the other one adjusted.
const char* const usage =
    "Aufruf: meridox-keys [-f PROGRAMM] [BEFEHL]\n"
    "\n"
    "Zeigt und ändert die Tastenbelegung in der Programmdatei von MERIDOX.\n"
    "\n"
    "Befehle:\n"
    "  liste                  zeigt jede Belegung: Tasten, Nummer und Name des\n"
    "                         Befehls (ohne Befehl ebenso; auch: list)\n"
    "  binde TASTEN BEFEHL    legt die Tastenfolge auf den Befehl, gegeben als\n"
    "                         Nummer oder Name (auch: bind)\n"
    "  entferne TASTEN        nimmt die Tastenfolge aus der Belegung (auch: unbind)\n"
    "  standard               stellt die ausgelieferte Belegung wieder her, auch\n"
    "                         über eine beschädigte (auch: reset)\n"
    "\n"
    "Optionen:\n"
    "  -f, --programm DATEI   die Programmdatei (Vorgabe: meridox daneben)\n"
    "  -h, --help             zeigt diese Hilfe\n"
    "  -V, --version          zeigt Name, Version und Lizenz\n"
    "\n"
    "Tasten: ^K^Q für Steuertasten, <F11> <AltX> <CtrlPgUp> für Sondertasten,\n"
    "<Esc> <Enter> <Tab> <Space> <CtrlBks>, sonst das Zeichen; eine Folge hat\n"
    "1 bis 4 Bytes (eine Sondertaste zählt zwei) und beginnt nicht mit einem\n"
    "Zeichen, das getippt würde. Beispiel: meridox-keys binde '<F11>' 167\n";

// fputs prints the text as it stands, so a percent sign in a path or key notation is not taken as
// a format.
void say(const std::string& text) { std::fputs(text.c_str(), stdout); }
void complain(const std::string& text) { std::fputs(("meridox-keys: " + text + "\n").c_str(), stderr); }

// The default program is looked for in the folder of the running tool, not in the current one:
// /opt/bin/meridox-keys leads to /opt/bin/meridox. If the link can't be read, the bare name is
// left, which is relative to the current folder.
std::string programBesideTool() {
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return "meridox";
    // readlink doesn't terminate its result with a zero byte, so the length has to come from n.
    std::string self(buffer, size_t(n));
    return self.substr(0, self.find_last_of('/') + 1) + "meridox";
}

// Filled by openProgram and valid only when that returned true. Messages use path, reading and
// replacing use target, and entries is an offset into bytes. The later steps take the struct as
// const; replaceEntries edits its own copy of the bytes.
struct ProgramFile {
    std::string path;    // as given
    std::string target;  // the file itself, symbolic links followed
    std::vector<uint8_t> bytes;
    size_t entries = 0;  // offset of the entry area
};

// True only when the end of the file was reached, so a partly read file is never taken for a whole
// one.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    uint8_t buffer[1 << 16];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        // A signal can interrupt a read before it delivers anything; that is no error, and the
        // read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    // The loop ends with n at 0 for the end of the file or below 0 for a read error.
    return n == 0;
}

// The one binding area of the file, found by its title and size.
std::optional<size_t> findArea(const std::vector<uint8_t>& bytes) {
    // Rebuilds the start of the area as it lies in the file: a length byte, the title, then the
    // size of the entry area in two bytes, low byte first. A size of 1000 (0x03E8) would be stored
    // as E8 03. Searching for all of it together rules out places where only the title's text
    // occurs.
    std::string header(1, char(KeyAreaTitleLength));
    header += KeyAreaTitle;
    header += char(KeyEntryAreaSize & 0xFF);
    header += char(KeyEntryAreaSize >> 8);
    const auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
    // A header too near the end of the file can't have a complete area behind it and counts as not
    // found.
    if (at == bytes.end() || size_t(bytes.end() - at) < size_t(KeyAreaSize)) return std::nullopt;
    // A second match makes it unclear which area the program uses, so none is chosen. Searching
    // from at + 1 also catches a match that overlaps the first.
    if (std::search(at + 1, bytes.end(), header.begin(), header.end()) != bytes.end()) return std::nullopt;
    // The result points past the header to the first entry byte, which is what readKeyBindings and
    // replaceEntries work from.
    return size_t(at - bytes.begin()) + KeyAreaHeaderSize;
}

bool openProgram(const std::string& path, ProgramFile& file) {
    file.path = path;
    char resolved[PATH_MAX + 1];
    // Links are followed because rename would otherwise put a regular file in place of the link
    // and leave the real program unchanged. If the path can't be resolved, it is used as given and
    // readWhole reports the failure.
    file.target = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (!readWhole(file.target, file.bytes)) {
        complain(path + " kann nicht gelesen werden: " + std::strerror(errno));
        return false;
    }
    const std::optional<size_t> area = findArea(file.bytes);
    if (!area) {
        complain(path +
                 " ist keine Programmdatei von MERIDOX: die Tastenbelegung ist darin nicht "
                 "(oder nicht eindeutig) zu finden.");
        return false;
    }
    file.entries = *area;
    return true;
}

// list, bind and unbind read the table through here and stop when it is damaged. reset doesn't
// call it, which is what lets it repair such a table.
std::optional<std::vector<KeyBinding>> bindingsOf(const ProgramFile& file) {
    std::optional<std::vector<KeyBinding>> bindings = readKeyBindings(file.bytes.data() + file.entries);
    if (!bindings)
        complain("Die Tastenbelegung in " + file.path +
                 " ist beschädigt; die Datei bleibt, wie sie ist. "
                 "\"meridox-keys standard\" stellt die ausgelieferte wieder her.");
    return bindings;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 65536 of
// 100000 bytes were taken, the next call offers the remaining 34464.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of zero counts as failure too, since repeating it could loop without end.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The file with the new entries, written to a copy beside it that takes
// its place only once it is complete: a failure leaves the file as it was.
bool replaceEntries(const ProgramFile& file, const KeyEntryBytes& entries) {
    std::vector<uint8_t> bytes = file.bytes;
    // The entries are overwritten in place, so the file keeps its length and everything outside
    // the area stays at its offset.
    std::copy(entries.begin(), entries.end(), bytes.begin() + std::ptrdiff_t(file.entries));
    struct stat st {};
    // When the mode can't be read, the copy still gets one that lets the program be run.
    if (stat(file.target.c_str(), &st) != 0) st.st_mode = 0755;
    const size_t slash = file.target.find_last_of('/');
    // The copy must lie in the target's own folder, because rename can't move a file across file
    // systems. For /opt/bin/meridox the pattern becomes /opt/bin/.meridox-keys-XXXXXX; a target
    // without a slash uses the current folder.
    std::string temporary =
        (slash == std::string::npos ? std::string() : file.target.substr(0, slash + 1)) + ".meridox-keys-XXXXXX";
    // mkstemp writes the chosen name back into the string, so rename and unlink below see the real
    // name.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        complain(file.path + " kann nicht geändert werden: " + std::strerror(errno));
        return false;
    }
    // mkstemp creates a file only its owner can read and write, so without fchmod the program
    // would no longer be executable. The mask drops the file type bits. fsync comes before rename
    // so that the name never moves to contents that haven't reached the disk.
    const bool written = writeAll(fd, bytes) && fchmod(fd, st.st_mode & 07777) == 0 && fsync(fd) == 0;
    // Kept here because close may overwrite errno.
    const int error = errno;
    // Some file systems report a failed write only on close, so its result decides too.
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), file.target.c_str()) != 0) {
        complain(file.path + " kann nicht geändert werden: " + std::strerror(written && closed ? errno : error));
        // After any failure the copy is removed; after a successful rename its temporary name no
        // longer exists.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string problemText(KeyTableProblem problem) {
    // There is no default case, so a compiler can warn when a new KeyTableProblem has no text.
    // None never arrives from store, which asks for a text only after a problem.
    switch (problem) {
    case KeyTableProblem::KeyCount: return "eine Belegung hätte keine oder mehr als vier Tasten.";
    case KeyTableProblem::TooLarge:
        return "die Belegung passt nicht in die " + std::to_string(KeyEntryAreaSize) + " Bytes ihres Bereichs.";
    case KeyTableProblem::OpenWindowUnbound:
        return "Befehl 46 (Fenster öffnen) muss eine Taste behalten, sonst startet MERIDOX nicht.";
    case KeyTableProblem::None: break;
    }
    return {};
}

// Checks the new bindings and writes them.
int store(const ProgramFile& file, const std::vector<KeyBinding>& bindings) {
    const KeyTableProblem problem = checkKeyBindings(bindings);
    if (problem != KeyTableProblem::None) {
        complain("Nicht geändert: " + problemText(problem));
        return ExitRefused;
    }
    return replaceEntries(file, keyEntryBytes(bindings)) ? 0 : ExitRefused;
}

std::string bindingLine(const KeyBinding& b) {
    const int number = commandNumber(b.command);
    std::string keys = keyNotation(b.keys);
    // Pads the keys to a column of 16 but never cuts them: "<F11>" gets 11 blanks, while a longer
    // notation pushes the rest of its line to the right.
    keys.resize(std::max<size_t>(keys.size(), 16), ' ');
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d", number);
    const std::string_view name = commandName(number);
    return keys + " " + figure + "  " + std::string(name.empty() ? "-" : name) + "\n";
}

int list(const ProgramFile& file) {
    const std::optional<std::vector<KeyBinding>> bindings = bindingsOf(file);
    if (!bindings) return ExitRefused;
    say("Tastenbelegung von " + file.path + ": " + std::to_string(bindings->size()) + " Einträge, " +
        std::to_string(keyEntriesSize(*bindings) - 1) + " von " + std::to_string(KeyEntryAreaSize) + " Bytes\n");
    for (const KeyBinding& b : *bindings) say(bindingLine(b));
    return 0;
}

// The key bytes of a text, as matching sees them; nothing (after a message)
// when they cannot be a binding.
std::optional<std::string> keysOf(std::string_view text) {
    std::string bytes, error;
    if (!parseKeyNotation(text, bytes, error)) {
        complain("unbekannte Taste \"" + error + "\" in \"" + std::string(text) + "\"");
        return std::nullopt;
    }
    // The length and the first key are judged on this converted form, the one that is stored and
    // compared, not on the text as typed. Three special keys at two bytes each make 6 and are
    // refused.
    bytes = matchedKeys(bytes);
    if (bytes.empty() || bytes.size() > size_t(MaxKeySequence)) {
        complain("\"" + std::string(text) + "\": eine Tastenfolge hat 1 bis 4 Bytes (eine Sondertaste zählt zwei).");
        return std::nullopt;
    }
    if (!startsAsCommand(bytes)) {
        complain("\"" + std::string(text) + "\" beginnt mit einem Zeichen; das würde getippt, nie als Befehl erkannt.");
        return std::nullopt;
    }
    return bytes;
}

// Keys and command are checked before the table is read, so a mistyped argument gives ExitUsage
// whatever state the table is in.
int bind(const ProgramFile& file, std::string_view keysText, std::string_view commandText) {
    const std::optional<std::string> keys = keysOf(keysText);
    if (!keys) return ExitUsage;
    const std::optional<Command> command = commandNamed(commandText);
    if (!command) {
        complain("unbekannter Befehl \"" + std::string(commandText) + "\" (eine Nummer von 0 bis " +
                 std::to_string(commandNumber(Command::AbortKey)) + " oder ein Name aus \"meridox-keys liste\")");
        return ExitUsage;
    }
    std::optional<std::vector<KeyBinding>> bindings = bindingsOf(file);
    if (!bindings) return ExitRefused;
    // Matching goes key by key, so of two sequences where one begins the other, only one could be
    // reached. The user has to remove the old one first; nothing is dropped silently.
    if (const std::optional<KeyBinding> clash = clashingBinding(*bindings, *keys)) {
        complain("Nicht geändert: " + keyNotation(*keys) + " und " + keyNotation(clash->keys) + " (Befehl " +
                 std::to_string(commandNumber(clash->command)) +
                 ") beginnen gleich; eine verdeckte die andere. "
                 "Zuerst \"meridox-keys entferne " +
                 keyNotation(clash->keys) + "\".");
        return ExitRefused;
    }
    bindKeys(*bindings, *keys, *command);
    const int code = store(file, *bindings);
    // The new line is shown only once the file has really been replaced.
    if (code == 0) say(bindingLine({*keys, *command}));
    return code;
}

int unbind(const ProgramFile& file, std::string_view keysText) {
    const std::optional<std::string> keys = keysOf(keysText);
    if (!keys) return ExitUsage;
    std::optional<std::vector<KeyBinding>> bindings = bindingsOf(file);
    if (!bindings) return ExitRefused;
    // Keys that aren't bound are reported as refused, and the file isn't rewritten.
    if (!unbindKeys(*bindings, *keys)) {
        complain(keyNotation(*keys) + " ist mit keinem Befehl belegt.");
        return ExitRefused;
    }
    return store(file, *bindings);
}

int reset(const ProgramFile& file) {
    // The bindings this tool was built with are the ones delivered.
    const std::optional<std::vector<KeyBinding>> delivered = readKeyBindings(keyBindingArea.data() + KeyAreaHeaderSize);
    if (!delivered) return ExitRefused;
    return store(file, *delivered);
}

// Reads all arguments first, then checks the command, and only then opens the program file.
// Options may stand before, between or after the command words, and with several -f the last one
// counts.
int run(std::vector<std::string_view> args) {
    std::string program = programBesideTool();
    std::vector<std::string_view> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Help and version answer at once during the scan, so they need no program file and ignore
        // whatever follows them.
        if (a == "-h" || a == "--help") {
            say(usage);
            return 0;
        }
        if (a == "-V" || a == "--version") {
            say("meridox-keys (MERIDOX)\nVersion " + std::string(programVersion()) +
                "\nLizenz: " + std::string(programLicence()) + "\n");
            return 0;
        }
        if (a == "-f" || a == "--programm") {
            if (i + 1 == args.size()) {
                complain("\"" + std::string(a) + "\" braucht den Namen der Programmdatei");
                return ExitUsage;
            }
            // Advancing i consumes the file name, so it isn't read as an option or command word.
            program = std::string(args[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            // A single "-" doesn't get here; it is kept as a word.
            complain("unbekannte Option \"" + std::string(a) + "\"; mehr mit \"meridox-keys --help\"");
            return ExitUsage;
        } else {
            words.push_back(a);
        }
    }
    const std::string_view verb = words.empty() ? "liste" : words[0];
    // The empty case is separate because size() - 1 would wrap around to a huge number.
    const size_t operands = words.empty() ? 0 : words.size() - 1;
    // The number of operands must fit exactly: "binde ^K^Q" has one instead of two, matches
    // nothing and ends as a usage error. That also makes words[1] and words[2] below valid to use.
    const auto is = [&](std::string_view german, std::string_view english, size_t count) {
        return (verb == german || verb == english) && operands == count;
    };
    const bool known =
        is("liste", "list", 0) || is("binde", "bind", 2) || is("entferne", "unbind", 1) || is("standard", "reset", 0);
    if (!known) {
        complain("\"" + std::string(verb) + "\" mit " + std::to_string(operands) +
                 " Angaben ist kein Befehl; mehr mit \"meridox-keys --help\"");
        return ExitUsage;
    }
    ProgramFile file;
    if (!openProgram(program, file)) return ExitRefused;
    if (is("liste", "list", 0)) return list(file);
    if (is("binde", "bind", 2)) return bind(file, words[1], words[2]);
    if (is("entferne", "unbind", 1)) return unbind(file, words[1]);
    // Only standard or reset can be left, as known has ruled out everything else.
    return reset(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name. The views point into argv, which lasts until the program ends, so
    // nothing is copied.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return run(args);
}
