#include "files/textReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/textKind.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textEncoding.h"
#include "files/textFiles.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/fileSaving.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

namespace {

constexpr uint8_t CtrlZ = 0x1A;
constexpr uint8_t FormatLineChar = '@';
constexpr int PassesPerPoll = 8;
// Heap that must stay free while a file's lines are created.
constexpr int LoadReserve = 9998;
// Longest line taken from a file in one piece.
constexpr int ReadPieceMax = 998;
// A fragment at the end of a buffer load starting at or after this index
// is carried over to the next load.
constexpr int CarryThreshold = 3097;

// The kind of line ends is known from the first line end on.
enum class Kind { Undecided, Dos, Unix };

// The first line end decides: a lone LF makes a Unix text. A Ctrl-Z before
// any line end ends a DOS text.
Kind decideKind(const uint8_t* bytes, int count) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(bytes, '\n', size_t(count)));
    const auto* eof = static_cast<const uint8_t*>(std::memchr(bytes, CtrlZ, size_t(count)));
    if (eof && (!lf || eof < lf)) return Kind::Dos;
    if (!lf) return Kind::Undecided;
    return lf > bytes && lf[-1] == '\r' ? Kind::Dos : Kind::Unix;
}

// The lines of the file as they are created, linked after the line the
// text was split at.
struct LineSink {
    Line* last = nullptr;
    int created = 0;
    bool lastEnded = false;  // the last line ended at a line end in the file
    bool cutAtEof = false;   // bytes other than a final Ctrl-Z follow the first Ctrl-Z
    bool changed = false;    // a save would not write back what was read (tabs, split lines, NUL)
};

bool storeCells(LineSink& sink, const uint8_t* cells, int count) {
    Line* line = appendLineFrom(sink.last, cells, count);
    if (!line) return false;
    if (settings.readWordStarFormat && line->text[1] == '.') {
        line->text[1] = FormatLineChar;
        if (line->capacity >= 2 && line->text[2] == '.') line->text[2] = FormatLineChar;
    }
    sink.last = line;
    ++sink.created;
    return true;
}

// One piece of the file becomes a line, or several when its tabs expand
// beyond what a line holds: the rest continues on a new line, as a long
// line is cut.
bool storePiece(LineSink& sink, const uint8_t* piece, int count, bool ended, bool hasTabs) {
    sink.lastEnded = false;
    // Blanks written as tabs again are not known to give back the same tabs.
    if (hasTabs && !settings.writeSpacesAsTabs) sink.changed = true;
    if (!hasTabs) {
        if (!storeCells(sink, piece, count)) return false;
        sink.lastEnded = ended;
        return true;
    }
    const int width = std::clamp(settings.tabWidth, 1, ReadPieceMax);
    std::array<uint8_t, MaxLineCells> cells;
    int i = 0;
    for (int k = 0; k < count; ++k) {
        if (piece[k] == '\t') {
            int stop = width * (i / width + 1);
            if (stop >= MaxLineCells) {
                sink.changed = true;
                if (!storeCells(sink, cells.data(), i)) return false;
                i = 0;
                stop = width;
            }
            std::fill(cells.begin() + i, cells.begin() + stop, uint8_t(' '));
            i = stop;
        } else {
            if (i == MaxLineCells) {
                sink.changed = true;
                if (!storeCells(sink, cells.data(), i)) return false;
                i = 0;
            }
            cells[size_t(i++)] = piece[k];
        }
    }
    if (!storeCells(sink, cells.data(), i)) return false;
    sink.lastEnded = ended;
    return true;
}

// How the file's bytes become cells: decoded from UTF-8 while every
// character so far has a cell, else taken as they are (and then, after a
// character without a cell, checked for being UTF-8 still).
struct Decoding {
    bool trying = true;
    bool converted = false;            // cells were decoded from UTF-8
    std::array<uint8_t, 4> pending{};  // a sequence cut by the end of a load
    int pendingCount = 0;
    Utf8Decoder decoder;       // the text's table as it grows
    bool withoutCell = false;  // decoding ended at a valid character without a cell
    bool checking = false;     // the bytes taken as they are go through check
    Utf8Check check;
};

enum class ReadEnd {
    Complete,
    Stopped,  // abort key, read error or memory: the text holds less than the file
    NotUtf8,  // decoded cells were stored before the file turned out not to be UTF-8
};

