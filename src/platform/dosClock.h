// Date and time of day: the host's own clock for both backends.
#pragma once

namespace meridox {

struct DosDate {
    int year, month, day, weekday;
};
struct DosTime {
    int hour, minute, second, hundredths;
};
DosDate dosGetDate();
DosTime dosGetTime();

}  // namespace meridox
