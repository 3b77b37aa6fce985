// Margins and temporary margins.
#pragma once

namespace meridox {

struct Window;
struct Line;

// A line that ends paragraphs: empty, or a format line ("@" in cell 1).
bool endsParagraph(const Line* line);
// The temporary left margin lasts while the cursor stays in the paragraph
// where it was set.
void endTemporaryMarginIfLeft(Window* window);

void setRightMargin();
void setLeftMargin();
void tempMargin();         // 147: temporary left margin at the cursor
void tempMarginNextTab();  // 140: temporary left margin at the next tab stop
void centerLine();         // 120: centre the line between the margins

}  // namespace meridox
