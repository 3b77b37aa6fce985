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
#include "platform/fileSaving.h"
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

// The hidden name beside a file that its save writes first; always the
// same for a name, so that one left by a killed save is found. A name too
// long to take the additions gets a number made from it instead.
std::string temporaryNameOf(std::string_view name) {
    const std::string directory = directoryOf(name);
    const std::string_view base = name.substr(directory.size());
    // Host names take at most 255 bytes, and a cell up to 3 of them.
    constexpr size_t LongestPlainBase = 80;
    if (base.size() <= LongestPlainBase) return directory + "." + std::string(base) + ".MERIDOX.TMP";
    uint64_t hash = 1469598103934665603ull;  // FNV-1a: the same in every run
    for (char ch : base) hash = (hash ^ uint8_t(ch)) * 1099511628211ull;
    return directory + ".MERIDOX-" + std::to_string(hash) + ".TMP";
}

void failWith(int message, bool quiet) {
    if (!quiet) showMessage(message);
    else editor.commandFailed = true;
}

// The old file under its backup name, the older backup replaced only once
// the new one is complete: a second link to the file where the host has
// them, else a synced copy. `copy` forces the copy (the file is about to be
// rewritten in place). A directory that takes no new name gets no backup.
bool backUp(std::string_view name, bool copy, bool quiet, bool folderTakesNoName = false) {
    const std::string backup = backupNameOf(name);
    FileStatus status;
    if (dosFileStatus(backup, status) == DosOk && status.exists && status.directory) {
        failWith(Msg::CannotDeleteOldBackup, quiet);
        return false;
    }
    const std::string temporary = temporaryNameOf(backup);
    dosDelete(temporary);  // left by a save that was killed
    rememberTemporary(TemporaryFile::Backup, temporary);
    int result = copy ? DosAccessDenied : dosLink(name, temporary);
    if (result != DosOk) result = dosCopyFile(name, temporary);
    if (result == DosOk) {
        result = dosRename(temporary, backup);
        if (result != DosOk) dosDelete(temporary);
    }
    forgetTemporary(TemporaryFile::Backup);
    if (result == DosOk) return true;
    if (copy && folderTakesNoName && result == DosAccessDenied && dosFileStatus(backup, status) != DosOk) {
        // Nothing can be made in this directory: the rewrite goes ahead
        // with the whole text in memory.
        return true;
    }
    failWith(Msg::CannotCreateBackup, quiet);
    return false;
}

// The new text over the old file: everything is in memory, so the old
// bytes are touched only by writes that cannot fail for want of text.
bool rewriteInPlace(Replacement& replacement, TextWriter& writer) {
    FileHandle handle = NoFile;
    int result = dosOpen(replacement.target, OpenMode::Write, handle);
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        return false;
    }
    const std::string& bytes = replacement.memory;
    bool shortWrite = false;
    for (size_t at = 0; result == DosOk && at < bytes.size() && !shortWrite;) {
        const uint32_t piece = uint32_t(std::min<size_t>(bytes.size() - at, size_t(1) << 20));
        uint32_t written = 0;
        result = dosWrite(handle, bytes.data() + at, piece, written);
        shortWrite = written < piece;
        at += written;
    }
    if (result == DosOk && !shortWrite) result = dosTruncate(handle, int64_t(bytes.size()));
    if (result == DosOk && !shortWrite) result = dosCommit(handle);
    const int closed = dosClose(handle);
    if (result == DosOk && !shortWrite) result = closed;
    if (shortWrite && result == DosOk) {
        failWith(Msg::ShortWrite, writer.quiet);
        return false;
    }
    reportDosError(result, writer.quiet);
    return result == DosOk;
}

}  // namespace

void reportDosError(int result, bool quiet) {
    if (result == DosOk) return;
    if (quiet) editor.commandFailed = true;
    else checkIoError(result);
}

TextKind kindOf(const Window* window) {
    return TextKind{window->lineEnds, window->encoding, window->finalLineEnd, cellTableRef(window)};
}

TextWriter makeWriter(TextKind kind, bool pollKeys, bool quiet) {
    TextWriter writer;
    writer.lineEnds = kind.lineEnds;
    writer.encoding = kind.encoding;
    if (kind.encoding == TextEncoding::Utf8) writer.forms = utf8FormsOf(kind.cells ? *kind.cells : cp437Table());
    writer.pollKeys = pollKeys;
    writer.quiet = quiet;
    writer.compress = settings.writeSpacesAsTabs;
    writer.tabWidth = settings.tabWidth;
    return writer;
}

bool flushWriter(TextWriter& writer) {
    if (writer.failed) return false;
    if (writer.used > 0 && writer.memory) {
        writer.memory->append(reinterpret_cast<const char*>(&fileState.transferBuffer[1]), size_t(writer.used));
        writer.used = 0;
    } else if (writer.used > 0) {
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

bool onlyAscii(const uint8_t* cells, int count) {
    constexpr uint64_t HighBits = 0x8080808080808080ull;
    uint64_t any = 0;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, cells + i, 8);
        any |= word;
    }
    if (count >= 8) {
        uint64_t word;
        std::memcpy(&word, cells + count - 8, 8);
        any |= word;
    } else {
        for (; i < count; ++i) any |= cells[i];
    }
    return (any & HighBits) == 0;
}

