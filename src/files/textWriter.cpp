#include "files/textWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "files/textEncoding.h"
#include "files/textFiles.h"
#include "files/textWriter.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "search/fileNames.h"

namespace meridox {

namespace {

constexpr uint8_t CtrlZ = 0x1A;
constexpr uint8_t Tab = 0x09;
constexpr int FlushesPerPoll = 8;

std::string_view lineEndOf(LineEnds kind) { return kind == LineEnds::Unix ? "\n" : "\r\n"; }

// Copies src[1..length] to out, runs of blanks that reach a tab column
// turned into tabs; blanks between quotes stay. Returns the bytes written.
int compressBlanks(const uint8_t* src, int length, int tabWidth, uint8_t* out) {
    const int w = std::max(tabWidth, 1);
    int n = 0;
    int run = 0;  // blanks written just before the current column
    int j = 1;
    while (j <= length) {
        if (run > 1 && (j - 1) % w == 0) {
            n -= run;
            for (int t = (w - 1 + run) / w; t > 0; --t) out[n++] = Tab;
            run = 0;
        }
        const uint8_t ch = src[j];
        run = ch == ' ' ? run + 1 : 0;
        out[n++] = ch;
        ++j;
        if (ch == '\'' || ch == '"') {
            // A quoted run goes out as it is, up to its closing quote; a
            // double quote after a backslash does not close.
            while (j <= length) {
                const uint8_t c = src[j];
                out[n++] = c;
                ++j;
                if (c == ch && !(ch == '"' && src[j - 2] == '\\')) break;
            }
            run = 0;
        }
    }
    return n;
}

std::string directoryOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Moves the file to its backup name, replacing an older backup. The old
// backup stays as it was when the file cannot be moved.
bool moveToBackup(std::string_view name, bool quiet) {
    const std::string backup = backupNameOf(name);
    if (backup == name) return true;
    FileStatus status;
    if (dosFileStatus(backup, status) == DosOk && status.exists && status.directory) {
        if (!quiet) showMessage(Msg::CannotDeleteOldBackup);
        return false;
    }
    if (dosRename(name, backup) == DosOk) return true;
    // A layer that will not rename over an existing name: the old backup
    // goes first.
    if (dosFileStatus(backup, status) == DosOk && status.exists) {
        if (dosDelete(backup) != DosOk) {
            if (!quiet) showMessage(Msg::CannotDeleteOldBackup);
            return false;
        }
        if (dosRename(name, backup) == DosOk) return true;
    }
    if (!quiet) showMessage(Msg::CannotCreateBackup);
    return false;
}

}  // namespace

void reportDosError(int result, bool quiet) {
    if (result == DosOk) return;
    if (quiet) editor.commandFailed = true;
    else checkIoError(result);
}

TextKind kindOf(const Window* window) { return TextKind{window->lineEnds, window->encoding}; }

TextWriter makeWriter(TextKind kind, bool pollKeys, bool quiet) {
    TextWriter writer;
    writer.lineEnds = kind.lineEnds;
    writer.encoding = kind.encoding;
    writer.pollKeys = pollKeys;
    writer.quiet = quiet;
    writer.compress = settings.writeSpacesAsTabs;
    writer.tabWidth = settings.tabWidth;
    return writer;
}

bool flushWriter(TextWriter& writer) {
    if (writer.failed) return false;
    if (writer.used > 0) {
        uint32_t written = 0;
        const int result = dosWrite(writer.handle, &fileState.transferBuffer[1], uint32_t(writer.used), written);
        if (result != DosOk) {
            reportDosError(result, writer.quiet);
            writer.failed = true;
            return false;
        }
        if (written < uint32_t(writer.used)) {
            if (!writer.quiet) showMessage(Msg::ShortWrite);
            writer.failed = true;
            return false;
        }
        writer.used = 0;
    }
    // The abort key is looked for every few loads: asking the terminal
    // costs more than writing 4 KB.
    if (writer.pollKeys && writer.flushes++ % FlushesPerPoll == 0) {
        pollKeyboard();
        if (editor.escPressed) {
            writer.failed = true;
            return false;
        }
    }
    return true;
}

namespace {

// A UTF-8 text: the cells (compressed first when set) go out encoded.
void putUtf8Piece(TextWriter& writer, const uint8_t* cells, int length, int limit) {
    std::array<uint8_t, MaxLineCells + 1> compressed;
    const uint8_t* from = cells + 1;
    if (writer.compress && length > 0) {
        length = compressBlanks(cells, length, writer.tabWidth, compressed.data());
        from = compressed.data();
    }
    // The exact length is counted only when the worst case might not fit.
    if (writer.used + length * MaxUtf8BytesPerCell > limit &&
        writer.used + utf8LengthOfCells(from, length) > limit && !flushWriter(writer))
        return;
    writer.used += encodeUtf8Cells(from, length, &fileState.transferBuffer[size_t(1 + writer.used)]);
}

}  // namespace

void putPiece(TextWriter& writer, const uint8_t* cells, int length) {
    if (writer.failed) return;
    const int limit = TransferBufferSize - int(lineEndOf(writer.lineEnds).size());
    if (writer.encoding == TextEncoding::Utf8) {
        putUtf8Piece(writer, cells, std::max(length, 0), limit);
        return;
    }
    if (writer.used + length > limit && !flushWriter(writer)) return;
    if (length <= 0) return;
    uint8_t* out = &fileState.transferBuffer[size_t(1 + writer.used)];
    if (writer.compress) {
        writer.used += compressBlanks(cells, length, writer.tabWidth, out);
    } else {
        std::memcpy(out, cells + 1, size_t(length));
        writer.used += length;
    }
}

void putLineEnd(TextWriter& writer) {
    if (writer.failed) return;
    // putPiece left room for it.
    for (char ch : lineEndOf(writer.lineEnds)) fileState.transferBuffer[size_t(1 + writer.used++)] = uint8_t(ch);
}

bool finishWriter(TextWriter& writer) {
    if (writer.failed) return false;
    if (writer.lineEnds == LineEnds::Dos && !writer.device) {
        if (writer.used == TransferBufferSize && !flushWriter(writer)) return false;
        fileState.transferBuffer[size_t(1 + writer.used++)] = CtrlZ;
    }
    const bool poll = writer.pollKeys;
    writer.pollKeys = false;  // every line is in the buffer: no abort now
    const bool ok = flushWriter(writer);
    writer.pollKeys = poll;
    return ok;
}

bool openForAppend(std::string_view name, TextWriter& writer) {
    int result = dosOpen(name, OpenMode::ReadWrite, writer.handle);
    if (result != DosOk) {
        writer.handle = NoFile;
        reportDosError(result, writer.quiet);
        return false;
    }
    uint16_t info = 0;
    if (dosDeviceInfo(writer.handle, info) == DosOk && (info & DeviceInfoIsDevice)) {
        writer.device = true;
        return true;
    }
    int64_t size = 0;
    result = dosFileSize(writer.handle, size);
    int64_t position = size;
    if (result == DosOk && size > 0) {
        const int64_t from = size % 128 == 0 ? size - 128 : size / 128 * 128;
        int64_t at = 0;
        uint32_t got = 0;
        result = dosSeek(writer.handle, from, SeekFrom::Start, at);
        if (result == DosOk) result = dosRead(writer.handle, &fileState.transferBuffer[1], uint32_t(size - from), got);
        if (result == DosOk) {
            const auto* eof = static_cast<const uint8_t*>(std::memchr(&fileState.transferBuffer[1], CtrlZ, got));
            if (eof) position = from + (eof - &fileState.transferBuffer[1]);
        }
    }
    int64_t at = 0;
    if (result == DosOk) result = dosSeek(writer.handle, position, SeekFrom::Start, at);
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        dosClose(writer.handle);
        writer.handle = NoFile;
        return false;
    }
    return true;
}

