// Margins and temporary margins.
#pragma once

struct Window;
struct Line;

// A line that ends paragraphs: empty, or a format line ("@" in cell 1).
bool endsParagraph(const Line* line);
// The temporary left margin lasts while the cursor stays in the paragraph
// where it was set.
void endTemporaryMarginIfLeft(Window* window);
