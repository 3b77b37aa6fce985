// Recording keys into slot 0, and the end of a recording.
#pragma once

#include <cstdint>
#include <string>

namespace meridox {

// A recording stops by itself when a key arrives and this many bytes are
// recorded (or an extended key would pass it).
constexpr size_t RecordingStopLength = 253;

// What the keyboard poll does with a byte that enters the ring while
// recording: firstByte tells that it begins a key (it is no scan code).
// A key is recorded whole or not at all; at the limit the recording ends
// with the first binding of the record command instead of the key.
// Returns false when the recording ended.
bool recordKeyByte(std::string& recording, uint8_t key, bool firstByte, bool& scanCodeWanted);

// Cuts the keys that ended a recording: the rightmost record binding (the
// first, then the second), else the rightmost menu binding and all after
// it (a stop through the menu). A recording holding none is emptied.
void stripStopKeys(std::string& text);

void toggleMacroRecording();  // 84

}  // namespace meridox