bool beginReplacement(std::string_view name, Replacement& replacement, TextWriter& writer) {
    replacement = Replacement{};
    replacement.target = dosResolveLinks(name);
    int result = dosFileStatus(replacement.target, replacement.old);
    if (result != DosOk) replacement.old = FileStatus{};
    if (replacement.old.exists) {
        if (replacement.old.directory) {
            if (!writer.quiet) showMessage(Msg::AccessDenied);
            else editor.commandFailed = true;
            return false;
        }
        if (replacement.old.device) {
            replacement.direct = true;
            writer.device = true;
            result = dosOpen(replacement.target, OpenMode::Write, writer.handle);
            if (result != DosOk) {
                reportDosError(result, writer.quiet);
                return false;
            }
            return true;
        }
        // A file the user may not write is not replaced behind its back:
        // it must open for writing (which changes nothing in it).
        FileHandle probe = NoFile;
        result = dosOpen(replacement.target, OpenMode::Write, probe);
        if (result != DosOk) {
            reportDosError(result, writer.quiet);
            return false;
        }
        dosClose(probe);
    }
    const std::string directory = directoryOf(replacement.target);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        replacement.temporary = directory + ".MERIDOX" + std::to_string(attempt) + ".TMP";
        result = dosCreateNew(replacement.temporary, writer.handle);
        if (result != DosFileExists) break;
    }
    if (result != DosOk) {
        replacement.temporary.clear();
        writer.handle = NoFile;
        reportDosError(result, writer.quiet);
        return false;
    }
    return true;
}

