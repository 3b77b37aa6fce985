// File names as this host has them: case kept, "/" the only separator, no
// drive letters, names up to 255 bytes, "~/" for the home folder. Names are
// code page 437 strings like every other text of the editor.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

inline constexpr std::string_view pathSeparators = "/";

bool hasWildcards(std::string_view name);
// NUL or "/": where a directory part of a path ends.
bool endsPathPart(char ch);
// The part behind the last "/" (the whole name when there is none).
std::string_view fileNamePart(std::string_view path);
// The directory with a closing "/" (an empty one stays empty).
std::string withBackslash(std::string_view directory);

struct ExtensionPosition {
    bool found = false;  // the name part has an extension
    int position = 0;    // 1-based index of the last "." in the name, 0 = none
};
// The extension is what follows the last "." of the name part, provided that
// "." has something other than dots before it in the name part: ".profile"
// and ".." have none, "notes." has an empty one.
ExtensionPosition findExtension(std::string_view name);
// Appends "." and the extension to a name that has none. An empty extension
// adds nothing ("README." is another file than "README"), and a name that
// ends in a directory ("docs/", "..") gets none.
void addDefaultExtension(std::string_view extension, std::string& name);

// The absolute form of a name: "~" and "~/..." start in the home folder,
// other relative names in the current directory; "." and ".." segments and
// repeated "/" are resolved by their text. A name that denotes a directory
// by its form ("docs/", "x/..") keeps a closing "/".
std::string fullPath(std::string_view name);
// Blanks trimmed at both ends (inner blanks stay), then the full path.
std::string normaliseFileName(std::string_view name);

}  // namespace meridox
