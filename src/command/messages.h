// The numbered message catalogue.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "command/messageNumbers.h"

namespace meridox {

// The text of message n with one leading blank; " Meldung n" when the
// catalogue has no such entry.
std::string messageText(int number);

// The catalogue as stored: entries of number (16 bits, little-endian),
// length byte and code page 437 text, back to back; number 0 ends it.
std::span<const uint8_t> messageTableBytes();

}  // namespace meridox
