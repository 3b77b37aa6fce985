/*
 * Cuts names from the left; in a room of 1 a longer name leaves only the mark.
 */
#include "screen/shortenedName.h"

namespace meridox {

std::string shortenedFromLeft(std::string_view name, int room) {
    if (room < 1) return {};
    if (int(name.size()) <= room) return std::string(name);
    std::string shown(1, LeftCutMark);
    shown += name.substr(name.size() - size_t(room - 1));
    return shown;
}

}  // namespace meridox
