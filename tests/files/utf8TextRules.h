// The text format written out plainly, UTF-8 texts included: what a file
// becomes when it is loaded into an empty window (tabs read as blanks,
// width 8) and saved unchanged. Kept apart from the editor's own code (only
// its list of one-column characters is shared), so the two can disagree.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/characters.h"
#include "platform/cp437.h"

using namespace meridox;

namespace textRules {

// What a file is as a text.
enum class Encoding { Bytes, Utf8, Utf8Bytes };

// Control bytes a UTF-8 text holds: NUL, tab, LF, FF, CR, Esc and the
// font codes ^A ^B ^D ^N ^S ^T ^V.
inline bool keptControl(unsigned char b) {
    return b >= 0x20 ? b != 0x7F
                     : std::string_view("\0\t\n\f\r\x1B\x01\x02\x04\x0E\x13\x14\x16", 13).find(char(b)) !=
                           std::string_view::npos;
}

// The characters of a UTF-8 text, one byte each (each character beyond
// ASCII gets a byte from 80h on, in the order they come), and those
// characters; nothing when the bytes are not UTF-8 (no overlong forms, no
// surrogates, no other control bytes before anything makes it bytes only). bytesOnly: valid UTF-8, but more than 128
// different characters beyond ASCII, or one that is not one column wide. Plain pointer loops: this runs over every text
// file of the machine in a debug build.
struct Units {
    std::string units;
    std::vector<char32_t> characters;  // of the units from 80h on
    bool bytesOnly = false;
};
inline std::optional<Units> utf8Units(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    Units u;
    u.units.reserve(n);
    std::unordered_map<char32_t, int> unitOf;
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            size_t j = i;
            while (j < n && p[j] < 0x80) {
                // Once it is bytes only, only its being UTF-8 counts.
                if (!u.bytesOnly && !keptControl(p[j])) return std::nullopt;
                ++j;
            }
            u.units.append(bytes, i, j - i);
            i = j;
            continue;
        }
        int extra;
        char32_t c;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else return std::nullopt;
        if (i + size_t(extra) >= n) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = p[i + size_t(k)];
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        i += size_t(extra) + 1;
        if (u.bytesOnly) continue;
        if (!isCellCharacter(c)) {
            u.bytesOnly = true;
            continue;
        }
        auto found = unitOf.find(c);
        if (found == unitOf.end()) {
            if (u.characters.size() == 128) {
                u.bytesOnly = true;
                continue;
            }
            found = unitOf.emplace(c, 0x80 + int(u.characters.size())).first;
            u.characters.push_back(c);
        }
        u.units.push_back(char(found->second));
    }
    return u;
}

// The same text with CR LF wherever it has a lone LF.
inline std::string withCrLf(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    size_t from = 0;
    for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1)) {
        out.append(bytes, from, lf - from);
        if (lf == 0 || bytes[lf - 1] != '\r') out += '\r';
        from = lf;
    }
    out.append(bytes, from, std::string::npos);
    return out;
}

struct Prediction {
    std::string saved;
    bool unix = false;
    Encoding encoding = Encoding::Bytes;
};

// The first line end decides the kind: a lone LF a Unix text, CR LF (or a
// Ctrl-Z before any line end) a DOS text; a file without either is a new
// text's kind, a Unix text.
inline Prediction predictSaved(const std::string& bytes) {
    Prediction p;
    const size_t lf = bytes.find('\n');
    const size_t eof = bytes.find('\x1A');
    p.unix = lf != std::string::npos ? (lf == 0 || bytes[lf - 1] != '\r') : eof == std::string::npos;
    if (eof != std::string::npos && (lf == std::string::npos || eof < lf)) p.unix = false;
    std::string text = p.unix ? bytes : bytes.substr(0, eof);
    std::vector<char32_t> characters;
    if (auto units = utf8Units(text)) {
        p.encoding = units->bytesOnly ? Encoding::Utf8Bytes : Encoding::Utf8;
        if (!units->bytesOnly) {
            text = std::move(units->units);
            characters = std::move(units->characters);
        }
    }
    const std::string end = p.unix ? "\n" : "\r\n";

    // Each line goes out without its trailing blanks, a line end between
    // two lines.
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 8);
    bool firstLine = true;
    auto emit = [&](const char* cells, size_t count) {
        // A Unix text's first line ending in CR keeps a blank, so that the
        // first line end stays a lone LF.
        if (!firstLine && p.unix && out.find('\n') == std::string::npos && !out.empty() && out.back() == '\r')
            out += ' ';
        if (!firstLine) out += end;
        firstLine = false;
        while (count > 0 && cells[count - 1] == ' ') --count;
        if (characters.empty()) {
            out.append(cells, count);
            return;
        }
        for (size_t k = 0; k < count;) {
            size_t j = k;
            while (j < count && uint8_t(cells[j]) < 0x80) ++j;
            out.append(cells + k, j - k);
            if (j < count) appendUtf8(out, characters[uint8_t(cells[j++]) - 0x80]);
            k = j;
        }
    };
    std::string expanded;
    auto addPiece = [&](const char* piece, size_t count) {
        if (std::memchr(piece, '\t', count) == nullptr) {
            emit(piece, count);
            return;
        }
        expanded.clear();
        for (size_t k = 0; k < count; ++k) {
            if (piece[k] == '\t') {
                size_t stop = 8 * (expanded.size() / 8 + 1);
                if (stop >= 999) {
                    emit(expanded.data(), expanded.size());
                    expanded.clear();
                    stop = 8;
                }
                expanded.resize(stop, ' ');
            } else {
                if (expanded.size() == 999) {
                    emit(expanded.data(), expanded.size());
                    expanded.clear();
                }
                expanded.push_back(piece[k]);
            }
        }
        emit(expanded.data(), expanded.size());
    };
    size_t start = 0;
    bool lastEnded = false;
    while (start < text.size()) {
        size_t stop = text.find(end, start);
        const bool ended = stop != std::string::npos;
        if (!ended) stop = text.size();
        size_t from = start;
        // Runs longer than 998 characters are cut; only the last piece
        // ends at the line end.
        while (stop - from > 998) {
            addPiece(text.data() + from, 998);
            from += 998;
        }
        if (ended || stop > from) addPiece(text.data() + from, stop - from);
        lastEnded = ended;
        start = ended ? stop + end.size() : stop;
    }
    if (p.unix) {
        // A Unix text ends with a line end where its file did.
        if (lastEnded) out += end;
    } else {
        if (firstLine) emit("", 0);
        emit("", 0);  // the rest of the line the file was read into
        out += '\x1A';
    }
    p.saved = std::move(out);
    return p;
}

}  // namespace textRules
