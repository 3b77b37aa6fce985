// The key sequence being typed on the message line.
#pragma once

namespace meridox {

// The sequence emptied and the message line cleared.
void resetKeySequence();
// The compact form of the pending sequence on the message line, when no
// key is waiting in the ring.
void showKeyPrefix();

}  // namespace meridox
