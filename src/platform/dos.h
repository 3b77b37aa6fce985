// DOS file services over POSIX. Every operation answers with a DOS result
// code (0 = success). Names are code page 437 strings as the editor holds
// them; the layer converts them to the host's UTF-8 names and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

enum DosError : int {
    DosOk = 0,
    DosInvalidFunction = 1,
    DosFileNotFound = 2,
    DosPathNotFound = 3,
    DosTooManyOpenFiles = 4,
    DosAccessDenied = 5,
    DosInvalidHandle = 6,
    DosInsufficientMemory = 8,
    DosInvalidDrive = 15,
    DosNoMoreFiles = 18,
    DosWriteProtected = 19,
    DosNotReady = 21,
    DosSeekError = 25,
    DosWriteFault = 29,
    DosReadFault = 30,
    DosGeneralFailure = 31,
    DosFileExists = 80,
    DosDiskReadError = 100,   // "Lesefehler Diskette/Platte"
    DosCriticalError = 152,   // any code above 100: "Einheit nicht bereit"
};

using FileHandle = int;
constexpr FileHandle NoFile = -1;

enum class OpenMode { Read, Write, ReadWrite };
enum class SeekFrom { Start, Current, End };

int dosOpen(std::string_view name, OpenMode mode, FileHandle& handle);
// Creates the file or truncates an existing one.
int dosCreate(std::string_view name, FileHandle& handle);
// Creates the file only when it does not exist yet (DosFileExists otherwise).
int dosCreateNew(std::string_view name, FileHandle& handle);
int dosClose(FileHandle handle);
// Moves up to count bytes; got/written tell how many really moved. A short
// write without an error code means the disk is full.
int dosRead(FileHandle handle, void* buffer, uint32_t count, uint32_t& got);
int dosWrite(FileHandle handle, const void* buffer, uint32_t count, uint32_t& written);
int dosSeek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position);
int dosFileSize(FileHandle handle, int64_t& size);
int dosDelete(std::string_view name);
int dosRename(std::string_view from, std::string_view to);

// IOCTL 4400h: bit 7 set = character device.
constexpr uint16_t DeviceInfoIsDevice = 0x80;
int dosDeviceInfo(FileHandle handle, uint16_t& info);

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
    uint16_t time = 0;      // packed DOS time of the modification time
    uint16_t date = 0;      // packed DOS date (1980..2107 only)
    int64_t size = 0;
    int64_t modified = 0;   // the modification time in seconds, for any year
    FileTime modifiedLocal; // the same in local time
    std::string name;       // code page 437, without directory
    // Search state of the layer.
    std::string directory;  // host directory being listed
    std::string mask;
    uint8_t searchAttributes = 0;
    void* search = nullptr; // open directory stream, owned by the layer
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

// Directories and disks.
int dosGetCurrentDirectory(std::string& path);   // absolute, "/" separated
int dosChangeDirectory(std::string_view path);
// Free bytes on the file system holding path ("" = current directory);
// -1 when unknown.
int64_t dosFreeDiskSpace(std::string_view path);

// Host additions the editor needs to keep files safe.
struct FileStatus {
    bool exists = false;
    bool directory = false;
    bool device = false;     // character device
    bool regular = false;
    bool writable = false;
    uint32_t permissions = 0;  // host permission bits
    int64_t size = 0;
};
int dosFileStatus(std::string_view name, FileStatus& status);
// The file a symbolic link (chain) finally names; the name itself otherwise.
std::string dosResolveLinks(std::string_view name);
int dosSetPermissions(std::string_view name, uint32_t permissions);
// Forces written data to the disk (so a rename after it is safe).
int dosCommit(FileHandle handle);

}  // namespace meridox
