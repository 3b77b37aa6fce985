#include "menu/menuTable.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace meridox {

namespace {

enum Kind : uint8_t { Plain = 0, OnOff = 1, Number = 2, Text = 3 };

struct ItemSource {
    uint8_t command;
    uint8_t position;
    uint8_t kind;
    std::string_view text;
};

struct MenuSource {
    uint8_t level, left, top, width, height;
    std::span<const ItemSource> items;
};

constexpr uint8_t Sub = 193;        // opens a submenu; needs a text
constexpr uint8_t SubAlways = 194;  // opens a submenu, also without a text

constexpr ItemSource bar[] = {
    {SubAlways, 1, Plain, "Datei"_cp},   {Sub, 9, Plain, "Schrift"_cp}, {SubAlways, 19, Plain, "Vorgaben"_cp},
    {Sub, 30, Plain, "Layout"_cp},       {Sub, 39, Plain, "Block"_cp},  {Sub, 47, Plain, "Gehezu"_cp},
    {Sub, 56, Plain, "Suchen"_cp},       {Sub, 65, Plain, "Makros"_cp},
};

constexpr ItemSource fileMenu[] = {
    {40, 0, Plain, "Bearbeiten einer anderen Datei"_cp},
    {46, 1, Plain, "Textfenster öffnen (neues)"_cp},
    {142, 2, Plain, "Fenster schließen (aktuelles)"_cp},
    {43, 3, Plain, "Sichern des aktuellen Textes"_cp},
    {151, 4, Plain, "Neuer Textname & Sichern"_cp},
    {123, 5, Plain, "Ausdrucken"_cp},
    {20, 6, Plain, "Gehezu Fenster.."_cp},
    {51, 7, OnOff, "Zoomen Fenster"_cp},
    {47, 8, Plain, "Höhe aktives Fenster"_cp},
    {38, 9, Plain, "DOS-Befehle / DOS-Shell"_cp},
    {174, 10, Plain, "Information/Hilfe"_cp},
    {41, 11, Plain, "Ende des Programms"_cp},
};

constexpr ItemSource fontMenu[] = {
    {158, 0, Plain, "Fettschrift"_cp},   {163, 1, Plain, "Schmalschrift"_cp}, {164, 2, Plain, "Kursivschrift"_cp},
    {159, 3, Plain, "Doppelanschlag"_cp}, {160, 4, Plain, "Unterstrichen"_cp}, {161, 5, Plain, "Hochgestellt"_cp},
    {162, 6, Plain, "Tiefgestellt"_cp},  {157, 7, Plain, "Anzeigen Schriftart"_cp},
};

constexpr ItemSource settingsMenu[] = {
    {Sub, 0, Plain, "Formatierung.."_cp},      {SubAlways, 1, Plain, "Tabulatoren.."_cp},
    {SubAlways, 2, Plain, "Sonstiges.."_cp},   {121, 3, Plain, "Bildschirmfarben.."_cp},
    {122, 4, Plain, "Vorgaben speichern"_cp},
};

constexpr ItemSource formatMenu[] = {
    {114, 0, Number, "Linker Rand"_cp},        {111, 1, Number, "Rechter Rand"_cp},
    {117, 2, OnOff, "Blocksatz"_cp},           {172, 3, OnOff, "Komprimieren"_cp},
    {113, 4, OnOff, "Wortumbruch"_cp},         {107, 5, OnOff, "Autom. Einrückung"_cp},
    {106, 6, OnOff, "Einfügemodus"_cp},        {118, 7, OnOff, "Seitenumbruch"_cp},
    {132, 8, Number, "Zeilen/Seite"_cp},       {130, 9, Number, "Obere Leerzeilen"_cp},
    {131, 10, Number, "Untere Leerzeilen"_cp},
};

constexpr ItemSource tabsMenu[] = {
    {136, 0, Plain, "Auf Wortanfänge setzen"_cp}, {138, 1, Plain, "Speichern als Formatzeile"_cp},
    {156, 2, Plain, "Neue Tabs gemäß Größe"_cp},  {139, 3, Plain, "Editieren der Tabzeile"_cp},
    {115, 4, OnOff, "Zeigen der Tabzeile"_cp},    {146, 5, OnOff, "Feste Tabulatoren"_cp},
    {137, 6, Number, "Größe des Tababstands"_cp},
};

constexpr ItemSource otherMenu[] = {
    {119, 0, OnOff, "Schriftarten anzeigen"_cp},
    {173, 1, OnOff, "Zoom bei neuen Fenstern"_cp},
    {135, 2, Text, "Endung"_cp},
    {134, 3, OnOff, "Tabs als Leerstellen lesen"_cp},
    {171, 4, OnOff, "Leerstellen als Tabs schreiben"_cp},
    {149, 5, OnOff, "Wordstar-Format lesen"_cp},
    {133, 6, Number, "Rückgängig-Puffer"_cp},
};

constexpr ItemSource layoutMenu[] = {
    {112, 0, Plain, "Absatz-Randausgleich"_cp}, {141, 1, Plain, "Block-Randausgleich"_cp},
    {120, 2, Plain, "Zeile zentrieren"_cp},     {143, 3, Plain, "Marker setzen.."_cp},
    {23, 4, Plain, "Vorheriger Zeilenzustand"_cp}, {22, 5, Plain, "Gelöschte Zeile zurück"_cp},
};

constexpr ItemSource blockMenu[] = {
    {52, 0, Plain, "Anfang definieren"_cp},    {54, 1, Plain, "Gehezu Blockanfang"_cp},
    {53, 2, Plain, "Ende definieren"_cp},      {55, 3, Plain, "Blockende anspringen"_cp},
    {59, 4, Plain, "Unsichtbar/sichtbar"_cp},  {56, 5, Plain, "Kopiere Block"_cp},
    {57, 6, Plain, "Verschiebe Block"_cp},     {58, 7, Plain, "Lösche Block"_cp},
    {44, 8, Plain, "Speichern als Datei.."_cp}, {42, 9, Plain, "Datei einkopieren.."_cp},
};

constexpr ItemSource gotoMenu[] = {
    {18, 0, Plain, "Zeile.."_cp},     {129, 1, Plain, "Seite.."_cp},   {144, 2, Plain, "Textmarke.."_cp},
    {10, 3, Plain, "Anfang Datei"_cp}, {11, 4, Plain, "Ende Datei"_cp},
};

constexpr ItemSource searchMenu[] = {
    {34, 0, Plain, "Suche Begriff.."_cp},   {35, 1, Plain, "Ersetze Begriff.."_cp},
    {36, 2, Plain, "Makro bei Suche.."_cp}, {37, 3, Plain, "Letzte Suche nochmal"_cp},
};

constexpr ItemSource macroMenu[] = {
    {82, 0, Plain, "Laden"_cp},     {83, 1, Plain, "Sichern"_cp},   {145, 2, Plain, "Wählen"_cp},
    {84, 3, Plain, "Erstellen"_cp}, {150, 4, Plain, "Verändern"_cp},
};

constexpr MenuSource menuSources[] = {
    {1, 2, 3, 78, 1, bar},
    {2, 3, 5, 32, 12, fileMenu},
    {2, 11, 5, 21, 8, fontMenu},
    {2, 21, 5, 20, 5, settingsMenu},
    {3, 21, 12, 23, 11, formatMenu},
    {3, 21, 12, 27, 7, tabsMenu},
    {3, 21, 12, 41, 7, otherMenu},
    {2, 32, 5, 26, 6, layoutMenu},
    {2, 41, 5, 23, 10, blockMenu},
    {2, 49, 5, 18, 5, gotoMenu},
    {2, 57, 5, 22, 4, searchMenu},
    {2, 67, 5, 11, 5, macroMenu},
};

consteval size_t assembledSize() {
    size_t n = 1;  // the end byte
    for (const MenuSource& m : menuSources) {
        n += 6;
        for (const ItemSource& item : m.items) n += 5 + item.text.size();
    }
    return n;
}

consteval std::array<uint8_t, MenuTableSize> assemble() {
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
            t[at++] = item.command;
            t[at++] = item.position;
            t[at++] = item.kind;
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

std::span<const uint8_t> menuTableBytes() { return menuTable; }

}  // namespace meridox
