// Compiles the help source (UTF-8 text) into MERIDOX.HLP.
//
//   helpc OUTPUT SOURCE...
//
// Source format, line by line:
//   @thema N [...]     starts the text of topic N; "N-M" and "N,M" give
//                      several topics one text; the rest of the line is a
//                      note for the reader
//   @seite             starts a new page of the current topic
//   @# ...             a comment
//   @@...              a text line that starts with "@"
//   anything else      a text line
// In text lines {...} is shown in the highlight colour and {=...} in the
// colour of a chosen menu item; \{ \} \\ stand for the characters.
//
// Tables are measured as the screen shows them, without the colour marks:
// a run of indented lines is a table whose cells are parted by two or more
// blanks. The rows with the most cells give its columns; they and every
// cell of the other rows must start in those columns, or a warning names
// the line.
//
// Output: an index of 256 entries (32-bit offset, 16-bit length, both
// little-endian) followed by the texts in code page 437: 01h/02h/03h colour
// switches, 0Eh line end, 0Ch page end, 1Ah text end. Every page must fit
// the help window (61 columns, 15 rows), a text at most 20 pages and
// 65535 bytes; otherwise nothing is written and the exit code is 1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

using namespace meridox;

namespace {

constexpr int TopicCount = 256;
constexpr int EntrySize = 6;
constexpr size_t PageColumns = 61;
constexpr size_t PageRows = 15;
constexpr size_t MaxPages = 20;
constexpr size_t MaxTextBytes = 65535;

constexpr char Hilite = 0x01, Choice = 0x02, Normal = 0x03, NewPage = 0x0C, NewLine = 0x0E, TextEnd = 0x1A;

struct Where {
    std::string file;
    int line = 0;
};

struct Line {
    std::string bytes;  // code page 437 with colour switches
    std::string shown;  // the characters as the screen shows them
    Where where;
};

struct Topic {
    std::vector<int> numbers;
    std::vector<std::vector<Line>> pages;
    Where where;
};

int errors = 0;

void fail(const Where& w, const std::string& message) {
    std::cerr << w.file << ':' << w.line << ": " << message << '\n';
    ++errors;
}

bool parseNumber(const std::string& s, int& n) {
    if (s.empty() || s.size() > 3) return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n < TopicCount;
}

// "175", "62-71", "158,160"
bool parseTopicList(const std::string& list, std::vector<int>& out) {
    std::stringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const size_t dash = part.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!parseNumber(part, a)) return false;
            out.push_back(a);
        } else {
            if (!parseNumber(part.substr(0, dash), a) || !parseNumber(part.substr(dash + 1), b) || b < a) return false;
            for (int n = a; n <= b; ++n) out.push_back(n);
        }
    }
    return !out.empty();
}

Line convertLine(const std::string& utf8, const Where& where) {
    Line line;
    line.where = where;
    std::string text = utf8;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    bool coloured = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\t') {
            fail(where, "Tabulator im Hilfetext (Leerzeichen verwenden)");
            ++i;
            continue;
        }
        if (c == '{' || c == '}') {
            if (c == '{') {
                if (coloured) fail(where, "verschachteltes {");
                coloured = true;
                if (i + 1 < text.size() && text[i + 1] == '=') {
                    line.bytes.push_back(Choice);
                    i += 2;
                } else {
                    line.bytes.push_back(Hilite);
                    ++i;
                }
            } else {
                if (!coloured) fail(where, "} ohne {");
                coloured = false;
                line.bytes.push_back(Normal);
                ++i;
            }
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) ++i;
        const size_t at = i;
        const long code = decodeUtf8(text, i);
        const int byte = code < 0 ? -1 : unicodeToCp437(char32_t(code));
        if (byte < 0x20) {
            fail(where, "Zeichen ohne Form in Codepage 437: \"" + text.substr(at, i - at) + "\"");
            continue;
        }
        line.bytes.push_back(char(byte));
        line.shown.push_back(char(byte));
    }
    if (coloured) fail(where, "{ ohne } am Zeilenende");
    if (line.shown.size() > PageColumns)
        fail(where,
             "Zeile mit " + std::to_string(line.shown.size()) + " Zeichen, höchstens " + std::to_string(PageColumns));
    return line;
}

int warnings = 0;

void warn(const Where& w, const std::string& message) {
    std::cerr << w.file << ':' << w.line << ": Warnung: " << message << '\n';
    ++warnings;
}

// The screen columns (1-based) where the cells of a shown line start.
std::vector<size_t> cellStarts(const std::string& shown) {
    std::vector<size_t> starts;
    size_t blanks = 2;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == ' ') {
            ++blanks;
            continue;
        }
        if (blanks >= 2 || starts.empty()) starts.push_back(i + 1);
        blanks = 0;
    }
    return starts;
}