// A UTF-8 text: the cells (compressed first when set) go out encoded.
void putUtf8Piece(TextWriter& writer, const uint8_t* cells, int length, int limit) {
    std::array<uint8_t, MaxLineCells + 1> compressed;
    const uint8_t* from = cells + 1;
    if (writer.compress && length > 0) {
        length = compressBlanks(cells, length, writer.tabWidth, compressed.data());
        from = compressed.data();
    }
    if (onlyAscii(from, length)) {
        if (writer.used + length > limit && !flushWriter(writer)) return;
        std::memcpy(&fileState.transferBuffer[size_t(1 + writer.used)], from, size_t(length));
        writer.used += length;
        return;
    }
    // The exact length is counted only when the worst case might not fit.
    if (writer.used + length * MaxUtf8BytesPerCell > limit &&
        writer.used + utf8LengthOfCells(from, length, writer.forms) > limit && !flushWriter(writer))
        return;
    writer.used += encodeUtf8Cells(from, length, &fileState.transferBuffer[size_t(1 + writer.used)], writer.forms);
}

}  // namespace

void putPiece(TextWriter& writer, const uint8_t* cells, int length) {
    if (writer.failed) return;
    std::array<uint8_t, MaxLineCells + 1> translated;
    if (writer.translation && length > 0) {
        const int count = std::min(length, MaxLineCells);
        std::copy(cells + 1, cells + 1 + count, translated.begin() + 1);
        applyTranslation(*writer.translation, translated.data() + 1, count);
        cells = translated.data();
        length = count;
    }
    // Room stays for the longest line end putLineEnd may add.
    const int limit = TransferBufferSize - 2;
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
    // The first line end tells the kind: a Unix text whose first line ends
    // in CR keeps a blank behind it, or it would read as a DOS text.
    auto& buffer = fileState.transferBuffer;
    if (writer.lineEnds == LineEnds::Unix && !writer.lineEndWritten && writer.used > 0 &&
        buffer[size_t(writer.used)] == '\r')
        buffer[size_t(1 + writer.used++)] = ' ';
    writer.lineEndWritten = true;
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

bool openForAppend(std::string_view name, TextWriter& writer, AppendStart& start) {
    start = AppendStart{};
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
            const auto* record = &fileState.transferBuffer[1];
            const auto* eof = static_cast<const uint8_t*>(std::memchr(record, CtrlZ, got));
            if (eof) {
                position = from + (eof - record);
                start.tail.assign(reinterpret_cast<const char*>(eof), size_t(size - position));
            }
        }
    }
    start.size = size;
    start.position = position;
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

namespace {

// The new file beside the target; false (with inPlace set) where the
// target must be rewritten in place after all.
bool openTemporary(Replacement& replacement, TextWriter& writer) {
    replacement.temporary = temporaryNameOf(replacement.target);
    const int result = dosCreateNew(replacement.temporary, writer.handle);
    if (result == DosOk && replacement.old.exists && dosTakeOwnerOf(writer.handle, replacement.target) != DosOk) {
        // Saved by another user (root): the file keeps its owner only in place.
        dosClose(writer.handle);
        dosDelete(replacement.temporary);
        replacement.temporary.clear();
        writer.handle = NoFile;
        replacement.inPlace = true;
        return true;
    }
    if (result == DosOk) {
        rememberTemporary(TemporaryFile::NewText, replacement.temporary);
        return true;
    }
    replacement.temporary.clear();
    writer.handle = NoFile;
    // A directory that takes no new name: a writable file is rewritten.
    if (result == DosAccessDenied && replacement.old.exists && replacement.old.regular) {
        replacement.inPlace = true;
        replacement.folderTakesNoName = true;
        return true;
    }
    reportDosError(result, writer.quiet);
    return false;
}

}  // namespace

void takeBackAppend(TextWriter& writer, const AppendStart& start) {
    if (writer.device || writer.handle == NoFile) return;
    // Cut first: on a full disk the old bytes then go back into room the
    // file already has.
    dosTruncate(writer.handle, start.size);
    int64_t at = 0;
    uint32_t written = 0;
    if (dosSeek(writer.handle, start.position, SeekFrom::Start, at) == DosOk && !start.tail.empty())
        dosWrite(writer.handle, start.tail.data(), uint32_t(start.tail.size()), written);
    dosCommit(writer.handle);
}

