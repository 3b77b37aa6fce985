// The emulated VGA: video memory, the BIOS data area and the video BIOS,
// shared by both backends. The backend tells it the host screen's height;
// the BIOS derives its row counts from that.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"

namespace meridox {

// Host addition: the character a cell of a text row shows instead of its
// byte's code page 437 glyph (its text's own table gave it), for as long as
// the cell holds that byte.
struct CellGlyph {
    char32_t character = 0;  // 0: the code page 437 glyph
    uint32_t byte = 0;       // the cell byte it belongs to; a whole word, so rows of glyphs compare as bytes
};

struct VideoBiosState {
    // The text video memory: character and attribute per cell.
    std::array<uint8_t, ScreenColumns * MaxScreenRows * 2> memory{};
    std::array<CellGlyph, ScreenColumns * MaxScreenRows> glyphs{};  // per cell; moved along by the BIOS scroll
    std::array<uint8_t, 256> dataArea{};                            // the BIOS data area's video and keyboard bytes
    bool colourAdapter = true;                                      // a colour VGA; false: monochrome (mode 7)
    int terminalRows = 25;                                          // height of the host screen
    bool tallFont = false;                                          // the 8x8 font: the 43/50-line mode
    int rows = 25;                                                  // rows shown now
    bool resized = false;                                           // the host screen changed size, not yet taken
};
extern VideoBiosState videoBios;

// A machine as it is at power-on on a host screen of that height: mode 3
// (or 7), blank screen, the tall mode when the screen has more than 25 rows.
void resetVideoBios(int terminalRows, bool colour);
// The host screen changed height: the row counts follow it.
void videoTerminalResized(int terminalRows);

// Rows of the 25-line mode and of the tall mode on the current host screen.
int rowsOf25LineMode();
int rowsOfTallMode();

// What the cell at the offset (row * 80 + column, 0-based) shows.
char32_t shownCharacter(size_t offset);

int videoMode();
int cursorRow();  // 0-based, as the BIOS keeps it
int cursorColumn();
uint16_t cursorShape();
bool cursorHidden();  // shape bit 5 of the start line (2000h)

// How a BIOS cursor shape shows on a terminal (DECSCUSR): the thin
// overwrite cursor, the taller insert cursor and the half-height font-code
// cursor each get their own style.
enum class CursorStyle { Hidden, Underline, Bar, Block };
CursorStyle cursorStyleOf(uint16_t shape, bool tallFont, bool monochrome);

}  // namespace meridox