void abandonReplacement(Replacement& replacement, TextWriter& writer) {
    if (writer.handle != NoFile) dosClose(writer.handle);
    writer.handle = NoFile;
    if (!replacement.direct && !replacement.temporary.empty()) dosDelete(replacement.temporary);
    replacement.temporary.clear();
}

bool completeReplacement(Replacement& replacement, TextWriter& writer, bool backup) {
    if (replacement.direct) {
        const int result = dosClose(writer.handle);
        writer.handle = NoFile;
        reportDosError(result, writer.quiet);
        return result == DosOk;
    }
    int result = dosCommit(writer.handle);
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        abandonReplacement(replacement, writer);
        return false;
    }
    result = dosClose(writer.handle);
    writer.handle = NoFile;
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        abandonReplacement(replacement, writer);
        return false;
    }
    if (replacement.old.exists) dosSetPermissions(replacement.temporary, replacement.old.permissions);
    const bool backedUp = backup && replacement.old.exists;
    if (backedUp && !moveToBackup(replacement.target, writer.quiet)) {
        abandonReplacement(replacement, writer);
        return false;
    }
    result = dosRename(replacement.temporary, replacement.target);
    if (result != DosOk && !backedUp && replacement.old.exists) {
        // A layer that will not rename over an existing name.
        if (dosDelete(replacement.target) == DosOk) result = dosRename(replacement.temporary, replacement.target);
    }
    if (result != DosOk) {
        if (backedUp) dosRename(backupNameOf(replacement.target), replacement.target);
        reportDosError(result, writer.quiet);
        abandonReplacement(replacement, writer);
        return false;
    }
    replacement.temporary.clear();
    return true;
}

bool writeWholeText(std::string_view name, Line* anyLine, TextKind kind, bool pollKeys, bool quiet, bool backup) {
    TextWriter writer = makeWriter(kind, pollKeys, quiet);
    Replacement replacement;
    if (!beginReplacement(name, replacement, writer)) return false;
    Line* line = anyLine;
    while (line && line->prev) line = line->prev;
    if (writer.pollKeys) {
        pollKeyboard();
        if (editor.escPressed) writer.failed = true;
    }
    while (line && !writer.failed) {
        putPiece(writer, line->text, lineLength(line));
        line = line->next;
        if (line) putLineEnd(writer);
    }
    if (!writer.failed) finishWriter(writer);
    if (writer.failed) {
        abandonReplacement(replacement, writer);
        return false;
    }
    return completeReplacement(replacement, writer, backup);
}

std::string backupNameOf(std::string_view name) {
    const ExtensionPosition extension = findExtension(name);
    if (extension.found) return std::string(name.substr(0, size_t(extension.position))) + "BAK";
    return std::string(name) + ".BAK";
}

bool makeBackup(std::string_view name) {
    const bool ok = moveToBackup(name, false);
    if (!ok) editor.commandFailed = true;
    return ok;
}

}  // namespace meridox
