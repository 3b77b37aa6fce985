// Replace, and the macro search built on the same loop.
#pragma once

namespace meridox {

// Replaces searchText at the column of the current line by replaceText,
// moving the block ends and markers behind it. A trailing CR LF that
// matched the line end is never replaced. False (messages 41 or 35, then
// 35) when the line cannot take the longer text; nothing changes then.
bool replaceAt(int column);

void replace();
void replaceWithMacro();

}  // namespace meridox
