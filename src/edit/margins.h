// The margin commands: the permanent margins and the temporary left
// margin.
#pragma once

namespace meridox {

void setRightMargin();
void setLeftMargin();
void tempMargin();         // temporary left margin at the cursor
void tempMarginNextTab();  // temporary left margin at the next tab stop

}  // namespace meridox