// One run of indented lines, a table: the rows with the most cells give
// its columns, and every cell of every row starts in one of them.
void checkTable(const std::vector<const Line*>& run) {
    std::vector<std::vector<size_t>> cells;
    size_t most = 0;
    for (const Line* line : run) {
        cells.push_back(cellStarts(line->shown));
        most = std::max(most, cells.back().size());
    }
    size_t full = run.size();  // the first row with the most cells
    for (size_t i = 0; i < run.size(); ++i) {
        if (cells[i].size() != most) continue;
        if (full == run.size()) {
            full = i;
            continue;
        }
        if (cells[i] != cells[full]) {
            warn(run[i]->where, "Spalten stehen nicht unter denen von Zeile " + std::to_string(run[full]->where.line) +
                                    " (Tabelle nicht bündig)");
            return;
        }
    }
    const std::vector<size_t>* columns = &cells[full];
    for (size_t i = 0; i < run.size(); ++i) {
        for (size_t start : cells[i]) {
            if (std::find(columns->begin(), columns->end(), start) != columns->end()) continue;
            warn(run[i]->where,
                 "Spalte " + std::to_string(start) + " ist keine Spalte der Tabelle (Tabelle nicht bündig)");
            return;
        }
    }
}

void checkTables(const std::vector<Line>& page) {
    std::vector<const Line*> run;
    for (size_t i = 0; i <= page.size(); ++i) {
        const bool indented = i < page.size() && !page[i].shown.empty() && page[i].shown.front() == ' ';
        if (indented) {
            run.push_back(&page[i]);
            continue;
        }
        if (run.size() >= 2) checkTable(run);
        run.clear();
    }
}

void trimPage(std::vector<Line>& page) {
    while (!page.empty() && page.back().shown.empty() && page.back().bytes.empty()) page.pop_back();
}

bool readSource(const std::string& name, std::vector<Topic>& topics) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::cerr << name << ": nicht lesbar\n";
        ++errors;
        return false;
    }
    std::string raw;
    Where where{name, 0};
    Topic* topic = nullptr;
    while (std::getline(in, raw)) {
        ++where.line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.rfind("@#", 0) == 0) continue;
        if (raw.rfind("@thema", 0) == 0) {
            std::stringstream words(raw.substr(6));
            std::string numbers;
            words >> numbers;
            topics.push_back({});
            topic = &topics.back();
            topic->where = where;
            topic->pages.emplace_back();
            if (!parseTopicList(numbers, topic->numbers))
                fail(where, "Themennummer(n) 0 bis 255 erwartet: \"" + numbers + "\"");
            continue;
        }
        if (raw == "@seite") {
            if (!topic) {
                fail(where, "@seite vor dem ersten @thema");
                continue;
            }
            topic->pages.emplace_back();
            continue;
        }
        if (raw.rfind("@@", 0) == 0) raw.erase(0, 1);
        else if (raw.rfind("@", 0) == 0) {
            fail(where, "unbekannte Anweisung: " + raw);
            continue;
        }
        if (!topic) {
            if (raw.find_first_not_of(' ') != std::string::npos) fail(where, "Text vor dem ersten @thema");
            continue;
        }
        topic->pages.back().push_back(convertLine(raw, where));
    }
    return true;
}

std::string assembleText(Topic& topic) {
    std::string out;
    for (size_t p = 0; p < topic.pages.size(); ++p) {
        std::vector<Line>& page = topic.pages[p];
        trimPage(page);
        while (!page.empty() && page.front().bytes.empty()) page.erase(page.begin());
        if (page.empty()) fail(topic.where, "leere Seite " + std::to_string(p + 1));
        if (page.size() > PageRows)
            fail(page[PageRows].where, "Seite " + std::to_string(p + 1) + " hat " + std::to_string(page.size()) +
                                           " Zeilen, höchstens " + std::to_string(PageRows));
        checkTables(page);
        if (p > 0) out.push_back(NewPage);
        for (size_t l = 0; l < page.size(); ++l) {
            if (l > 0) out.push_back(NewLine);
            out += page[l].bytes;
        }
    }
    if (topic.pages.size() > MaxPages)
        fail(topic.where, std::to_string(topic.pages.size()) + " Seiten, höchstens " + std::to_string(MaxPages));
    out.push_back(TextEnd);
    if (out.size() > MaxTextBytes) fail(topic.where, "Text länger als 65535 Bytes");
    return out;
}

void putLe(std::string& file, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Aufruf: helpc AUSGABE QUELLE...\n";
        return 1;
    }
    std::vector<Topic> topics;
    for (int i = 2; i < argc; ++i) readSource(argv[i], topics);

    std::string file(size_t(TopicCount) * EntrySize, '\0');
    std::map<int, Where> seen;
    for (Topic& topic : topics) {
        const std::string text = assembleText(topic);
        const size_t offset = file.size();
        file += text;
        for (int n : topic.numbers) {
            if (auto it = seen.find(n); it != seen.end()) {
                fail(topic.where, "Thema " + std::to_string(n) + " schon in Zeile " + std::to_string(it->second.line));
                continue;
            }
            seen[n] = topic.where;
            putLe(file, size_t(n) * EntrySize, offset, 4);
            putLe(file, size_t(n) * EntrySize + 4, text.size(), 2);
        }
    }
    if (file.size() > 0xFFFFFFFFu) {
        std::cerr << "Hilfedatei zu groß\n";
        ++errors;
    }
    if (warnings > 0) std::cerr << warnings << (warnings == 1 ? " Warnung\n" : " Warnungen\n");
    if (errors > 0) {
        std::cerr << errors << " Fehler; " << argv[1] << " nicht geschrieben\n";
        return 1;
    }

    const std::string output = argv[1];
    const std::string temporary = output + ".neu";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        out.close();
        if (!out) {
            std::cerr << temporary << ": Schreibfehler\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": nicht umbenennbar\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
