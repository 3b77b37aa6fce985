// What meridox-keys does to a binding table: key sequences as text and
// back, bindings added, replaced and removed, and the checks that keep a
// table the program starts with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/commandNames.h"
#include "command/keyNotation.h"
#include "command/keyTable.h"
#include "command/keyTableEditing.h"
#include "platform/keyCodes.h"

using namespace meridox;

namespace {

using namespace std::string_literals;

TEST(KeyNotation, TextAndBytesBothWays) {
    struct Case {
        std::string text, bytes, shown;  // shown: "" when it is the text
    };
    const Case cases[] = {
        {"^K^Q", "\x0b\x11", ""},
        {"^kq", "\x0bq", "^Kq"},
        {"<F2>", "\0\x3c"s, ""},
        {"<f11>", "\0\x85"s, "<F11>"},  // unnamed in the key-name table, named here
        {"<AltF12>", "\0\x8c"s, ""},
        {"<CtrlPgUp>", "\0\x84"s, ""},
        {"<Esc><Enter><Tab>", "\x1b\r\t", "<Esc>^M^I"},
        {"^[<Space>", "\x1b ", "<Esc><Space>"},
        {"<CtrlBks>^?", "\x7f\x7f", "<CtrlBks><CtrlBks>"},
        {"<CtrlK>\\^\\<\\\\", "\x0b^<\\", "^K\\^\\<\\\\"},
        {"^J<#200>", "\x0a\xc8", ""},
        {"<Null><#133>", "\0\x85"s, "<F11>"},
        {"<Null><#2>", "\0\x02"s, ""},  // a scan code without any name
    };
    for (const Case& c : cases) {
        std::string bytes, error;
        ASSERT_TRUE(parseKeyNotation(c.text, bytes, error)) << c.text << ": " << error;
        EXPECT_EQ(bytes, c.bytes) << c.text;
        EXPECT_EQ(keyNotation(bytes), c.shown.empty() ? c.text : c.shown) << c.text;
    }
    for (const char* bad : {"<F13>", "<#256>", "^1", "ä", "<CtrlKK>", "a b"}) {
        std::string bytes, error;
        EXPECT_FALSE(parseKeyNotation(bad, bytes, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(KeyNotation, CommandsByNameOrNumber) {
    EXPECT_EQ(commandNamed("167"), Command::Toggle43Lines);
    EXPECT_EQ(commandNamed("toggle43lines"), Command::Toggle43Lines);
    EXPECT_EQ(commandNamed("SaveText"), Command::SaveText);
    EXPECT_EQ(commandNamed("192"), Command::AbortKey);
    EXPECT_EQ(commandNamed("193"), std::nullopt);  // what a menu yields, never bound
    EXPECT_EQ(commandNamed("-1"), std::nullopt);
    EXPECT_EQ(commandNamed("Speichern"), std::nullopt);
    EXPECT_EQ(commandName(commandNumber(Command::OpenWindow)), "OpenWindow");
    for (int n = 0; n <= commandNumber(Command::AbortKey); ++n) {
        EXPECT_FALSE(commandName(n).empty()) << n;
        EXPECT_EQ(commandNamed(commandName(n)), Command(n)) << commandName(n);
    }
}

std::vector<KeyBinding> delivered() {
    auto bindings = readKeyBindings(keyBindingArea.data() + KeyAreaHeaderSize);
    EXPECT_TRUE(bindings.has_value());
    return bindings.value_or(std::vector<KeyBinding>{});
}

TEST(KeyTableEditing, BindRemoveAndWriteBackTheDeliveredTable) {
    std::vector<KeyBinding> bindings = delivered();
    ASSERT_EQ(bindings.size(), 173u);
    EXPECT_EQ(keyEntriesSize(bindings), 670);
    // Written back unchanged, the bytes are the area's own.
    const KeyEntryBytes same = keyEntryBytes(bindings);
    EXPECT_TRUE(std::equal(same.begin(), same.end(), keyBindingArea.begin() + KeyAreaHeaderSize));

    bindKeys(bindings, "\0\x85"s, Command::Toggle43Lines);
    bindKeys(bindings, "\x0b\x11", Command::SaveAllAndQuit);  // ^K^Q gets another command
    const KeyEntryBytes bytes = keyEntryBytes(bindings);
    EXPECT_EQ(bindingIn(bytes.data(), Command::Toggle43Lines, 0), "\0\x85"s);
    EXPECT_EQ(bindingIn(bytes.data(), Command::Quit, 0), "");
    EXPECT_EQ(bindingIn(bytes.data(), Command::SaveAllAndQuit, 1), "\x0b\x11");
    // The table stays in command order.
    for (size_t i = 1; i < bindings.size(); ++i)
        EXPECT_LE(commandNumber(bindings[i - 1].command), commandNumber(bindings[i].command)) << i;

    EXPECT_TRUE(unbindKeys(bindings, "\0\x85"s));
    EXPECT_FALSE(unbindKeys(bindings, "\0\x85"s));
    EXPECT_EQ(checkKeyBindings(bindings), KeyTableProblem::None);
}

TEST(KeyTableEditing, TablesTheProgramWouldRefuseAreRefused) {
    std::vector<KeyBinding> bindings = delivered();
    EXPECT_TRUE(unbindKeys(bindings, "\x0f\x01"));
    EXPECT_EQ(checkKeyBindings(bindings), KeyTableProblem::None);  // <ShiftF3> still opens a window
    EXPECT_TRUE(unbindKeys(bindings, "\0\x56"s));
    EXPECT_EQ(checkKeyBindings(bindings), KeyTableProblem::OpenWindowUnbound);

    bindings = delivered();
    for (int n = 0; keyEntriesSize(bindings) <= KeyEntryAreaSize; ++n)
        bindKeys(bindings, std::string{'\x0a', char('A' + n % 26), char('A' + n / 26)}, Command::ScrollUp);
    EXPECT_EQ(checkKeyBindings(bindings), KeyTableProblem::TooLarge);

    bindings = delivered();
    bindings.push_back({"\x0b\x0b\x0b\x0b\x0b", Command::Quit});
    EXPECT_EQ(checkKeyBindings(bindings), KeyTableProblem::KeyCount);

    // A damaged area reads as nothing.
    KeyEntryBytes damaged = keyEntryBytes(delivered());
    damaged[0] = 9;
    EXPECT_FALSE(readKeyBindings(damaged.data()).has_value());
    KeyEntryBytes full{};
    full.fill(1);
    EXPECT_FALSE(readKeyBindings(full.data()).has_value());
}

TEST(KeyTableEditing, KeysAsMatchingSeesThemAndWhatClashes) {
    EXPECT_EQ(matchedKeys("\x0bq"), "\x0b\x11");
    EXPECT_EQ(matchedKeys("\0ZZ"s), "\0Z\x1a"s);  // a scan code stays as it is
    EXPECT_TRUE(startsAsCommand("\x0b"));
    EXPECT_TRUE(startsAsCommand("\0\x85"s));
    EXPECT_FALSE(startsAsCommand("q"));
    EXPECT_FALSE(startsAsCommand("\xe4"));

    const std::vector<KeyBinding> bindings = delivered();
    EXPECT_EQ(clashingBinding(bindings, "\0\x85"s), std::nullopt);
    EXPECT_EQ(clashingBinding(bindings, "\x0b\x11"), std::nullopt);  // its own entry
    ASSERT_TRUE(clashingBinding(bindings, "\x0b").has_value());      // ^K would hide ^K^Q and the rest
    ASSERT_TRUE(clashingBinding(bindings, "\x13\x01").has_value());  // ^S would hide it
    EXPECT_EQ(clashingBinding(bindings, "\x13\x01")->command, Command::CharLeft);
}

}  // namespace
