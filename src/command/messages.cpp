/*
 * Keeps the numbered message texts and finds one by its number. The texts are written as a
 * readable list, which is checked and packed into one byte table while the program is compiled; at
 * run time only the packed table is read. messageText walks that table from the front, stepping
 * from entry to entry by the stored lengths, and messageTableBytes hands out the same bytes whole.
 * A new message therefore needs just a line in the list, at its place in number order: the table's
 * size and contents follow from it.
 */
#include "command/messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cp437.h"

namespace meridox {

namespace {

// The form in which a message is written here. It serves only as input for the constexpr functions
// below; lookups go to the packed table instead.
struct MessageEntry {
    // Stored in two bytes, so 65535 is the limit; a larger number in the list is a narrowing error
    // and does not compile.
    uint16_t number;
    // At most 255 bytes, since one byte holds the length. Blanks at the ends count too, while an
    // umlaut takes a single byte in this code page.
    std::string_view text;  // code page 437
};

// Ascending by number. Blanks at either end belong to the layouts that
// show the texts; 18h, 19h and 1Dh are the arrow glyphs.
constexpr MessageEntry messageEntries[] = {
    {2, "Datei nicht gefunden"_cp},
    {3, "Pfad nicht gefunden"_cp},
    {5, "Zugriff auf Datei verwehrt"_cp},
    {21, "Tastaturpuffer voll"_cp},
    {22, "Fenster zu klein"_cp},
    {25, "Wort zu groß für Seitenränder"_cp},
    {26, "Kein Block markiert"_cp},
    {28, "Markernummer ungültig"_cp},
    {29, "Marker nicht gesetzt"_cp},
    {30, "Marker nicht gefunden"_cp},
    {31, "Keine Dateien"_cp},
    {32, "<Esc>"_cp},
    {33, "zum Fortfahren "_cp},
    {34, "Kann nicht von Einheit lesen"_cp},
    {35, "Zu wenig Speicher frei"_cp},
    {36, "Ungültige Integerzahl"_cp},
    {37, "Befehl abgebrochen"_cp},
    {38, "Nicht gefunden"_cp},
    {39, "Programmdatei nicht gefunden"_cp},
    {40, "Seitenumbruch nicht aktiv"_cp},
    {41, "Zeile zu lang"_cp},
    {42, "Makro während Aufnahme nicht abspielbar"_cp},
    {45, "Problem beim Schließen der Druckdatei"_cp},
    {46, "Problem beim Schließen der Druckausgabedatei"_cp},
    {47, "Gültige Seitenzahlen 1..4095"_cp},
    {48, "Kein temporärer Rand verfügbar"_cp},
    {49, "In Datei-Extension keine Platzhalter zulässig"_cp},
    {50, "Keine gültige Makrodatei"_cp},
    {51, "Lesefehler Hilfe-Index"_cp},
    {52, "Keine Hilfe für diesen Punkt verfügbar"_cp},
    {53, "Lesefehler Hilfetext"_cp},
    {54, "Hilfetext zu groß für Puffer"_cp},
    {55, "Hilfe im Untermenü verfügbar"_cp},
    {56, "Nur ein Fenster offen!"_cp},
    {59, "Cursor muß im Block sein"_cp},
    {60, "Wortumbruch muß aktiv sein"_cp},
    {61, "Keine gültige TRB-Datei"_cp},
    {62, "Befehl zum Öffnen eines Fensters muß festgelegt sein"_cp},
    {63, "Temporärer Rand nur links vom rechten Rand möglich"_cp},
    {64, "Hilfedatei MERIDOX.HLP nicht gefunden"_cp},
    {65, "Geänderte Datei vor Drucken sichern"_cp},
    {66, "Anfangsseite größer als Endseite"_cp},
    {67, "Druckdatei nicht gefunden"_cp},
    {68, "Keine Ausgabedatei angegeben"_cp},
    {71, "EGA-Karte muß installiert sein"_cp},
    {72, "Integerzahl außerhalb Bereich"_cp},
    {73, "Makro hier nicht anwendbar"_cp},
    {100, "Lesefehler Diskette/Platte"_cp},
    {101, "Schreibfehler Diskette/Platte"_cp},
    {103, "Alte .BAK-Datei nicht löschbar"_cp},
    {104, "Kann .BAK-Datei nicht erstellen"_cp},
    {106, "Hauptmenü muß als erstes in der Datei definiert sein"_cp},
    {107, "Zu viele Untermenüs angegeben"_cp},
    {108, "Fehler in Ebene für Untermenü"_cp},
    {111, "Schriftartenanzeige aktivieren"_cp},
    {120, "Fenster zu klein zum Teilen"_cp},
    {122, "Ungültiger Pfad"_cp},
    {124, "Kann DOS nicht aufrufen"_cp},
    {125, "Nicht genug zusammenhängender Speicherplatz"_cp},
    {126, "Nicht genug Stack für Puffer"_cp},
    {127, "Kann momentan kein Fenster öffnen"_cp},
    {128, "Kritischer DOS-Fehler - Einheit nicht bereit"_cp},
    {153, "Unerwartetes Dateiende"_cp},
    {240, "Schreibfehler Diskette/Platte"_cp},
    {241, "Fehler beim Erstellen der Datei"_cp},
    {246, "Korrigieren Sie Ihre TipppFeeler selbst!"_cp},
    {247, "Hilfe - Hilfe - Hilfe "_cp},
    {248, "Initialisierung"_cp},
    {249, "Reset"_cp},
    {250, "Seite(n)"_cp},
    {251, "Bytes"_cp},
    {252, "Zeilen"_cp},
    {253, "Wort"_cp},
    {254, "Worte"_cp},
    {255, "Aktualisiere Werte für Datei, beliebige Taste zum Abbrechen"_cp},
    {256, "Leere Zeichenkette für aktuelle Spalte eingeben"_cp},
    {257, " Aus Menü wählen, <Esc> um Prüfung abzubrechen"_cp},
    {263, "↑↓ blättern "_cp},
    {282, "Hilfe allgemein"_cp},
    {283, "Cursorbewegungen"_cp},
    {284, "Editieren"_cp},
    {285, "Funktionstasten"_cp},
    {286, "Tabulatoren"_cp},
    {287, "Makrofunktionen"_cp},
    {288, "Dateien & Fenster"_cp},
    {289, "Ausdrucken"_cp},
    {290, "Vorgaben"_cp},
    {291, "Layout"_cp},
    {292, "Block"_cp},
    {293, "Gehezu"_cp},
    {294, "Suchen"_cp},
    {295, "MERIDOX"_cp},
    {298, "<Esc> zum Verlassen des Hilfe-Systems"_cp},
    {299, "weiter mit <PgDn>-Taste"_cp},
    {300, "zurück mit <PgUp>-Taste"_cp},
    {301, "Datei wird neu angelegt"_cp},
    {302, "Dateimaske editieren, mit <Enter> übernehmen"_cp},
    {303, "Dateimaske "_cp},
    {304, " Pfeiltasten = blättern, <Esc> = Abbrechen"_cp},
    {305, " <Esc> zum Fortfahren "_cp},
    {306, " nicht gesichert. Sichern? (J/N) "_cp},
    {307, " Zu ladende Makrodatei"_cp},
    {308, " Zu sichernde Makrodatei"_cp},
    {309, " Datei existiert!"_cp},
    {310, "Zu schreibende Datei "_cp},
    {311, "Gehezu Spalte "_cp},
    {312, "Gehezu Zeile "_cp},
    {313, " Fenster"_cp},
    {314, " Makro einfügen (Anzahl<="_cp},
    {315, "Zu verwendendes Makro "_cp},
    {316, "Zu speicherndes Makro "_cp},
    {317, "Neuer Pfad "_cp},
    {318, "Optionen: U(pcase) B(ack) G(lobal) W(ord) L(im Block) n(=Anzahl) "_cp},
    {319, "Datei überschreiben? (J/N)"_cp},
    {320, "Pfadname "_cp},
    {321, "Datei einkopieren "_cp},
    {322, "Datei sichern "_cp},
    {323, "Suchen nach "_cp},
    {324, "Hilfe-Themen "_cp},
    {325, "Programm ist beim Lesen..."_cp},
    {326, "Programm ist beim Suchen..."_cp},
    {327, "Programm ist bei der Arbeit..."_cp},
    {328, "Bytes Speicher frei"_cp},
    {329, "(J/N/A/Q):"_cp},
    {330, " Makro verwenden?"_cp},
    {331, " Ungefähr verfügbarer Speicherplatz:"_cp},
    {333, "DOS-Befehl eingeben (<Enter> für DOS-Shell) "_cp},
    {334, "PDF-Datei "_cp},
    {335, " Aktuelles Verzeichnis:"_cp},
    {336, " Bytes auf Disk frei"_cp},
    {337, "Optionen: U(pcase) B(ack) G(lobal) W(ord) L(im Block) n(=Anzahl) "_cp},
    {338, "Ersetzen mit "_cp},
    {339, " Ersetzen?"_cp},
    {340, " Rechter Rand"_cp},
    {341, "Mit EXIT kehren Sie zum Programm zurück..."_cp},
    {342, " -- weiter mit beliebiger Taste "_cp},
    {343, "Programminfo"_cp},
    {344, " Linker Rand"_cp},
    {345, "Papier einlegen, mit <ENTER> Drucken fortsetzen"_cp},
    {346, "Zu druckende Datei:"_cp},
    {352, "DOS-Version:"_cp},
    {354, "Bytes"_cp},
    {355, " Mit ↑↓ Fenstergröße einstellen, mit <Enter> festlegen"_cp},
    {356, "Tabgröße "_cp},
    {357, "Gehezu Seite "_cp},
    {358, "Rand oben"_cp},
    {359, "Rand unten"_cp},
    {360, "Seitenlänge"_cp},
    {361, "Rückgängig-Puffer"_cp},
    {362, "Farben "_cp},
    {363, "Fehler beim Lesen der Druckdatei"_cp},
    {364, "Kein Papier im Drucker"_cp},
    {365, "Drucker nicht bereit"_cp},
    {366, "Drucker antwortet nicht"_cp},
    {367, "Fehler beim Schreiben der Druckdatei"_cp},
    {368, "Stacküberlauf für Druckbefehle"_cp},
    {369, "Drucker nicht bekannt"_cp},
    {370, "- <Esc> Abbrechen, <Enter> Fortfahren "_cp},
    {371, "Anhängen"_cp},
    {372, "Überschreiben"_cp},
    {373, "Druckerbefehle"_cp},
    {374, "Auswahl"_cp},
    {375, "↑↓ für Cursor, <Enter> zum Ändern, <Esc> zum Abbrechen"_cp},
    {376, "↑↓↔ Farbe wählen, <Enter> festlegen, <Esc> zum Abbrechen"_cp},
    {377, "Dateiendung"_cp},
    {378, "Drucker Einstellung "_cp},
    {379, "noch frei"_cp},
    {380, "Nicht sichtbar"_cp},
    {381, "Marker "_cp},
    {382, "Nicht gesetzt"_cp},
    {383, "Makros "_cp},
    {384, "frei"_cp},
    {385, "Kurzbeschreibung des Makros "_cp},
    {386, "Zu schreibende Datei "_cp},
    {387, "↔ wählen, <Ins> hinzufügen, <Del> löschen, <Enter> übernehmen"_cp},
    {388, "Drucken abbrechen? (J/N)"_cp},
    {389, "<Esc> zum Verlassen"_cp},
    {390, "Einheit"_cp},
    {391, "Ausgabedatei"_cp},
    {392, "Erste Seite"_cp},
    {393, "Letzte Seite"_cp},
    {394, "= Menü"_cp},
    {395, "= Hilfe"_cp},
    {397, "Seiten"_cp},
    {398, "Geändert"_cp},
    {399, "Nicht geändert"_cp},
    {400, "Zeilen"_cp},
    {402, "Aktuelle Datei:"_cp},
    {404, "Zu editierendes Makro"_cp},
    {405, "<ScrollLock> Tasten, <CtrlBkSp> löschen, <Enter> übernehmen"_cp},
    {406, "Text"_cp},
    {407, "Block"_cp},
    {408, "Statuszeile"_cp},
    {409, "Eingabezeile"_cp},
    {410, "Blockcursor"_cp},
    {411, "Menu Text"_cp},
    {412, "Menu Rahmen"_cp},
    {413, "Menu Wahl"_cp},
    {414, "Menu Hilite"_cp},
    {415, "Fettdruck"_cp},
    {416, "Doppeldruck"_cp},
    {417, "Unterstrichen"_cp},
    {418, "Hochstellen"_cp},
    {419, "Tiefstellen"_cp},
    {420, "Schmaldruck"_cp},
    {421, "Kursiv"_cp},
    {422, "Flimmerkontrolle"_cp},
    {423, "Blockcursor"_cp},
    {424, "43-Zeilenmodus"_cp},
    {425, "Schriftarten"_cp},
    {426, "Beginnen mit DRUCKEN"_cp},
    {427, "Name der Datei"_cp},
    {429, "Formatierung"_cp},
    {430, "Erste Seite"_cp},
    {431, "Letzte Seite"_cp},
    {432, "Papierart Einzelblatt"_cp},
    {434, "Welcher Treiber"_cp},
    {435, "Ausgabe auf:"_cp},
    {436, "Druckercodes editieren"_cp},
    {438, "Sichern Einstellungen"_cp},
    {513, "Befehl macht nur Sinn mit: \"Feste Tabs AN\""_cp},
    {612, "Fehler beim Lesen von \"MERIDOX.KFG\" "_cp},
    {613, "Fehler beim Schreiben von \"MERIDOX.KFG\" "_cp},
    {614, "Vorgaben gesichert in \"MERIDOX.KFG\" "_cp},
    // Texts of this host's own: loads cut short, names the prompt refuses,
    // commands whose counterpart is not there yet.
    {700, "Text unvollständig - Datei nur teilweise gelesen"_cp},
    {701, "Keine Platzhalter (* ?) im Dateinamen erlaubt"_cp},
    {702, "Dateinamen zu lang - nicht alle Dateien geöffnet"_cp},
    {703, "Zeichen in dieser Datei nicht speicherbar"_cp},
    {710, "Text beim Lesen verändert (Tabs, lange Zeilen oder Binärdaten)"_cp},
    {711, "Datei beim Lesen verändert - trotzdem überschreiben? (J/N)"_cp},
    {712, "Datei wurde inzwischen verändert - überschreiben? (J/N)"_cp},
    {713, "Hilfedatei MERIDOX.HLP nicht lesbar"_cp},
    {721, "Zu viele verschiedene Zeichen - Text bleibt Byte für Byte"_cp},
    {770, "Ausgabedatei und Druckdatei sind dieselbe Datei"_cp},
};

// Adds up the bytes the packed table needs: for each entry two for the number, one for the length,
// and the text. Message 2 with its 20 characters takes 23. This must agree with what
// buildMessageTable writes, so a change to the stored form has to be made in both.
constexpr size_t messageTableSize() {
    size_t size = 2;  // the closing number 0
    for (const auto& e : messageEntries) size += 3 + e.text.size();
    return size;
}

// Checks what the packed form cannot express or would get wrong. Strictly rising numbers also rule
// out duplicates, of which messageText would only ever find the first.
constexpr bool entriesWellFormed() {
    // Starting at 0 refuses an entry numbered 0, which would read as the end of the catalogue and
    // hide the messages after it.
    unsigned previous = 0;
    for (const auto& e : messageEntries) {
        // Texts are compared with nothing but the length limit, so two numbers may share a text,
        // as 251 and 354 do.
        if (e.number <= previous || e.text.size() > 255) return false;
        previous = e.number;
    }
    return true;
}
// Evaluated by the compiler, so a misplaced number or an overlong text stops the build instead of
// turning up as a wrong message.
static_assert(entriesWellFormed(), "message numbers must ascend and texts fit a length byte");

// The catalogue in its stored form: number (16 bits, little-endian),
// length byte, text; number 0 ends it.
constexpr auto buildMessageTable() {
    // The size comes from a first pass over the list, because an array needs it as a constant
    // before the second pass can fill it.
    std::array<uint8_t, messageTableSize()> table{};
    size_t at = 0;
    for (const auto& e : messageEntries) {
        // Low byte first: 770 is 0302h and is stored as 02h 03h.
        table[at++] = uint8_t(e.number & 0xFF);
        table[at++] = uint8_t(e.number >> 8);
        // The cast loses nothing, as entriesWellFormed has limited the length to 255.
        table[at++] = uint8_t(e.text.size());
        for (char c : e.text) table[at++] = uint8_t(c);
    }
    // The closing number has no length byte or text after it, which is why messageTableSize starts
    // from 2 and not from 3.
    table[at++] = 0;
    table[at++] = 0;
    return table;
}

// Being constexpr, the table is finished before the program runs: it needs no initialisation call
// and can be read at any time, even during start-up before the screen opens.
constexpr auto messageTable = buildMessageTable();

}  // namespace

// The span covers the closing zero number as well. It refers to static storage, so it stays valid
// for the whole run and the caller frees nothing.
std::span<const uint8_t> messageTableBytes() { return messageTable; }

// Searches from the first entry on and returns a new string that the caller owns. A number not in
// the catalogue costs a walk over the whole table and then yields the fallback text, so there is
// always something to show; 0, negative numbers and those above 65535 end there too.
std::string messageText(int number) {
    size_t at = 0;
    // Bounded by the table's size as well as by its closing entry.
    while (at + 2 < messageTable.size()) {
        // Puts the number together from its two bytes, so the result does not depend on the byte
        // order of the machine.
        const unsigned entry = messageTable[at] | (unsigned(messageTable[at + 1]) << 8);
        // Both bytes must be zero: message 256 is stored as 00h 01h, and its low byte alone would
        // look like the end.
        if (entry == 0) break;
        const size_t length = messageTable[at + 2];
        // Compared as int, so that a negative argument stays negative and matches nothing.
        if (int(entry) == number) {
            // The blank is added to whatever the entry holds. Message 257 begins with a blank of
            // its own and so comes back with two.
            std::string text(" ");
            // The length is passed explicitly because the stored texts have no terminator; the
            // next entry's number follows directly.
            text.append(reinterpret_cast<const char*>(&messageTable[at + 3]), length);
            return text;
        }
        // Skips number, length byte and text. From message 2 at offset 0 the walk goes to 3 + 20 =
        // 23 for message 3, then by 3 + 19 to 45 for message 5.
        at += 3 + length;
    }
    // Shows the number itself, so that a missing entry can be traced: 4 gives " Meldung 4".
    return " Meldung " + std::to_string(number);
}

}  // namespace meridox
