// Centring the current line between the margins.
#pragma once

namespace meridox {

void centerLine();

}  // namespace meridox
