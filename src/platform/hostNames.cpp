#include "platform/hostNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>

#include "platform/cp437.h"

namespace meridox {

namespace {

// Unicode character -> code page 437 byte for 80h..FFh, built once.
struct ReverseTable {
    std::array<char32_t, 160> chars{};
    std::array<uint8_t, 160> bytes{};
    size_t count = 0;
};

// Every byte but the printable ASCII range has a character of its own; 00h
// shows blank and has none.
bool glyphByte(int b) { return (b >= 0x01 && b < 0x20) || b >= 0x7F; }

ReverseTable buildReverseTable() {
    ReverseTable t;
    std::array<std::pair<char32_t, uint8_t>, 160> pairs{};
    size_t n = 0;
    for (int b = 1; b < 256; ++b)
        if (glyphByte(b)) pairs[n++] = {cp437ToUnicode[size_t(b)], uint8_t(b)};
    // insertion sort: small table, once
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && pairs[j - 1].first > pairs[j].first; --j) std::swap(pairs[j - 1], pairs[j]);
    for (size_t i = 0; i < n; ++i) {
        t.chars[i] = pairs[i].first;
        t.bytes[i] = pairs[i].second;
    }
    t.count = n;
    return t;
}

const ReverseTable& reverseTable() {
    static const ReverseTable table = buildReverseTable();
    return table;
}

// Ambiguous: bytes that are a code page 437 name typed in the editor, or a
// raw host name (not UTF-8, or holding control bytes); the disk decides.
enum class Kind { Ascii, Convertible, RawUtf8, Ambiguous };

bool controlByte(uint8_t b) { return (b >= 0x01 && b < 0x20) || b == 0x7F; }

Kind classify(std::string_view s) {
    bool allAscii = true, controls = false, lacking = false;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        if (b < 0x80) {
            controls = controls || controlByte(b);
            ++i;
            continue;
        }
        allAscii = false;
        const long c = decodeUtf8(s, i);
        if (c < 0) return Kind::Ambiguous;
        if (cp437FormOf(char32_t(c)) < 0) lacking = true;
    }
    if (controls) return Kind::Ambiguous;
    if (allAscii) return Kind::Ascii;
    return lacking ? Kind::RawUtf8 : Kind::Convertible;
}

std::string componentToEditor(std::string_view part) {
    if (classify(part) != Kind::Convertible) return std::string(part);
    std::string out;
    out.reserve(part.size());
    size_t i = 0;
    while (i < part.size()) {
        if (uint8_t(part[i]) < 0x80) {
            out.push_back(part[i++]);
            continue;
        }
        out.push_back(char(cp437FormOf(char32_t(decodeUtf8(part, i)))));
    }
    return out;
}

std::string cp437ComponentToUtf8(std::string_view part) {
    std::string out;
    out.reserve(part.size() * 2);
    for (char ch : part) {
        const auto b = uint8_t(ch);
        if (glyphByte(b)) appendUtf8(out, cp437ToUnicode[b]);
        else out.push_back(ch);
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A name up to its first "." (a leading one belongs to it).
std::string_view stemOf(std::string_view part) {
    const size_t dot = part.find('.', 1);
    return dot == std::string_view::npos ? part : part.substr(0, dot);
}

// A raw host name in the directory with the same stem, as a file has for
// its backup or save file: the new name is made from it and keeps its
// bytes. Without this a save would move a raw-named file to a converted
// backup name and write the text under a converted name.
bool rawSiblingHasStem(const std::string& directory, std::string_view part) {
    const std::string_view stem = stemOf(part);
    if (classify(stem) != Kind::Ambiguous) return false;
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (stemOf(name) == stem && classify(name) == Kind::Ambiguous) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

template <typename F>
std::string mapComponents(std::string_view path, F convert) {
    std::string out;
    out.reserve(path.size() + 8);
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        convert(out, part);
        if (slash == std::string_view::npos) break;
        out.push_back('/');
        start = slash + 1;
    }
    return out;
}

}  // namespace

int cp437FormOf(char32_t c) {
    if (c < 0x80) return -1;
    const auto& t = reverseTable();
    size_t lo = 0, hi = t.count;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (t.chars[mid] < c) lo = mid + 1;
        else hi = mid;
    }
    return (lo < t.count && t.chars[lo] == c) ? t.bytes[lo] : -1;
}

std::string editorNameOf(std::string_view hostName) {
    return mapComponents(hostName, [](std::string& out, std::string_view part) { out += componentToEditor(part); });
}

std::string hostNameOf(std::string_view editorName) {
    return mapComponents(editorName, [](std::string& out, std::string_view part) {
        switch (classify(part)) {
        case Kind::Ascii:
        case Kind::RawUtf8: out += part; return;
        case Kind::Convertible: out += cp437ComponentToUtf8(part); return;
        case Kind::Ambiguous: break;
        }
        // Either typed in code page 437 or a raw host name from a listing:
        // the disk decides, the typed reading wins when both exist, and when
        // neither does unless a raw name of the same stem is there.
        const std::string converted = cp437ComponentToUtf8(part);
        if (!pathExists(out + converted) && (pathExists(out + std::string(part)) || rawSiblingHasStem(out, part)))
            out += part;
        else out += converted;
    });
}

std::string cp437FromUtf8(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        if (uint8_t(utf8[i]) < 0x80) {
            out.push_back(utf8[i++]);
            continue;
        }
        const long c = decodeUtf8(utf8, i);
        const int b = c < 0 ? -1 : cp437FormOf(char32_t(c));
        out.push_back(b < 0 ? replacement : char(b));
    }
    return out;
}

}  // namespace meridox
