// DOS file services over POSIX. Every operation answers with a DOS result
// code (0 = success). Names are code page 437 strings as the editor holds
// them; the layer converts them to the host's UTF-8 names and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace meridox {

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

// Directories and disks.
int dosGetCurrentDirectory(std::string& path);  // absolute, "/" separated
int dosChangeDirectory(std::string_view path);
// Free bytes on the file system holding path ("" = current directory);
// -1 when unknown.
int64_t dosFreeDiskSpace(std::string_view path);

// Host additions the editor needs to keep files safe.
struct FileStatus {
    bool exists = false;
    bool directory = false;
    bool device = false;  // character device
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