// Decodes the bytes of this load behind the carried cells. False when the
// lines stored so far were decoded but the file is no UTF-8 text after all.
bool decodeLoad(Decoding& decoding, int rawStart, int& filled, bool lastPass) {
    auto& buffer = fileState.transferBuffer;
    const int count = filled - rawStart + 1;
    const Utf8Decoding d = decodeUtf8Cells(decoding.decoder, &buffer[size_t(rawStart)], count);
    decoding.converted = decoding.converted || d.converted;
    const int tail = count - d.consumed;
    bool rejected = d.rejected;
    bool invalid = d.invalid;
    if (!rejected && tail > 0) {
        // A sequence cut short by the end of the text is no character.
        if (lastPass) rejected = invalid = true;
        else std::memcpy(decoding.pending.data(), &buffer[size_t(rawStart + d.consumed)], size_t(tail));
        decoding.pendingCount = rejected ? 0 : tail;
    }
    if (rejected) {
        decoding.withoutCell = !invalid;
        if (decoding.converted) return false;
        // Nothing decoded yet, so the bytes are still as they came; what
        // follows the character without a cell may still be UTF-8.
        decoding.trying = false;
        decoding.checking = decoding.withoutCell;
        for (int i = rawStart + d.consumed; decoding.checking && i <= filled; ++i)
            decoding.check.take(buffer[size_t(i)]);
        return true;
    }
    filled = rawStart - 1 + d.cells;
    return true;
}

// Where the next line end starts at or after start, or 0: a CR LF for a DOS
// text, an LF for a Unix text. An LF is looked for, the rarer byte.
int lineEndFrom(const uint8_t* buffer, int start, int filled, Kind kind) {
    const uint8_t* scan = buffer + start + (kind == Kind::Unix ? 0 : 1);
    const uint8_t* const end = buffer + filled + 1;
    while (scan < end) {
        const auto* lf = static_cast<const uint8_t*>(std::memchr(scan, '\n', size_t(end - scan)));
        if (!lf) return 0;
        if (kind == Kind::Unix) return int(lf - buffer);
        if (lf[-1] == '\r') return int(lf - 1 - buffer);
        scan = lf + 1;
    }
    return 0;
}

// The file goes on behind what was read.
bool moreBytesFollow(FileHandle handle) {
    uint8_t probe = 0;
    uint32_t got = 0;
    return dosRead(handle, &probe, 1, got) == DosOk && got > 0;
}

