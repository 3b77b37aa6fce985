// write() calls a process has made so far, from /proc: the figure the save
// and screen-output checks count (tests and benchmarks alike).
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

// Of this process when pid is 0; -1 when /proc does not say.
inline long writeCalls(pid_t pid = 0) {
    std::ifstream in(pid == 0 ? std::string("/proc/self/io") : "/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = 0;
    while (in >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}
