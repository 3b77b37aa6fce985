/*
 * Turns a readable list of menus and items into one flat byte table while the program compiles, so
 * the table costs no work or allocation at run time. The menu list refers to the item arrays,
 * assembledSize() adds up the bytes that list needs, and assemble() writes them out in list order
 * and closes with MenuTableEnd. The finished table leaves through menuTableBytes(). A change to a
 * text, item or menu that alters the total length must go together with a new MenuTableSize, or
 * the build stops.
 */
#include "menu/menuTable.h"

#include <array>
#include <string_view>

#include "command/commands.h"
#include "platform/cp437.h"

namespace meridox {

namespace {

// Same values as ItemKind in menuRecords.h, but unscoped, so that an item can name a value
// directly and it converts to the byte field without a cast.
enum Kind : uint8_t { Plain = 0, OnOff = 1, Number = 2, Text = 3 };

struct ItemSource {
    Command command;  // Submenu or SubmenuWithoutText: the item opens a submenu
    // In the pull-downs this counts up from 0 without gaps; in the bar it leaves three blank
    // columns between titles (1 + 5 letters + 3 = 9).
    uint8_t position;
    uint8_t kind;
    // Already in code page 437, so ö is one byte. The length is stored in a single byte, which
    // limits a text to 255 characters.
    std::string_view text;
};

struct MenuSource {
    // A level of 255 is not possible: it would read as the end of the table.
    uint8_t level, left, top, width, height;
    std::span<const ItemSource> items;
};

// The items' command names stay inside this namespace.
namespace items {
using enum Command;

// clang-format off
constexpr ItemSource bar[] = {
    {SubmenuWithoutText, 1, Plain, "Datei"_cp},
    {Submenu, 9, Plain, "Schrift"_cp},
    {SubmenuWithoutText, 19, Plain, "Vorgaben"_cp},
    {Submenu, 30, Plain, "Layout"_cp},
    {Submenu, 39, Plain, "Block"_cp},
    {Submenu, 47, Plain, "Gehezu"_cp},
    {Submenu, 56, Plain, "Suchen"_cp},
    {Submenu, 65, Plain, "Makros"_cp},
};

// The hot letter is fixed to the first letter, so the twelve texts begin with twelve different
// letters; a new or reworded item that breaks this makes two items share one.
constexpr ItemSource fileMenu[] = {
    {EditOtherFile, 0, Plain, "Bearbeiten einer anderen Datei"_cp},
    {OpenWindow, 1, Plain, "Textfenster öffnen (neues)"_cp},
    {CloseWindow, 2, Plain, "Fenster schließen (aktuelles)"_cp},
    {SaveText, 3, Plain, "Sichern des aktuellen Textes"_cp},
    {SaveAs, 4, Plain, "Neuer Textname & Sichern"_cp},
    {Print, 5, Plain, "Ausdrucken"_cp},
    {GotoWindow, 6, Plain, "Gehezu Fenster.."_cp},
    {ZoomWindow, 7, OnOff, "Zoomen Fenster"_cp},
    {WindowHeight, 8, Plain, "Höhe aktives Fenster"_cp},
    {DosCommand, 9, Plain, "DOS-Befehle / DOS-Shell"_cp},
    {HelpMenu, 10, Plain, "Information/Hilfe"_cp},
    {Quit, 11, Plain, "Ende des Programms"_cp},
};

constexpr ItemSource fontMenu[] = {
    {InsertFontBold, 0, Plain, "Fettschrift"_cp},
    {InsertFontCondensed, 1, Plain, "Schmalschrift"_cp},
    {InsertFontItalic, 2, Plain, "Kursivschrift"_cp},
    {InsertFontDouble, 3, Plain, "Doppelanschlag"_cp},
    {InsertFontUnderline, 4, Plain, "Unterstrichen"_cp},
    {InsertFontSuperscript, 5, Plain, "Hochgestellt"_cp},
    {InsertFontSubscript, 6, Plain, "Tiefgestellt"_cp},
    {ShowFontOfCursor, 7, Plain, "Anzeigen Schriftart"_cp},
};

// The first three items open submenus, and formatMenu, tabsMenu and otherMenu follow settingsMenu
// in menuSources in that same order. Formatierung needs a text; the other two also open without
// one.
constexpr ItemSource settingsMenu[] = {
    {Submenu, 0, Plain, "Formatierung.."_cp},
    {SubmenuWithoutText, 1, Plain, "Tabulatoren.."_cp},
    {SubmenuWithoutText, 2, Plain, "Sonstiges.."_cp},
    {ScreenColours, 3, Plain, "Bildschirmfarben.."_cp},
    {SaveSettings, 4, Plain, "Vorgaben speichern"_cp},
};

// Values stand at the right end of the items, so the box is wider than its texts need: 23 columns
// for a longest text of 17.
constexpr ItemSource formatMenu[] = {
    {SetLeftMargin, 0, Number, "Linker Rand"_cp},
    {SetRightMargin, 1, Number, "Rechter Rand"_cp},
    {ToggleJustify, 2, OnOff, "Blocksatz"_cp},
    {ToggleCompress, 3, OnOff, "Komprimieren"_cp},
    {ToggleWordWrap, 4, OnOff, "Wortumbruch"_cp},
    {ToggleAutoIndent, 5, OnOff, "Autom. Einrückung"_cp},
    {ToggleInsert, 6, OnOff, "Einfügemodus"_cp},
    {TogglePageBreaks, 7, OnOff, "Seitenumbruch"_cp},
    {SetPageLength, 8, Number, "Zeilen/Seite"_cp},
    {SetTopBlankLines, 9, Number, "Obere Leerzeilen"_cp},
    {SetBottomBlankLines, 10, Number, "Untere Leerzeilen"_cp},
};

constexpr ItemSource tabsMenu[] = {
    {TabsAtWordStarts, 0, Plain, "Auf Wortanfänge setzen"_cp},
    {SaveTabLine, 1, Plain, "Speichern als Formatzeile"_cp},
    {ResetTabStops, 2, Plain, "Neue Tabs gemäß Größe"_cp},
    {EditTabLine, 3, Plain, "Editieren der Tabzeile"_cp},
    {ToggleTabLine, 4, OnOff, "Zeigen der Tabzeile"_cp},
    {ToggleFixedTabs, 5, OnOff, "Feste Tabulatoren"_cp},
    {SetTabWidth, 6, Number, "Größe des Tababstands"_cp},
};

constexpr ItemSource otherMenu[] = {
    {ToggleFontDisplay, 0, OnOff, "Schriftarten anzeigen"_cp},
    {ToggleZoomNewWindows, 1, OnOff, "Zoom bei neuen Fenstern"_cp},
    {SetDefaultExtension, 2, Text, "Endung"_cp},
    {ToggleReadTabsAsSpaces, 3, OnOff, "Tabs als Leerstellen lesen"_cp},
    {ToggleWriteSpacesAsTabs, 4, OnOff, "Leerstellen als Tabs schreiben"_cp},
    {ToggleReadWordStar, 5, OnOff, "Wordstar-Format lesen"_cp},
    {SetUndeleteLimit, 6, Number, "Rückgängig-Puffer"_cp},
};

// MarkerMenu is an ordinary command to this table, not a Submenu, so no menu definition follows
// for it.
constexpr ItemSource layoutMenu[] = {
    {ReformatParagraph, 0, Plain, "Absatz-Randausgleich"_cp},
    {ReformatBlock, 1, Plain, "Block-Randausgleich"_cp},
    {CenterLine, 2, Plain, "Zeile zentrieren"_cp},
    {MarkerMenu, 3, Plain, "Marker setzen.."_cp},
    {RestoreLine, 4, Plain, "Vorheriger Zeilenzustand"_cp},
    {UndeleteLine, 5, Plain, "Gelöschte Zeile zurück"_cp},
};

constexpr ItemSource blockMenu[] = {
    {MarkBlockBegin, 0, Plain, "Anfang definieren"_cp},
    {GotoBlockBegin, 1, Plain, "Gehezu Blockanfang"_cp},
    {MarkBlockEnd, 2, Plain, "Ende definieren"_cp},
    {GotoBlockEnd, 3, Plain, "Blockende anspringen"_cp},
    {HideBlock, 4, Plain, "Unsichtbar/sichtbar"_cp},
    {CopyBlock, 5, Plain, "Kopiere Block"_cp},
    {MoveBlock, 6, Plain, "Verschiebe Block"_cp},
    {DeleteBlock, 7, Plain, "Lösche Block"_cp},
    {WriteBlock, 8, Plain, "Speichern als Datei.."_cp},
    {ReadFile, 9, Plain, "Datei einkopieren.."_cp},
};

constexpr ItemSource gotoMenu[] = {
    {GotoLine, 0, Plain, "Zeile.."_cp},
    {GotoPage, 1, Plain, "Seite.."_cp},
    {GotoMarkerMenu, 2, Plain, "Textmarke.."_cp},
    {TextBegin, 3, Plain, "Anfang Datei"_cp},
    {TextEnd, 4, Plain, "Ende Datei"_cp},
};

constexpr ItemSource searchMenu[] = {
    {Find, 0, Plain, "Suche Begriff.."_cp},
    {Replace, 1, Plain, "Ersetze Begriff.."_cp},
    {ReplaceWithMacro, 2, Plain, "Makro bei Suche.."_cp},
    {RepeatFind, 3, Plain, "Letzte Suche nochmal"_cp},
};

constexpr ItemSource macroMenu[] = {
    {LoadMacroFile, 0, Plain, "Laden"_cp},
    {SaveMacroFile, 1, Plain, "Sichern"_cp},
    {PlayMacroFromList, 2, Plain, "Wählen"_cp},
    {ToggleMacroRecording, 3, Plain, "Erstellen"_cp},
    {EditMacro, 4, Plain, "Verändern"_cp},
};

}  // namespace items

// Moving an item that opens a submenu means moving its definition here too. The bar starts at
// column 2, so Schrift at offset 9 stands at column 11, the left of fontMenu; only the pull-down
// of Suchen differs, at 57 under a title at 58. The height of a pull-down equals its item count.
// settingsMenu fills rows 5 to 9, and its submenus start at row 12, which leaves rows 10 and 11
// for the two frame lines between them.
constexpr MenuSource menuSources[] = {
    {1, 2, 3, 78, 1, items::bar},
    {2, 3, 5, 32, 12, items::fileMenu},
    {2, 11, 5, 21, 8, items::fontMenu},
    {2, 21, 5, 20, 5, items::settingsMenu},
    {3, 21, 12, 23, 11, items::formatMenu},
    {3, 21, 12, 27, 7, items::tabsMenu},
    {3, 21, 12, 41, 7, items::otherMenu},
    {2, 32, 5, 26, 6, items::layoutMenu},
    {2, 41, 5, 23, 10, items::blockMenu},
    {2, 49, 5, 18, 5, items::gotoMenu},
    {2, 57, 5, 22, 4, items::searchMenu},
    {2, 67, 5, 11, 5, items::macroMenu},
};
// clang-format on

consteval size_t assembledSize() {
    size_t n = 1;  // the end byte
    for (const MenuSource& m : menuSources) {
        n += 6;
        // Five fixed bytes precede each text. searchMenu, for example, takes 6 + 4 * 5 + 69 = 95
        // bytes, 69 being the length of its four texts.
        for (const ItemSource& item : m.items) n += 5 + item.text.size();
    }
    return n;
}

consteval std::array<uint8_t, MenuTableSize> assemble() {
    // With too large a size, zero bytes would trail the end byte; with too small a one, the writes
    // below would run past the array.
    static_assert(assembledSize() == MenuTableSize);
    std::array<uint8_t, MenuTableSize> t{};
    size_t at = 0;
    for (const MenuSource& m : menuSources) {
        t[at++] = m.level;
        t[at++] = m.left;
        t[at++] = m.top;
        t[at++] = m.width;
        t[at++] = m.height;
        t[at++] = uint8_t(m.items.size());
        for (const ItemSource& item : m.items) {
            t[at++] = commandByte(item.command);
            t[at++] = item.position;
            t[at++] = item.kind;
            // Zero-based here, whereas MenuItem::hotIndex counts from 1.
            t[at++] = 0;  // every hot letter is the first letter
            t[at++] = uint8_t(item.text.size());
            for (char c : item.text) t[at++] = uint8_t(c);
        }
    }
    t[at++] = MenuTableEnd;
    return t;
}

constexpr std::array<uint8_t, MenuTableSize> menuTable = assemble();

}  // namespace

// The span views static storage, so item texts that point into the table stay valid until the
// program ends.
std::span<const uint8_t> menuTableBytes() { return menuTable; }

}  // namespace meridox
