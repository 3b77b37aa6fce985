// Date and time of day: the host's own clock for both backends (the headless
// machine steps only its millisecond clock).
#include "platform/dosClock.h"

#include <ctime>

namespace meridox {

DosDate dosGetDate() {
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

DosTime dosGetTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, int(ts.tv_nsec / 10000000)};
}

}  // namespace meridox