bool beginReplacement(std::string_view name, Replacement& replacement, TextWriter& writer) {
    replacement = Replacement{};
    replacement.target = dosResolveLinks(name);
    int result = dosFileStatus(replacement.target, replacement.old);
    if (result != DosOk) replacement.old = FileStatus{};
    if (replacement.old.exists) {
        if (replacement.old.directory) {
            failWith(Msg::AccessDenied, writer.quiet);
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
        replacement.inPlace = dosMustRewriteInPlace(replacement.target);
    }
    // A temporary file of a save that was killed goes first, whichever way
    // this one writes (one killed between its two renames leaves the file
    // linked to its backup, and so rewritten in place).
    FileStatus stale;
    const std::string staleName = temporaryNameOf(replacement.target);
    if (dosFileStatus(staleName, stale) == DosOk && stale.exists && stale.regular) dosDelete(staleName);
    if (!replacement.inPlace && !openTemporary(replacement, writer)) return false;
    if (replacement.inPlace) writer.memory = &replacement.memory;
    return true;
}

void abandonReplacement(Replacement& replacement, TextWriter& writer) {
    if (writer.handle != NoFile) dosClose(writer.handle);
    writer.handle = NoFile;
    if (!replacement.direct && !replacement.temporary.empty()) dosDelete(replacement.temporary);
    replacement.temporary.clear();
    replacement.memory.clear();
    forgetTemporary(TemporaryFile::NewText);
}

bool completeReplacement(Replacement& replacement, TextWriter& writer, bool backup) {
    if (replacement.direct) {
        const int result = dosClose(writer.handle);
        writer.handle = NoFile;
        reportDosError(result, writer.quiet);
        return result == DosOk;
    }
    const bool backedUp = backup && replacement.old.exists;
    if (replacement.inPlace) {
        const bool ok = (!backedUp || backUp(replacement.target, true, writer.quiet, replacement.folderTakesNoName)) &&
                        rewriteInPlace(replacement, writer);
        abandonReplacement(replacement, writer);
        return ok;
    }
    int result = dosCommit(writer.handle);
    if (result == DosOk) result = dosClose(writer.handle);
    else dosClose(writer.handle);
    writer.handle = NoFile;
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        abandonReplacement(replacement, writer);
        return false;
    }
    if (replacement.old.exists) dosSetPermissions(replacement.temporary, replacement.old.permissions);
    if (backedUp && !backUp(replacement.target, false, writer.quiet)) {
        abandonReplacement(replacement, writer);
        return false;
    }
    result = dosRename(replacement.temporary, replacement.target);
    if (result != DosOk) {
        reportDosError(result, writer.quiet);
        abandonReplacement(replacement, writer);
        return false;
    }
    replacement.temporary.clear();
    forgetTemporary(TemporaryFile::NewText);
    return true;
}

bool finalLineEndWritten(FinalLineEnd finalLineEnd, bool emptyText) {
    switch (finalLineEnd) {
    case FinalLineEnd::Present: return true;
    case FinalLineEnd::Absent: return false;
    case FinalLineEnd::UnlessEmpty: break;
    }
    return !emptyText;
}

namespace {

// The lines from line on up to the last one, each with its line end: those
// copied as they are (no blanks become tabs, an ASCII line of a UTF-8 text)
// take a few steps each, the rest goes through putPiece. Returns the last
// line.
Line* putMiddleLines(TextWriter& writer, Line* line) {
    // Both bytes of the line end are stored, and the second kept for CR LF.
    const bool dos = writer.lineEnds == LineEnds::Dos;
    const uint8_t endFirst = dos ? '\r' : '\n';
    const int endLength = dos ? 2 : 1;
    const bool utf8 = writer.encoding == TextEncoding::Utf8;
    const int limit = TransferBufferSize - 2;
    uint8_t* buffer = &fileState.transferBuffer[1];
    for (; line->next && !writer.failed; line = line->next) {
        const int length = lineLength(line);
        const uint8_t* cells = line->text + 1;
        if (writer.compress || (utf8 && !onlyAscii(cells, length))) {
            putPiece(writer, line->text, length);
        } else {
            if (writer.used + length > limit && !flushWriter(writer)) break;
            std::memcpy(buffer + writer.used, cells, size_t(length));
            writer.used += length;
        }
        if (writer.failed) break;
        buffer[writer.used] = endFirst;
        buffer[writer.used + 1] = '\n';
        writer.used += endLength;
    }
    return line;
}

}  // namespace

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
    const bool onlyLine = line && !line->next;
    // The first line end tells the kind and the last line's depends on it.
    if (line && line->next && !writer.failed) {
        putPiece(writer, line->text, lineLength(line));
        putLineEnd(writer);
        line = putMiddleLines(writer, line->next);
    }
    while (line && !writer.failed) {
        const int length = lineLength(line);
        putPiece(writer, line->text, length);
        line = line->next;
        if (line || finalLineEndWritten(kind.finalLineEnd, onlyLine && length == 0)) putLineEnd(writer);
    }
    if (!writer.failed) finishWriter(writer);
    if (writer.failed) {
        abandonReplacement(replacement, writer);
        return false;
    }
    return completeReplacement(replacement, writer, backup);
}

// The whole name with ".BAK" added, so that two files never share a backup.
std::string backupNameOf(std::string_view name) { return std::string(name) + ".BAK"; }

bool makeBackup(std::string_view name) {
    const bool ok = backUp(name, false, false);
    if (!ok) editor.commandFailed = true;
    return ok;
}

}  // namespace meridox
