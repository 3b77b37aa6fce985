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
// Cuts or extends the open file to size bytes.
int dosTruncate(FileHandle handle, int64_t size);

// The temporary file of the save in progress (host path, or empty): a
// fatal signal removes it, and so does an orderly end of the program.
void rememberTemporary(std::string_view name);
void forgetTemporary();
// From a signal handler: only async-signal-safe calls.
void removeTemporaryInSignal();

}  // namespace meridox
