// Writes to regular files gathered into large blocks, as a disk cache
// would: the editor writes through its 4096-byte buffer, and one system
// call per buffer load costs more than the copying. The disk space of a
// block is reserved before its bytes are taken, so a full disk is still
// reported by the write that meets it, exactly as without gathering; where
// the file system cannot reserve, writes go straight through. Written-out
// blocks are handed to the disk on a thread of its own as they come, so the
// sync at the end waits for little and the writing never waits for a busy
// disk; the next flush (before a sync or a close) waits for that thread.
#pragma once

#include <cstdint>

namespace meridox {

// A regular file just opened for writing.
void startWriteBehind(int fd);
// Takes the bytes when the file gathers writes: true, with the DOS result
// and the count taken; false when the caller must write them itself.
bool writeBehind(int fd, const void* bytes, uint32_t count, uint32_t& written, int& result);
// Everything gathered reaches the file (before a seek, a read, a size, a
// commit or a close); the DOS result of that.
int flushWriteBehind(int fd);
// After the close: forgotten.
void endWriteBehind(int fd);

// The bytes written straight, as every write of the file services is at
// heart: the DOS result, and a short count for a full disk.
int writeAll(int fd, const void* bytes, uint32_t count, uint32_t& written);

}  // namespace meridox
