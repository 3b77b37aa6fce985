#include "platform/systemVersion.h"

#include <sys/utsname.h>

#include "platform/hostNames.h"

namespace meridox {

std::string hostSystemVersion() {
    struct utsname names;
    if (uname(&names) != 0) return {};
    std::string text = cp437FromUtf8(std::string(names.sysname) + " " + names.release);
    // Only what a line of a box can show.
    for (char& c : text)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) c = '?';
    return text;
}

}  // namespace meridox
