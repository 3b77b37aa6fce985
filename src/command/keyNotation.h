// Key sequences as text for meridox-keys and its user: ^K^Q for control
// keys, <F2> <AltX> <CtrlPgUp> for extended keys (by the key-name table,
// and <F11> <F12> with their Shift, Ctrl and Alt forms, which the table
// leaves unnamed), <Esc> <Enter> <Tab> <Space> <CtrlBks> <Null> <#nnn> for
// single bytes, a backslash before ^ < \ for the character itself.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The text of a sequence of key bytes; parseKeyNotation gives the bytes back.
std::string keyNotation(std::string_view keyBytes);

// The key bytes a text names; false (with the piece not understood in
// error) when it names none.
bool parseKeyNotation(std::string_view text, std::string& keyBytes, std::string& error);

}  // namespace meridox
