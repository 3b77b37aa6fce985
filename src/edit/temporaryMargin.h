// Where a temporary left margin ends, and the paragraphs it lasts for.
#pragma once

namespace meridox {

struct Line;
struct Window;

// A line that ends paragraphs: empty, or a format line ("@" in cell 1).
bool endsParagraph(const Line* line);
// The temporary left margin lasts while the cursor stays in the paragraph
// where it was set.
void endTemporaryMarginIfLeft(Window* window);

}  // namespace meridox