// Reads the open file into lines after sink.last.
ReadEnd readLines(FileHandle handle, LineSink& sink, Kind& kind, Decoding& decoding) {
    auto& buffer = fileState.transferBuffer;
    int carry = 0;
    for (int pass = 0;; ++pass) {
        // The abort key is looked for every few loads: asking the terminal
        // costs more than reading 4 KB.
        if (pass % PassesPerPoll == 0) pollKeyboard();
        if (editor.escPressed) return ReadEnd::Stopped;
        // The start of a cut sequence goes in front of the new bytes.
        const int rawStart = 1 + carry;
        std::memcpy(&buffer[size_t(rawStart)], decoding.pending.data(), size_t(decoding.pendingCount));
        const int ahead = carry + decoding.pendingCount;
        decoding.pendingCount = 0;
        uint32_t got = 0;
        const int result = dosRead(handle, &buffer[size_t(1 + ahead)], uint32_t(TransferBufferSize - ahead), got);
        if (result != DosOk) {
            checkIoError(result);
            return ReadEnd::Stopped;
        }
        int filled = ahead + int(got);
        bool lastPass = got == 0;
        if (kind == Kind::Undecided) kind = decideKind(&buffer[1], filled);
        if (kind != Kind::Unix) {
            const auto* eof = static_cast<const uint8_t*>(std::memchr(&buffer[1], CtrlZ, size_t(filled)));
            if (eof) {
                const int before = int(eof - &buffer[1]);
                // A Ctrl-Z ends a DOS text; text behind it is left out, and
                // the text must not silently replace the file.
                if (before + 1 < filled || moreBytesFollow(handle)) sink.cutAtEof = true;
                filled = before;
                lastPass = true;
            }
        }
        if (settings.readWordStarFormat)
            for (int i = 1; i <= filled; ++i) buffer[size_t(i)] &= 0x7F;
        if (decoding.checking)
            for (int i = rawStart; i <= filled; ++i) decoding.check.take(buffer[size_t(i)]);
        // A NUL marks a binary file, which a save would not write back as it came.
        if (!sink.changed && filled > 0 && std::memchr(&buffer[1], 0, size_t(filled))) sink.changed = true;
        if (decoding.trying && filled >= rawStart && !decodeLoad(decoding, rawStart, filled, lastPass))
            return ReadEnd::NotUtf8;
        if (filled == 0) {
            if (lastPass) return ReadEnd::Complete;
            continue;
        }

        const std::string_view lineEnd = kind == Kind::Unix ? "\n" : "\r\n";
        // Where the next tab is, searched once per tab rather than per line.
        const bool expandTabs = settings.readTabsAsSpaces;
        int nextTab = 0;
        auto findTab = [&](int from) {
            const auto* tab =
                static_cast<const uint8_t*>(std::memchr(&buffer[size_t(from)], '\t', size_t(filled - from + 1)));
            nextTab = tab ? int(tab - buffer.data()) : filled + 1;
        };
        if (expandTabs) findTab(1);
        carry = 0;
        int start = 1;
        while (start <= filled) {
            const int end = lineEndFrom(buffer.data(), start, filled, kind);
            const int rest = filled - start + 1;
            // A fragment without a line end waits for the next load, unless
            // nothing more comes: then it is the last line.
            if (end == 0 && !lastPass && rest <= TransferBufferSize - CarryThreshold + 1) {
                std::memmove(&buffer[1], &buffer[size_t(start)], size_t(rest));
                carry = rest;
                break;
            }
            const bool ended = end != 0 && end - start <= ReadPieceMax;
            const int length = ended ? end - start : std::min(ReadPieceMax, rest);
            // A line cut because it is too long comes back as two.
            if (!ended && length < rest) sink.changed = true;
            const bool hasTabs = expandTabs && nextTab < start + length;
            if (!storePiece(sink, &buffer[size_t(start)], length, ended, hasTabs)) return ReadEnd::Stopped;
            start = ended ? end + int(lineEnd.size()) : start + length;
            if (hasTabs && start <= filled) findTab(start);
        }
        if (lastPass) return ReadEnd::Complete;
    }
}

// The lines read so far are given up: the split line's halves are
// neighbours again.
void discardReadLines(LineSink& sink, Line* splitLine) {
    Line* line = splitLine->next;
    for (int i = 0; i < sink.created && line; ++i) {
        Line* next = line->next;
        freeLine(line);
        line = next;
    }
    splitLine->next = line;
    if (line) line->prev = splitLine;
    sink = LineSink{};
    sink.last = splitLine;
}

}  // namespace

bool refusedAsText(std::string_view name) {
    FileStatus status;
    if (dosFileStatus(name, status) != DosOk || !status.exists) return false;
    if (status.directory) {
        showMessage(Msg::AccessDenied);
        return true;
    }
    if (status.device) {
        showMessage(Msg::CannotReadDevice);
        return true;
    }
    return false;
}

