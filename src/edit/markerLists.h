// The two marker lists: one to set a marker, one to go to a marker.
#pragma once

namespace meridox {

void markerMenu();      // 143
void gotoMarkerMenu();  // 144

}  // namespace meridox
