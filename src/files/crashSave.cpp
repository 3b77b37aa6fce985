#include "files/crashSave.h"

#include <array>
#include <cstring>
#include <string_view>

#include "command/editorState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textEncoding.h"
#include "files/textWriter.h"
#include "platform/fileSaving.h"

namespace meridox {

namespace {

constexpr std::string_view NoName = "NONAME";
constexpr std::string_view SaveSuffix = ".SAV";

// Buffered writes to the save file.
struct CrashFile {
    int fd = -1;      // the save file
    size_t used = 0;  // bytes waiting in crashBuffer
    bool ok = true;   // every write so far went through
};
std::array<uint8_t, 64 * 1024> crashBuffer;

void flush(CrashFile& f) {
    if (f.ok && f.used > 0) f.ok = crashWrite(f.fd, crashBuffer.data(), f.used);
    f.used = 0;
}

void put(CrashFile& f, const uint8_t* bytes, size_t count) {
    if (f.used + count > crashBuffer.size()) flush(f);
    std::memcpy(crashBuffer.data() + f.used, bytes, count);
    f.used += count;
}

// forms: the UTF-8 forms of a UTF-8 text's cells; none: the cells are the bytes.
void putLine(CrashFile& f, const Line* line, const Utf8Forms* forms) {
    const int length = lineLength(line);
    if (!forms) {
        put(f, line->text + 1, size_t(length));
        return;
    }
    std::array<uint8_t, MaxLineCells * MaxUtf8BytesPerCell> encoded;
    put(f, encoded.data(), size_t(encodeUtf8Cells(line->text + 1, length, encoded.data(), *forms)));
}

// More lines than the far heap can hold records for: a list that long is
// a damaged one, and the crash save must end.
constexpr uint32_t MostLines = uint32_t(1) << 28;

// Built here rather than on the stack of a signal handler that may run on
// a small alternate stack.
Utf8Forms crashForms;

bool writeLines(int fd, const Window* w) {
    CrashFile f;
    f.fd = fd;
    const Line* line = w->topLine;
    for (uint32_t n = 0; line->prev && n < MostLines; ++n) line = line->prev;
    const Utf8Forms* forms = nullptr;
    if (w->encoding == TextEncoding::Utf8) {
        crashForms = utf8FormsOf(w->cellTable ? *w->cellTable : cp437Table());
        forms = &crashForms;
    }
    const std::string_view end = w->lineEnds == LineEnds::Unix ? "\n" : "\r\n";
    const bool onlyLine = line && !line->next;
    uint32_t written = 0;
    for (; line && f.ok && written++ < MostLines; line = line->next) {
        putLine(f, line, forms);
        if (line->next || finalLineEndWritten(w->finalLineEnd, onlyLine && lineLength(line) == 0))
            put(f, reinterpret_cast<const uint8_t*>(end.data()), end.size());
    }
    if (w->lineEnds == LineEnds::Dos) put(f, reinterpret_cast<const uint8_t*>("\x1A"), 1);
    flush(f);
    return crashClose(fd) && f.ok;
}

std::string_view directoryPart(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

void saveOne(const Window* w) {
    const bool noName = w->fileName == NoName;
    const std::string_view home = editor.homeDirectory;
    const std::string_view directory = noName ? home : directoryPart(w->fileName);
    const std::string_view name = std::string_view(w->fileName).substr(directory.size());
    if (int fd = crashCreate(directory, name, SaveSuffix); fd >= 0 && writeLines(fd, w)) {
        reportSaveLocation(directory, name, SaveSuffix);
        return;
    }
    if (!noName) {
        if (int fd = crashCreate(home, name, SaveSuffix); fd >= 0 && writeLines(fd, w)) {
            reportSaveLocation(home, name, SaveSuffix);
            return;
        }
    }
    char path[4096];
    if (int fd = crashCreateTemporary(path, sizeof path); fd >= 0 && writeLines(fd, w))
        reportSaveLocationHostPath(path);
}

}  // namespace

void crashSave() {
    std::array<int, WindowRecords> saved{};
    int count = 0;
    // The ring is walked at most once round, however damaged it is.
    const Window* w = windows.firstWindow;
    for (int visited = 0; w && visited < WindowRecords; ++visited, w = w->next) {
        if (visited > 0 && w == windows.firstWindow) break;
        if (!w->modified || !w->topLine) continue;
        bool done = false;
        for (int k = 0; k < count; ++k) done = done || saved[size_t(k)] == w->textId;
        if (done) continue;
        saved[size_t(count++)] = w->textId;
        saveOne(w);
    }
}

}  // namespace meridox
