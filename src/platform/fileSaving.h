// Host services a save needs to keep a file what it is: its identity (so a
// save can tell that the name still holds the file that was loaded), what
// would be lost if a new file took its name (further hard links, extended
// attributes and ACLs, an owner the new file cannot get), hard links and
// synced copies for backups, truncation for a rewrite in place, and the
// one temporary file of a save in progress, removed on every way out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace meridox {

// A file as it was seen: same device, inode, size and modification time
// means nobody has written it since.
struct FileStamp {
    bool known = false;       // a regular file was there
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;   // modification time in nanoseconds
};
// Links are followed; a missing file answers DosOk with known = false.
int dosFileStamp(std::string_view name, FileStamp& stamp);
int dosFileStamp(FileHandle handle, FileStamp& stamp);
bool sameFile(const FileStamp& a, const FileStamp& b);

// A new file under this name would lose something of the old one: another
// hard link to it, extended attributes or ACLs. It must be rewritten in
// place.
bool dosMustRewriteInPlace(std::string_view name);
// The new file gets the owner and group of the original; DosAccessDenied
// when the host refuses (the original must then be rewritten in place).
int dosTakeOwnerOf(FileHandle handle, std::string_view original);

// A second name for the file (no copy); DosFileExists when `to` exists.
int dosLink(std::string_view from, std::string_view to);
// A copy with the original's permission bits, forced to the disk before
// it is closed; `to` must not exist. Partial copies are removed.
int dosCopyFile(std::string_view from, std::string_view to);
// An empty file of a private name (mode 0600) in $TMPDIR or /tmp, made
// for a save to go to; its name, or "" when none can be made.
std::string dosPrivateTemporaryFile();
// Makes the directory and the ones above it that are missing (mode 0700).
int dosCreateDirectories(std::string_view path);
// Cuts or extends the open file to size bytes.
int dosTruncate(FileHandle handle, int64_t size);

// The temporary file of the save in progress (host path, or empty): a
// fatal signal removes it, and so does an orderly end of the program.
void rememberTemporary(std::string_view name);
void forgetTemporary();
// From a signal handler: only async-signal-safe calls.
void removeTemporaryInSignal();

// A write past the host's file-size limit (ulimit -f) fails as a full disk
// does, instead of ending the program. Both backends call it at start.
void prepareFileServices();

// After a fatal signal the editor's texts are written by a saver the files
// layer sets at start, through these calls only (async-signal-safe: no
// allocation, no lock). Names are code page 437 as the editor holds them.
using CrashSaver = void (*)();
void setCrashSaver(CrashSaver saver);
// From the backend's fatal-signal handler: the temporary file goes, the
// saver runs once.
void runCrashSaverInSignal();
// A new file (or one truncated) under directory + name + suffix; -1 when
// it cannot be made.
int crashCreate(std::string_view directory, std::string_view name, std::string_view suffix);
// A file of a private name in $TMPDIR (or /tmp); its host path is put
// into path (size bytes).
int crashCreateTemporary(char* path, size_t size);
bool crashWrite(int fd, const void* bytes, size_t count);
// Closes the file, forcing it to the disk.
bool crashClose(int fd);
// "MERIDOX: Text gesichert in PATH" on the error output (also outside a
// signal handler: the emergency save tells where each text went).
void reportSaveLocation(std::string_view directory, std::string_view name, std::string_view suffix);
void reportSaveLocationHostPath(const char* path);

}  // namespace meridox
