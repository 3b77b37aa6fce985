// Names and texts crossing between the editor (code page 437) and the host
// (UTF-8). A host name that code page 437 cannot show keeps its raw bytes in
// the editor's string, so it still opens and saves.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The code page 437 byte (01h-FFh) that shows a non-ASCII character, or -1.
// The glyphs of 01h-1Fh and 7Fh count: "§" is 15h, as a German PC types it.
int cp437FormOf(char32_t c);

// Converts one name component or a whole "/" separated path, component by
// component.
//   editorNameOf: valid UTF-8 whose every character has a form -> code page
//   437; anything else (invalid UTF-8, or a character without a form) keeps
//   its bytes.
//   hostNameOf: a component whose bytes are valid UTF-8 holding a character
//   without a form is raw and kept; a component with bytes that are not
//   UTF-8, or with control bytes (the glyphs of 01h-1Fh), is either a code
//   page 437 name or a raw host name: the converted name is taken when it
//   exists on disk or the raw one does not, unless the directory holds a
//   raw name of the same stem (the part before the first "."), so that the
//   backup and the save file of a raw-named file keep its bytes.
std::string editorNameOf(std::string_view hostName);
std::string hostNameOf(std::string_view editorName);

// UTF-8 text to code page 437 for showing it; characters without a form and
// malformed bytes become the replacement.
std::string cp437FromUtf8(std::string_view utf8, char replacement = '?');

}  // namespace meridox
