// Writes a small seed corpus for each fuzz target, made by the program
// itself: texts it saves in each kind, its settings image, a macro file it
// writes, the drivers and the help file of the build, its key table and
// the sequences terminals send.
//   meridox_fuzz_seeds BUILD-FOLDER CORPUS-FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command/keyTable.h"
#include "config/configFile.h"
#include "config/settings.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textWriter.h"
#include "tests/fuzz/fuzzSupport.h"
#include "macro/macroFile.h"
#include "macro/macroSlots.h"
#include "tests/support/editorTest.h"

using namespace meridox;
namespace fs = std::filesystem;

namespace {

fs::path corpus;

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A text saved by the editor in a kind, as the loader's input with a mode.
std::string savedText(const std::vector<std::string>& lines, TextKind kind) {
    Window* w = windows.currentWindow;
    EditorTest::setText(w, lines);
    const std::string path = fuzzFolder() + "seed.txt";
    if (!writeWholeText(path, w->topLine, kind, false, true, false)) return {};
    return fileBytes(path);
}

void textSeeds() {
    const std::vector<std::string> letter = {"Sehr geehrte Frau M\x81ller,", "", "\tanbei die Unterlagen.", ".PA",
                                             "Mit freundlichen Gr\x81\xE1\x65n"};
    const std::string longLine(2500, 'x');
    const auto kind = [](LineEnds lineEnds, TextEncoding encoding) {
        TextKind k;
        k.lineEnds = lineEnds;
        k.encoding = encoding;
        return k;
    };
    const TextKind dos = kind(LineEnds::Dos, TextEncoding::Cp437);
    const TextKind unixUtf8 = kind(LineEnds::Unix, TextEncoding::Utf8);
    const TextKind unixCp437 = kind(LineEnds::Unix, TextEncoding::Cp437);
    seed("textLoader", "dos", std::string(1, '\0') + savedText(letter, dos));
    seed("textLoader", "dos-tabs", std::string(1, '\x01') + savedText(letter, dos));
    seed("textLoader", "wordstar", std::string(1, '\x02') + savedText(letter, dos));
    seed("textLoader", "unix-utf8", std::string(1, '\0') + savedText(letter, unixUtf8));
    seed("textLoader", "unix-cp437", std::string(1, '\0') + savedText(letter, unixCp437));
    seed("textLoader", "insert", std::string(1, '\x08') + savedText({"x", "y"}, dos));
    // A line longer than a line can hold, as another program writes it.
    seed("textLoader", "long", std::string(1, '\0') + longLine + "\nkurz\n");
    seed("textLoader", "ctrlz", std::string(1, '\0') + "\x1aHallo\r\nWelt\r\n");
    seed("textLoader", "binary",
         std::string(1, '\0') + std::string("\x7f"
                                            "ELF\x02\x01\x01\0\0\0\x1a\n\r\t\0",
                                            15));
}

void configSeeds() {
    const ConfigImage image = buildSettingsImage(settings);
    seed("configFile", "defaults", std::string(image.begin(), image.end()));
    Settings changed = settings;
    changed.tabWidth = 4;
    changed.readTabsAsSpaces = false;
    changed.writeSpacesAsTabs = true;
    const ConfigImage other = buildSettingsImage(changed);
    seed("configFile", "changed", std::string(other.begin(), other.end()));
}

void macroSeeds() {
    macros.macroText[1] = "Hallo\r";
    macros.macroDescription[1] = "Gru\xE1";
    macros.macroText[2] = std::string("\0\x3b\x0bK", 4);
    const std::string image = macroFileImage();
    // The macro target's modes: key codes, signed, from the bytes, slot 1.
    seed("macroFile", "file", std::string("\0\xFF\x01\xF0", 4) + image);
    seed("macroFile", "on-disk", std::string("\0\xFF\xF1\xF0", 4) + image);
    seed("macroFile", "keys", std::string("\x20\x40\x02\x00", 4) + "abc\x0b\x02\r\x1b");
}

void copiedSeeds(const fs::path& build) {
    seed("driverFile", "plain", fileBytes(build / "MERIDOX.TRB"));
    seed("driverFile", "escp", fileBytes(build / "ESCP.TRB"));
    const std::string helpFile = fileBytes(build / "MERIDOX.HLP");
    // Topic, three keys, the file.
    seed("helpFile", "index", std::string("\xBC\x03\x00\x00\x01", 5) + helpFile);
    seed("helpFile", "save", std::string("\x2B\x01\x00", 3) + helpFile);
}

void keySeeds() {
    const uint8_t* entries = keyEntryArea();
    int length = 0;
    while (length < KeyEntryAreaSize && entries[length] != 0) length += entries[length] + 2;
    std::string table(reinterpret_cast<const char*>(entries), size_t(std::min(length + 1, KeyEntryAreaSize)));
    seed("keyArea", "shipped",
         std::string(1, '\xFF') + table +
             "\x0bq\x11"
             "f\x0b\x0b"
             "b");
    seed("keyArea", "short", std::string(1, '\x02') + std::string("\x02\x0b\x02\x10\x00", 5) + "\x0b\x02");

    // Read lengths and time steps in front of the bytes.
    const std::string decoderDelay(1, '\x19');
    auto reads = [](const std::string& bytes) {
        std::string out;
        for (size_t at = 0; at < bytes.size(); at += 8) out += char(7) + bytes.substr(at, 8);
        return out;
    };
    seed("keyDecoder", "cursor", decoderDelay + reads("\x1b[A\x1b[1;5C\x1bOP\x1b[15~\x1b[3;2~"));
    seed("keyDecoder", "umlauts", decoderDelay + reads("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xe2\x82\xac"));
    seed("keyDecoder", "alt",
         decoderDelay + reads("\x1bx\x1b"
                              "1\x1b\x1b"));
    seed("keyDecoder", "paste", decoderDelay + reads("\x1b[200~Hallo\r\nWelt\x1b[201~"));
    seed("keyDecoder", "mouse", decoderDelay + reads("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;3;3M\x1b[<35;80;25M"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUILD-FOLDER CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    corpus = argv[2];
    // The folder is the seeds' alone: what a smoke run added goes too.
    std::error_code ignored;
    fs::remove_all(corpus, ignored);
    fuzzStart();
    textSeeds();
    configSeeds();
    macroSeeds();
    copiedSeeds(argv[1]);
    keySeeds();
    return 0;
}
