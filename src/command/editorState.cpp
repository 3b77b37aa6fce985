#include "command/editorState.h"

namespace meridox {

EditorState editor;

}  // namespace meridox
