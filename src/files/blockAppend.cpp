#include "files/blockAppend.h"

#include <array>
#include <bitset>

#include "core/block.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "platform/dosFiles.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

struct FileBytes {
    bool beyondAscii = false;  // a byte from 80h on
    bool utf8 = true;          // valid UTF-8 throughout
};

// What the file holds, read once through.
FileBytes bytesOfFile(std::string_view name) {
    FileBytes found;
    FileHandle file = NoFile;
    if (dosOpen(name, OpenMode::Read, file) != DosOk) return found;
    std::array<uint8_t, 16384> chunk;
    Utf8Check check;
    uint32_t got = 0;
    while (dosRead(file, chunk.data(), uint32_t(chunk.size()), got) == DosOk && got > 0)
        for (uint32_t i = 0; i < got; ++i) {
            found.beyondAscii = found.beyondAscii || chunk[i] >= FirstHighCell;
            check.take(chunk[i]);
        }
    dosClose(file);
    found.utf8 = check.complete();
    return found;
}

// The high cells of the block.
std::bitset<HighCells> blockCells() {
    std::bitset<HighCells> used;
    for (const Line* line = block.blockBegin.line; line; line = line->next) {
        noteUsedCells(used, line->text + 1, lineLength(line));
        if (line == block.blockEnd.line) break;
    }
    return used;
}

}  // namespace

bool kindForAppend(std::string_view name, const Window* holder, TextKind& kind, CellTranslation& translation) {
    translation = CellTranslation{};
    const FileBytes file = bytesOfFile(name);
    if (!file.beyondAscii || !holder) return true;
    const CellTable& from = cellsOf(holder);
    if (file.utf8) {
        // A code page 437 block's characters in UTF-8; a UTF-8 block's
        // bytes or cells as they are.
        if (holder->encoding == TextEncoding::Cp437) {
            kind.encoding = TextEncoding::Utf8;
            kind.cells = fixedTableRef(cp437Table());
        }
        return true;
    }
    // A file of bytes: the block's characters in code page 437.
    kind.encoding = TextEncoding::Cp437;
    translation = translateCells(from, nullptr, cp437Table(), blockCells());
    if (translation.missing.none()) return true;
    showMessage(Msg::CharacterNotStorable);
    return false;
}

}  // namespace meridox