namespace {

// Where the cursor stood when the current line was split for the file's
// lines to go in between.
struct SplitPoint {
    Line* top = nullptr;
    Line* line = nullptr;
    int column = 1;
};

// What a load found out about the file.
struct LoadResult {
    bool complete = true;                         // every line of the file is in the text
    bool changed = false;                         // a save would not write back what was read
    TextEncoding encoding = TextEncoding::Cp437;  // what the file turned out to be
    bool ascii = false;                           // UTF-8 and code page 437 alike
    CellTable cells = freshCellTable();           // the table a UTF-8 file's cells are in
    Kind kind = Kind::Undecided;
    FileStamp stamp;  // the file as it was read
};

// What the decoding found the file to be.
void noteEncoding(const Decoding& decoding, LoadResult& result) {
    result.ascii = false;
    if (decoding.trying) {
        result.encoding = TextEncoding::Utf8;
        result.ascii = !decoding.converted;
        result.cells = decoding.decoder.table;
    } else if (decoding.withoutCell && decoding.check.complete()) {
        result.encoding = TextEncoding::Utf8Bytes;
    } else {
        result.encoding = TextEncoding::Cp437;
    }
}

// The table the read cells are in.
const CellTable& cellsFound(const LoadResult& result) {
    switch (result.encoding) {
    case TextEncoding::Utf8: return result.cells;
    case TextEncoding::Utf8Bytes: return utf8BytesTable();
    case TextEncoding::Cp437: break;
    }
    return cp437Table();
}

// The file opened for reading, with the message line saying so; NoFile
// after a refusal or a failure, which was shown.
FileHandle openForReading(std::string_view name) {
    setMessageLine(messageText(Msg::BusyReading));
    if (refusedAsText(name)) return NoFile;
    FileHandle handle = NoFile;
    const int opened = dosOpen(name, OpenMode::Read, handle);
    if (opened != DosOk) {
        checkIoError(opened);
        return NoFile;
    }
    return handle;
}

// The current line broken at the cursor, so that the file's lines can go
// in between; false when there was no memory for it.
bool splitForLoad(Window* window, SplitPoint& split) {
    Line* const followerBefore = window->currentLine->next;
    {
        // The text behind the cursor moves as it is: an indentation given
        // to it here would stay between it and the file's text.
        ScopedValue<bool> noIndent(window->autoIndent, false);
        ScopedValue<bool> noWrap(window->wordWrap, false);
        insertLineBreak();
    }
    if (window->currentLine->next == followerBefore) return false;
    split = {window->topLine, window->currentLine, window->cursorColumn};
    return true;
}

// Reads the file's lines behind the split line. A file that turns out not
// to be UTF-8 late (a character without a cell far into it) is read again
// as it is; one that cannot be read again (a pipe) keeps the lines decoded
// so far, as after a read error, and the message of an incomplete load
// says it all.
//
// asBytes: the bytes are taken as they are from the start (and checked
// for being UTF-8), for a text kept byte for byte in UTF-8.
LoadResult readAllLines(FileHandle handle, LineSink& sink, Line* splitLine, bool asBytes) {
    LoadResult result;
    result.kind = settings.readWordStarFormat ? Kind::Dos : Kind::Undecided;
    ScopedValue<bool> exact(lineStore.exactAllocation, true);
    const Kind startKind = result.kind;
    const auto start = [&](Decoding& d, bool withoutCell) {
        d.trying = !settings.readWordStarFormat && !asBytes;
        d.withoutCell = d.checking = !settings.readWordStarFormat && (asBytes || withoutCell);
    };
    Decoding decoding;
    start(decoding, false);
    ReadEnd end = readLines(handle, sink, result.kind, decoding);
    if (end == ReadEnd::NotUtf8) {
        int64_t at = 0;
        if (dosSeek(handle, 0, SeekFrom::Start, at) == DosOk) {
            discardReadLines(sink, splitLine);
            result.kind = startKind;
            const bool withoutCell = decoding.withoutCell;
            decoding = Decoding{};
            start(decoding, withoutCell);
            decoding.trying = false;
            end = readLines(handle, sink, result.kind, decoding);
        } else {
            end = ReadEnd::Stopped;
        }
    }
    result.complete = end == ReadEnd::Complete && !sink.cutAtEof;
    result.changed = sink.changed;
    noteEncoding(decoding, result);
    dosFileStamp(handle, result.stamp);
    return result;
}

// The lines read for an insertion take the cells of the window's text;
// false (message shown) when it cannot hold a character of them.
bool translateInsertedLines(Window* window, const LineSink& sink, Line* splitLine, const CellTable& from) {
    std::bitset<HighCells> used;
    Line* line = splitLine->next;
    for (int i = 0; i < sink.created && line; ++i, line = line->next)
        noteUsedCells(used, line->text + 1, line->capacity);
    const CellTranslation t = translationInto(window, from, used);
    if (t.missing.any()) {
        showMessage(Msg::CharacterNotStorable);
        return false;
    }
    line = splitLine->next;
    for (int i = 0; i < sink.created && line; ++i, line = line->next)
        applyTranslation(t, line->text + 1, line->capacity);
    return true;
}

// An inserted file becomes the block, from the cursor to the end of what
// came in; with nothing read, the split line is whole again.
void markInsertedBlock(Window* window, const LineSink& sink, const SplitPoint& split) {
    if (sink.created == 0) {
        window->currentLine = split.line;
        window->cursorColumn = split.column;
        joinAtCursor();
        return;
    }
    window->currentLine = sink.last;
    window->cursorColumn = std::min(lineLength(sink.last) + 1, MaxLineCells);
    if (sink.lastEnded) {
        window->currentLine = sink.last->next;
        window->cursorColumn = 1;
    } else {
        joinAtCursor();
    }
    clearBlockFlags();
    block.blockBegin = TextPosition{split.line, split.column};
    block.blockEnd = TextPosition{window->currentLine, window->cursorColumn};
    block.blockHidden = false;
}

// A loaded text takes what its file turned out to be (a file without any
// line end a new text's kind; with MERIDOX_NEWTEXT=dos an ASCII file is a
// code page 437 text). A Unix text drops the empty line the load left
// behind its last line (rest): it remembers instead whether its file ended
// with a line end.
void settleLoadedKind(Window* window, const LoadResult& result, const LineSink& sink, Line* rest) {
    const bool unix = result.kind == Kind::Unix || (result.kind == Kind::Undecided && !newTextsAreDos());
    window->lineEnds = unix ? LineEnds::Unix : LineEnds::Dos;
    window->encoding = result.ascii && newTextsAreDos() ? TextEncoding::Cp437 : result.encoding;
    window->cellTable = nullptr;
    if (window->encoding == TextEncoding::Utf8)
        window->cellTable = std::make_shared<CellTable>(result.ascii ? freshCellTable() : result.cells);
    window->finalLineEnd = unix ? FinalLineEnd::UnlessEmpty : FinalLineEnd::Absent;
    if (!unix) return;
    if (sink.created > 0) window->finalLineEnd = sink.lastEnded ? FinalLineEnd::Present : FinalLineEnd::Absent;
    if (rest && !rest->next && rest->prev && lineLength(rest) == 0) {
        rest->prev->next = nullptr;
        freeLine(rest);
    }
}

// A loaded text's kind goes to every window on it; the joins of the load
// count as changes, a complete load is none.
void setTextKind(Window* window, const LoadResult& result, const LineSink& sink, Line* rest) {
    settleLoadedKind(window, result, sink, rest);
    const int textId = window->textId;
    forEachWindow([&](Window* w) {
        if (w->textId != textId) return;
        copyTextKind(w, window);
        w->incomplete = !result.complete;
        w->changedByLoad = result.changed;
        w->loadedFile = result.stamp;
        w->modified = !result.complete;
    });
}

}  // namespace

