// Find first / find next over the host directory, with DOS mask matching.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace meridox {

// Find first / find next (4Eh / 4Fh).
constexpr uint8_t AttrReadOnly = 0x01;
constexpr uint8_t AttrHidden = 0x02;
constexpr uint8_t AttrSystem = 0x04;
constexpr uint8_t AttrVolume = 0x08;
constexpr uint8_t AttrDirectory = 0x10;
constexpr uint8_t AttrArchive = 0x20;
constexpr uint8_t AttrAll = 0x3F;

// A moment in local time, for showing it.
struct FileTime {
    int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct FindData {
    uint8_t attribute = 0;
    uint16_t time = 0;  // packed DOS time of the modification time
    uint16_t date = 0;  // packed DOS date (1980..2107 only)
    int64_t size = 0;
    int64_t modified = 0;    // the modification time in seconds, for any year
    FileTime modifiedLocal;  // the same in local time
    std::string name;        // code page 437, without directory
    // Search state of the layer.
    std::string directory;  // host directory being listed
    std::string mask;
    uint8_t searchAttributes = 0;
    void* search = nullptr;  // open directory stream, owned by the layer
};
// Mask may hold a directory part; attributes 10h include directories, 02h
// hidden names. Code 18 when nothing (more) matches.
int dosFindFirst(std::string_view mask, uint8_t attributes, FindData& data);
int dosFindNext(FindData& data);
// Ends a search early (find next to code 18 ends it too).
void dosFindClose(FindData& data);
// DOS wildcard matching as find first does it (case-insensitive; "*.*"
// matches every name; a mask without a dot matches names without one).
bool dosMaskMatches(std::string_view mask, std::string_view name);

// State of the searches.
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
