// Writing texts: the writer that fills the transfer buffer, the safe
// replacement of a file (through a temporary file beside it, or rewritten
// in place where a new file would not be the same file), whole texts and
// backups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/window.h"
#include "files/textEncoding.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"

namespace meridox {

struct Line;

// How a text goes to the disk; all windows on a text share it.
struct TextKind {
    LineEnds lineEnds = LineEnds::Dos;
    TextEncoding encoding = TextEncoding::Cp437;
    FinalLineEnd finalLineEnd = FinalLineEnd::UnlessEmpty;  // a line end after the last line
    CellTableRef cells;                                     // what the cells stand for (UTF-8)
};
TextKind kindOf(const Window* window);
// Whether a line end follows the last line: a Unix text's as its file had
// one, a new text's when it holds anything. A loaded DOS text has none:
// the empty line its load leaves at its end gives its file the last one.
bool finalLineEndWritten(FinalLineEnd finalLineEnd, bool emptyText);

// A file being written through the transfer buffer.
struct TextWriter {
    FileHandle handle = NoFile;
    LineEnds lineEnds = LineEnds::Dos;
    TextEncoding encoding = TextEncoding::Cp437;  // UTF-8: cells from 80h on take 2 or 3 bytes
    Utf8Forms forms;                              // UTF-8: the bytes of each cell from 80h on
    bool device = false;                          // a character device: no end-of-file marker
    bool quiet = false;                           // failures are not shown (emergency save)
    bool pollKeys = true;                         // the abort key is honoured
    bool compress = false;                        // runs of blanks become tabs
    int tabWidth = 8;
    bool failed = false;  // an error, a short write or the abort key
    int used = 0;         // bytes waiting in the buffer
    int flushes = 0;      // buffer loads written so far
    // The cells turned into another table's before they go out (a block
    // appended to a file in another encoding); none: as they are.
    const CellTranslation* translation = nullptr;
    bool lineEndWritten = false;    // the first line end is out (it tells the kind)
    std::string* memory = nullptr;  // set: buffer loads collect here instead of going to handle
};

// The writer set up for a text of the given kind with the tab settings.
TextWriter makeWriter(TextKind kind, bool pollKeys, bool quiet);
// Writes the waiting bytes; false (message shown unless quiet) on failure.
bool flushWriter(TextWriter& writer);
// Appends cells 1..length of a line, compressed when set and encoded in the
// writer's kind; flushes first when the buffer could not hold them and a
// line end.
void putPiece(TextWriter& writer, const uint8_t* cells, int length);
void putLineEnd(TextWriter& writer);
// Writes the rest and the end-of-file marker of a DOS text.
bool finishWriter(TextWriter& writer);

// Where an append began, so that a failed one can be taken back.
struct AppendStart {
    int64_t size = 0;      // the file's length before
    int64_t position = 0;  // where the block went (the old Ctrl-Z, or the end)
    std::string tail;      // the bytes from position to the old end
};
// Opens an existing file for appending a block: a Ctrl-Z in its last
// 128-byte record is overwritten, else writing goes on at its end.
bool openForAppend(std::string_view name, TextWriter& writer, AppendStart& start);
// After a failed append: the file back to its old length and last bytes.
void takeBackAppend(TextWriter& writer, const AppendStart& start);

// A file written under another name first and renamed into place when
// complete, so a failure leaves the old file and its backup as they were.
// Where a new file would not be the same file (more hard links, extended
// attributes, an owner it cannot get, a directory that takes no new name)
// the text is collected in memory instead and the file rewritten in place
// after a synced copy went to the backup.
struct Replacement {
    std::string target;              // the file the name finally names (links followed)
    std::string temporary;           // the new contents until they are complete
    FileStatus old;                  // the target as it was
    bool direct = false;             // a device: written in place
    bool inPlace = false;            // the old file is rewritten (writer collects in memory)
    bool folderTakesNoName = false;  // no temporary file could be made beside it (no backup either)
    std::string memory;              // in place: the whole new file before the old one is touched
};

// Opens the temporary file beside the target (or the device itself), or
// prepares the rewrite in place.
bool beginReplacement(std::string_view name, Replacement& replacement, TextWriter& writer);
// After a complete write: forces the data out, keeps the old permission
// bits, makes the backup when asked (a second link to the old file, or a
// synced copy) and puts the new file in place with one rename, so the name
// is never missing. False when anything failed; the temporary file is then
// gone.
bool completeReplacement(Replacement& replacement, TextWriter& writer, bool backup);
// Closes and removes the temporary file of a failed or aborted write.
void abandonReplacement(Replacement& replacement, TextWriter& writer);

// The whole text that holds line, written to name in its kind. True when
// every line reached the file.
bool writeWholeText(std::string_view name, Line* anyLine, TextKind kind, bool pollKeys, bool quiet, bool backup);

// The DOS result of an operation reported as a message (unless quiet).
void reportDosError(int result, bool quiet);

// The backup name of a file: its whole name with ".BAK" added (notes.txt
// gives notes.txt.BAK, README gives README.BAK).
std::string backupNameOf(std::string_view name);
// Makes the backup of an existing file (a second link to it, or a synced
// copy); false (message shown) when that failed and nothing may be written.
bool makeBackup(std::string_view name);

}  // namespace meridox
