// Commands on the deleted-line stack beyond a single undelete.
#pragma once

namespace meridox {

void deleteLineNoUndo();     // 33: the line goes without being kept
void undeleteAll();          // 116: every kept line comes back
void discardDeletedLines();  // 124: the stack is emptied

}  // namespace meridox
