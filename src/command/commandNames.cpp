/*
 * Translates between command numbers and names by means of a table built entirely at compile time.
 * enumeratorName cuts one name out of the compiler's text for a template instance, enumeratorNames
 * does so for the numbers 0 to CommandCount - 1, and both lookups read the resulting array. They
 * stop at LastBindable, so the table may hold names that neither of them gives out.
 */
#include "command/commandNames.h"

#include <array>
#include <charconv>
#include <utility>

namespace meridox {

namespace {

// The enumerator's name, from the compiler's own spelling of the template
// argument ("... C = meridox::Command::SaveText ..."), so that the names
// can never drift from commands.h.
template <Command C>
constexpr std::string_view enumeratorName() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "Command::";
    constexpr size_t at = signature.find(marker);
    // A value without an enumerator is spelled as a cast, with no "Command::" in it, and gets an
    // empty name.
    if constexpr (at == std::string_view::npos) {
        return {};
    } else {
        constexpr std::string_view rest = signature.substr(at + marker.size());
        // The name ends at the first character that cannot belong to an identifier, such as the
        // ']' or ';' after "SaveText". If there is none, end is npos and substr takes the whole
        // rest.
        constexpr size_t end =
            rest.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
        return rest.substr(0, end);
    }
}

template <size_t... N>
constexpr std::array<std::string_view, sizeof...(N)> enumeratorNames(std::index_sequence<N...>) {
    return {enumeratorName<Command(N)>()...};
}

constexpr auto names = enumeratorNames(std::make_index_sequence<CommandCount>());
// These two samples stop the build if a compiler spells the signature in a way the cutting above
// does not understand.
static_assert(names[commandNumber(Command::SaveText)] == "SaveText");
static_assert(names[commandNumber(Command::Toggle43Lines)] == "Toggle43Lines");

// The last number a key binding may carry: the abort key's.
constexpr int LastBindable = commandNumber(Command::AbortKey);

char folded(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

}  // namespace

std::string_view commandName(int number) {
    return number >= 0 && number <= LastBindable ? names[size_t(number)] : std::string_view();
}

std::optional<Command> commandNamed(std::string_view text) {
    int number = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only a text that is a number to its last character counts as one: "43" gives SaveText, "193"
    // and "-1" give nothing, and "43x" goes on to the name search.
    if (ec == std::errc() && end == text.data() + text.size())
        return number >= 0 && number <= LastBindable ? std::optional(Command(number)) : std::nullopt;
    for (int n = 0; n <= LastBindable; ++n) {
        const std::string_view name = names[size_t(n)];
        // Equal lengths keep text[i] in range below, and skipping empty names keeps an empty text
        // from matching a number without an enumerator.
        if (name.size() != text.size() || name.empty()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = folded(name[i]) == folded(text[i]);
        if (same) return Command(n);
    }
    return std::nullopt;
}

}  // namespace meridox
