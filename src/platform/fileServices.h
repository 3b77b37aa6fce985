// State of the DOS file services: the directory searches in progress.
#pragma once

#include <memory>
#include <vector>

namespace meridox {

struct DirectorySearch;

struct FileServiceState {
    // Every search begun by find first and not yet ended; FindData points
    // into this list, which owns the entries.
    std::vector<std::unique_ptr<DirectorySearch>> searches;
};
extern FileServiceState fileServices;

// Ends every search (tests start each machine fresh).
void resetFileServices();

// Packed DOS date and time of a host time stamp (local time, clamped to
// 1980..2107).
void packDosDateTime(long long unixSeconds, uint16_t& date, uint16_t& time);

}  // namespace meridox
