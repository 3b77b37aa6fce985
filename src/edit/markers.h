// Setting the ten text markers.
#pragma once

// Commands 62..71: set marker n at the cursor, or clear it when it stands
// there already.
void setMarker(int n);
