// The text format written out plainly, UTF-8 texts included: what a file
// becomes when it is loaded into an empty window (tabs read as blanks,
// width 8) and saved unchanged. Kept apart from the editor's own code, so
// the two can disagree.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/cp437.h"

using namespace meridox;

namespace textRules {

// The control cells whose characters (§, ☺, the arrows, ⌂ ...) a UTF-8
// text holds in their place; their bytes it cannot hold. Tab, line feed,
// form feed, carriage return, Esc and NUL stay bytes.
inline bool glyphCell(unsigned c) {
    return c == 0x7F || (c < 0x20 && c != 0 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != 0x1B);
}

// The cells of a UTF-8 text, or nothing when the bytes are not one: valid
// UTF-8 (no overlong forms, no surrogates), something beyond ASCII, all of
// that at 80h or above in code page 437 or in a glyph cell, and no byte of
// a glyph cell. Plain pointer loops: this runs over every text file of the
// machine in a debug build.
inline std::optional<std::string> utf8TextCells(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n && p[i] < 0x80) {
        if (glyphCell(p[i])) return std::nullopt;
        ++i;
    }
    if (i == n) return std::nullopt;
    std::string cells(bytes, 0, i);
    cells.reserve(n);
    while (i < n) {
        const unsigned char b = p[i];
        int extra;
        char32_t c;
        if (b < 0x80) { extra = 0; c = b; }
        else if (b >= 0xC2 && b <= 0xDF) { extra = 1; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { extra = 2; c = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { extra = 3; c = b & 0x07; }
        else return std::nullopt;
        if (i + size_t(extra) >= n) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = p[i + size_t(k)];
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        if (c < 0x80) {
            if (glyphCell(c)) return std::nullopt;
            cells.push_back(char(c));
        } else {
            const int cell = unicodeToCp437(c);
            if (cell < 0 || (cell < 0x80 && !glyphCell(unsigned(cell)))) return std::nullopt;
            cells.push_back(char(cell));
        }
        i += size_t(extra) + 1;
    }
    return cells;
}

// The same text with CR LF wherever it has a lone LF.
inline std::string withCrLf(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

struct Prediction {
    std::string saved;
    bool unix = false;
    bool utf8 = false;
};

inline Prediction predictSaved(const std::string& bytes) {
    Prediction p;
    const size_t lf = bytes.find('\n');
    const size_t eof = bytes.find('\x1A');
    p.unix = lf != std::string::npos && (lf == 0 || bytes[lf - 1] != '\r');
    if (eof != std::string::npos && (lf == std::string::npos || eof < lf)) p.unix = false;
    std::string text = p.unix ? bytes : bytes.substr(0, eof);
    if (auto cells = utf8TextCells(text)) {
        p.utf8 = true;
        text = std::move(*cells);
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
        if (!p.utf8) {
            out.append(cells, count);
            return;
        }
        for (size_t k = 0; k < count; ++k) {
            const auto cell = uint8_t(cells[k]);
            if (cell < 0x80 && !glyphCell(cell)) out.push_back(cells[k]);
            else appendUtf8(out, cp437ToUnicode[cell]);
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
        start = ended ? stop + end.size() : stop;
    }
    if (firstLine) emit("", 0);
    emit("", 0);  // the rest of the line the file was read into
    if (!p.unix) out += '\x1A';
    p.saved = std::move(out);
    return p;
}

}  // namespace textRules
