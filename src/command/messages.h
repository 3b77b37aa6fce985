// The numbered message catalogue.
#pragma once

#include <string>

// The text of message n with one leading blank; " Meldung n" when the
// catalogue has no such entry.
std::string messageText(int number);
