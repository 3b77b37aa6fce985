#include "platform/writeBehind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos.h"
#include "platform/dosErrors.h"

namespace meridox {

namespace {

constexpr uint32_t BlockSize = 256 * 1024;
// Written-out blocks are handed to the disk as they come, so that the sync
// at the end of a save waits for little.
constexpr int64_t WritebackStep = 4 * 1024 * 1024;

struct Gathering {
    int fd = -1;
    std::unique_ptr<char[]> data;  // BlockSize bytes, from the first write on
    uint32_t used = 0;             // bytes waiting in data
    int64_t start = 0;             // the file offset of data[0]
    int64_t reservedEnd = 0;       // disk space is reserved up to this offset
    int64_t writebackFrom = 0;     // bytes before it are handed to the disk
    bool reserving = true;         // false: the file system cannot reserve, or refused
    int failure = DosOk;           // a write of gathered bytes failed: every later call says so
    bool failedShort = false;      // ... by coming up short in spite of the reserve
};
std::vector<Gathering> gatherings;

Gathering* gatheringOf(int fd) {
    for (Gathering& g : gatherings)
        if (g.fd == fd) return &g;
    return nullptr;
}

// Space for the block that holds the file's bytes up to end; false when it
// cannot be had (the bytes must then go out by themselves).
bool reserveUpTo(Gathering& g, int64_t end) {
    if (end <= g.reservedEnd) return true;
    if (!g.reserving) return false;
    const int64_t from = std::max(g.reservedEnd, g.start);
    const int64_t to = std::max(end, g.start + int64_t(BlockSize));
    if (fallocate(g.fd, FALLOC_FL_KEEP_SIZE, from, to - from) != 0) {
        g.reserving = false;
        return false;
    }
    g.reservedEnd = to;
    return true;
}

void flush(Gathering& g) {
    if (g.used == 0 || g.failure != DosOk) return;
    uint32_t written = 0;
    const int result = writeAll(g.fd, g.data.get(), g.used, written);
    const bool whole = result == DosOk && written == g.used;
    g.start += written;
    g.used = 0;
    if (!whole) {
        g.failure = result == DosOk ? DosCriticalError : result;
        g.failedShort = result == DosOk;
        return;
    }
    if (g.start - g.writebackFrom >= WritebackStep) {
        sync_file_range(g.fd, g.writebackFrom, g.start - g.writebackFrom, SYNC_FILE_RANGE_WRITE);
        g.writebackFrom = g.start;
    }
}

// A later write after a failed one: a short write for a full disk, as the
// write that met it would have said, else the error.
bool reportFailure(const Gathering& g, uint32_t& written, int& result) {
    if (g.failure == DosOk) return false;
    written = 0;
    result = g.failedShort ? DosOk : g.failure;
    return true;
}

// The reserved space behind the file's end goes back (cutting a file to
// its own size frees what lies behind it).
void releaseReserve(Gathering& g) {
    struct stat st;
    if (fstat(g.fd, &st) == 0 && g.reservedEnd > st.st_size) {
        while (ftruncate(g.fd, st.st_size) != 0 && errno == EINTR) {}
    }
    g.reservedEnd = 0;
}

}  // namespace

void startWriteBehind(int fd) {
    endWriteBehind(fd);
    Gathering g;
    g.fd = fd;
    gatherings.push_back(std::move(g));
}

bool writeBehind(int fd, const void* bytes, uint32_t count, uint32_t& written, int& result) {
    Gathering* g = gatheringOf(fd);
    if (!g) return false;
    if (g->used + count > BlockSize) flush(*g);
    if (reportFailure(*g, written, result)) return true;
    if (count >= BlockSize) return false;  // large enough to go by itself
    if (g->used == 0) {
        if (!g->data) g->data = std::make_unique_for_overwrite<char[]>(BlockSize);
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at < 0) return false;
        g->start = at;
        g->writebackFrom = std::min(g->writebackFrom, g->start);
    }
    if (!reserveUpTo(*g, g->start + g->used + count)) {
        // No room promised: what waits goes out, then these bytes by
        // themselves, so that a full disk shows in this write's count.
        flush(*g);
        if (!reportFailure(*g, written, result)) result = writeAll(fd, bytes, count, written);
        return true;
    }
    std::memcpy(g->data.get() + g->used, bytes, count);
    g->used += count;
    written = count;
    result = DosOk;
    return true;
}

int flushWriteBehind(int fd) {
    Gathering* g = gatheringOf(fd);
    if (!g) return DosOk;
    flush(*g);
    if (g->reservedEnd > 0) releaseReserve(*g);
    return g->failure;
}

int writeAll(int fd, const void* bytes, uint32_t count, uint32_t& written) {
    const auto* p = static_cast<const char*>(bytes);
    written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd, p + written, count - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A full disk (or quota, or size limit) is a short write.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return DosOk;
            return dosErrorOf(errno, FileCall::Write);
        }
        if (n == 0) break;
        written += uint32_t(n);
    }
    return DosOk;
}

void endWriteBehind(int fd) {
    std::erase_if(gatherings, [fd](const Gathering& g) { return g.fd == fd; });
}

}  // namespace meridox
