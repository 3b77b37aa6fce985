// Paragraph reformatting: joining the lines of a paragraph and breaking
// them again between the margins of the current window.
#pragma once

namespace meridox {

struct Line;

// Screen columns that cells 1..n take when font control characters take
// none (cells past the line's capacity take one each); at least 1, and one
// more when cell n itself is a font control character.
int visibleColumn(const Line* line, int n);

// Absent, empty, a format line, or in block mode the line of the block end.
bool isParagraphEnd(const Line* line, bool blockMode);

// Re-flows from the cursor to the end of its paragraph; on a paragraph end
// it only moves to the next line.
void reformatStep(bool blockMode);

void reformatParagraph();
void reformatBlock();

}  // namespace meridox
