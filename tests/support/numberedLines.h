// A text of numbered lines for the tests that move through a text.
#pragma once

#include <string>

// "Zeile 1" to "Zeile n", each ended by CR LF.
inline std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    return text;
}
