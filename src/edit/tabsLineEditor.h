// The tab stops edited on the tab line with the cursor keys.
#pragma once

namespace meridox {

void editTabLine();

}  // namespace meridox
