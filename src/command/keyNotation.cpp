/*
 * Converts key sequences between raw bytes and a typed text form. keyNotation writes and
 * parseKeyNotation reads; both take extended key names from extendedKeyName, so the two directions
 * share one set of names. Reading accepts more than writing produces: names in either case, and
 * forms such as <Enter> or <CtrlM> where the writer gives ^M.
 */
#include "command/keyNotation.h"

#include <array>
#include <charconv>

#include "command/keyNames.h"
#include "platform/keyCodes.h"

namespace meridox {

namespace {

struct NamedByte {
    std::string_view name;
    uint8_t byte;
};

// Single key bytes with a name, in the order the text of a sequence
// prefers them.
constexpr std::array<NamedByte, 7> namedBytes = {{
    {"Esc", KeyEsc},
    {"Space", ' '},
    {"CtrlBks", KeyCtrlBackspace},
    {"Null", KeyExtended},
    {"Enter", ctrlKey('M')},
    {"Tab", ctrlKey('I')},
    {"Bks", ctrlKey('H')},
}};

// The keys a terminal sends that the key-name table leaves unnamed.
constexpr std::array<std::string_view, 8> functionKeys11And12 = {
    "F11", "F12", "ShiftF11", "ShiftF12", "CtrlF11", "CtrlF12", "AltF11", "AltF12",
};

// Changes a to z alone, whatever the locale.
char folded(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

// An unnamed code gives an empty view in place of "?", so the callers can tell it from a name. The
// F11 and F12 forms have consecutive codes: ScanF11 + 2 is index 2, ShiftF11.
std::string_view extendedKeyName(uint8_t scanCode) {
    const std::string_view name = bareKeyName(scanCode);
    if (name != "?") return name;
    if (scanCode >= ScanF11 && scanCode < ScanF11 + functionKeys11And12.size())
        return functionKeys11And12[size_t(scanCode - ScanF11)];
    return {};
}

// The scan code of an extended key's name; 0 when there is none.
uint8_t scanCodeNamed(std::string_view name) {
    // Starts at 1 because 0 is the result for no match.
    for (int code = 1; code < 256; ++code)
        if (const std::string_view known = extendedKeyName(uint8_t(code)); !known.empty() && sameName(known, name))
            return uint8_t(code);
    return 0;
}

// The byte(s) of a name between < and >; empty when it names nothing.
std::string bytesNamed(std::string_view name) {
    for (const NamedByte& n : namedBytes)
        if (sameName(n.name, name)) return std::string(1, char(n.byte));
    // Tried before the Ctrl form below, so <Ctrl@> gives the extended code 3 of the key-name table
    // and not a single zero byte.
    if (const uint8_t scan = scanCodeNamed(name); scan != 0) return std::string{char(KeyExtended), char(scan)};
    if (name.size() > 1 && name[0] == '#') {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), value);
        // All of the rest must be digits and the value below 256: #200 gives one byte, while #12x
        // and #256 end in the empty result.
        if (ec == std::errc() && end == name.data() + name.size() && value < 256) return std::string(1, char(value));
    }
    if (name.size() == 5 && sameName(name.substr(0, 4), "Ctrl")) {
        const char c = folded(name[4]);
        // The low five bits make the control byte: K is 0x4B and gives 0x0B.
        if (c >= '@' && c <= '_') return std::string(1, char(c & 0x1F));
    }
    return {};
}

}  // namespace

std::string keyNotation(std::string_view keyBytes) {
    std::string text;
    for (size_t i = 0; i < keyBytes.size(); ++i) {
        const auto b = uint8_t(keyBytes[i]);
        if (b == KeyExtended && i + 1 < keyBytes.size()) {
            const auto scan = uint8_t(keyBytes[++i]);
            const std::string_view name = extendedKeyName(scan);
            // An unnamed code is written as two single bytes that read back as the same pair: scan
            // code 2 becomes <Null><#2>.
            text += name.empty() ? "<Null><#" + std::to_string(scan) + ">" : "<" + std::string(name) + ">";
        } else if (b == KeyEsc || b == ' ' || b == KeyCtrlBackspace || b == KeyExtended) {
            for (const NamedByte& n : namedBytes)
                if (n.byte == b) {
                    text += "<" + std::string(n.name) + ">";
                    break;
                }
        } else if (b < 0x20) {
            text += '^';
            text += char(b + 0x40);
        } else if (b >= 0x80) {
            text += "<#" + std::to_string(b) + ">";
        } else {
            // These three open a piece when read. ">" needs no backslash, since the reader looks
            // for it just after a "<".
            if (b == '^' || b == '<' || b == '\\') text += '\\';
            text += char(b);
        }
    }
    return text;
}

// On failure keyBytes keeps what was read before the bad piece. An empty text succeeds with no
// bytes, and success leaves error untouched.
bool parseKeyNotation(std::string_view text, std::string& keyBytes, std::string& error) {
    keyBytes.clear();
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A ^ or backslash as the last character, and a < with no > after it, fall through to the
        // literal branch and stand for themselves.
        if ((c == '^' || c == '\\') && i + 1 < text.size()) {
            // ^k equals ^K, but after a backslash the character is taken as typed.
            const char next = c == '^' ? folded(text[i + 1]) : text[i + 1];
            if (c == '^' && next == '?') keyBytes += char(KeyCtrlBackspace);
            else if (c == '^' && next >= '@' && next <= '_') keyBytes += char(next & 0x1F);
            else if (c == '\\') keyBytes += next;
            else {
                error = std::string(text.substr(i, 2));
                return false;
            }
            i += 2;
        } else if (c == '<' && text.find('>', i + 1) != std::string_view::npos) {
            const size_t close = text.find('>', i + 1);
            const std::string bytes = bytesNamed(text.substr(i + 1, close - i - 1));
            if (bytes.empty()) {
                error = std::string(text.substr(i, close - i + 1));
                return false;
            }
            keyBytes += bytes;
            i = close + 1;
        } else if (uint8_t(c) > 0x20 && uint8_t(c) < 0x7F) {
            keyBytes += c;
            ++i;
        } else {
            // A bare blank, control character or byte from 0x7F up is refused; a space is written
            // <Space>.
            error = std::string(1, c);
            return false;
        }
    }
    return true;
}

}  // namespace meridox
