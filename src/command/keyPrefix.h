// The key sequence being typed on the message line.
#pragma once

namespace meridox {

// The sequence emptied and the message line cleared.
void resetKeySequence();
// Drops a sequence that matched nothing; an extended key in it goes whole,
// so its scan code is never typed as a character.
void dropKeySequence();
// Empties the sequence without a match: its bytes were a character typed
// as text (00h and a text scan code).
void forgetKeySequence();
// The compact form of the pending sequence on the message line, when no
// key is waiting in the ring.
void showKeyPrefix();

}  // namespace meridox
