// Setting the ten text markers.
#pragma once

namespace meridox {

// Command::SetMarker0 + n: set marker n at the cursor, or clear it when it
// stands there already.
void setMarker(int n);

}  // namespace meridox