void readTextFile(std::string_view name, bool insert) {
    if (editor.escPressed || name.empty()) return;
    Window* window = windows.currentWindow;
    const FileHandle handle = openForReading(name);
    if (handle == NoFile) return;

    LineSink sink;
    SplitPoint split;
    LoadResult result;
    Line* rest = nullptr;
    {
        ScopedValue<int> reserve(lineStore.heapReserve, LoadReserve);
        if (!splitForLoad(window, split)) {
            dosClose(handle);
            return;
        }
        // The second half of the split: a loaded text's empty last line.
        rest = split.line->next;
        if (insert) {
            window->modified = true;
            pageBreaksOutdated();
        } else {
            window->modified = false;
            window->lineNumber = 1;
        }
        sink.last = split.line;
        // A text kept byte for byte in UTF-8 takes another UTF-8 file's
        // bytes as they are.
        result = readAllLines(handle, sink, split.line, insert && storesUtf8Bytes(window));
        dosClose(handle);
        if (insert && sink.created > 0 && !translateInsertedLines(window, sink, split.line, cellsFound(result)))
            discardReadLines(sink, split.line);
        window->currentLine = sink.last;
    }
    editor.redrawMayBeInterrupted = false;

    if (insert) markInsertedBlock(window, sink, split);
    if (sink.created > 0 && window->currentLine != split.line) {
        // The cursor goes back to where the text was split.
        window->topLine = split.top;
        window->currentLine = split.line;
        window->cursorColumn = split.column;
        joinAtCursor();
    }
    if (!insert) setTextKind(window, result, sink, rest);

    syncAllWindows();
    editor.screenDirty = true;
    clearMessageLine();
    if (!result.complete) {
        // The abort key has had its own message; this one must wait for Esc.
        ScopedValue<bool> notAborted(editor.escPressed, false);
        showMessage(Msg::TextIncomplete);
    }
}

}  // namespace meridox
