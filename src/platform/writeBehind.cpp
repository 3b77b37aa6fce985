#include "platform/writeBehind.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/dosErrors.h"

namespace meridox {

namespace {

constexpr uint32_t BlockSize = 256 * 1024;
// Written-out blocks are handed to the disk as they come, so that the sync
// at the end of a save waits for little.
constexpr int64_t WritebackStep = 4 * 1024 * 1024;
// Disk space is reserved ahead by as much as the file has, up to this.
constexpr int64_t LargestReserve = 16 * 1024 * 1024;

// Handing bytes to the disk waits whenever its queue is full (other
// programs writing): a thread of its own does it, and the editor goes on
// making the next block. Nothing but the writeback runs there.
struct WritebackThread {
    std::mutex lock;
    std::condition_variable changed;
    int fd = -1;
    int64_t from = 0;    // the range asked for and not yet handed over ...
    int64_t length = 0;  // ... (0: none); set by the owner, taken here
    bool stop = false;   // set by the owner as it goes
    std::thread thread;

    explicit WritebackThread(int file);
    // Waits for a handing-over under way; one not yet begun is left to the
    // sync or the system.
    ~WritebackThread();
    WritebackThread(const WritebackThread&) = delete;
    WritebackThread& operator=(const WritebackThread&) = delete;
    void ask(int64_t start, int64_t count);
    void run();
};

struct Gathering {
    int fd = -1;
    std::unique_ptr<char[]> data;                // BlockSize bytes, from the first write on
    uint32_t used = 0;                           // bytes waiting in data
    int64_t start = 0;                           // the file offset of data[0]
    bool startKnown = false;                     // false: start is asked of the file at the next write
    int64_t reservedEnd = 0;                     // disk space is reserved up to this offset
    int64_t writebackFrom = 0;                   // bytes before it are handed to the disk
    bool reserving = true;                       // false: the file system cannot reserve, or refused
    int failure = DosOk;                         // a write of gathered bytes failed: every later call says so
    bool failedShort = false;                    // ... by coming up short in spite of the reserve
    std::unique_ptr<WritebackThread> writeback;  // from the first writeback on, until the next flush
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
    // A growing file reserves in growing steps; should a large one not fit,
    // the block alone is asked for.
    const int64_t least = std::max(end, g.start + int64_t(BlockSize));
    const int64_t ahead = std::clamp(g.start, int64_t(BlockSize), LargestReserve);
    for (const int64_t to : {std::max(least, g.start + ahead), least}) {
        if (fallocate(g.fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) {
            g.reservedEnd = to;
            return true;
        }
    }
    g.reserving = false;
    return false;
}

WritebackThread::WritebackThread(int file) : fd(file) {
    // Signals stay with the editor's own thread: its handlers expect that.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WritebackThread::~WritebackThread() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    changed.notify_all();
    thread.join();
}

void WritebackThread::ask(int64_t start, int64_t count) {
    {
        const std::lock_guard<std::mutex> hold(lock);
        // Ranges asked for while one is handed over join into one.
        const int64_t end = length > 0 ? std::max(from + length, start + count) : start + count;
        if (length == 0) from = start;
        from = std::min(from, start);
        length = end - from;
    }
    changed.notify_all();
}

void WritebackThread::run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        changed.wait(hold, [this] { return length > 0 || stop; });
        if (stop) return;
        const int64_t at = from;
        const int64_t count = length;
        length = 0;
        hold.unlock();
        sync_file_range(fd, at, count, SYNC_FILE_RANGE_WRITE);
        hold.lock();
    }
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
        if (!g.writeback) g.writeback = std::make_unique<WritebackThread>(g.fd);
        g.writeback->ask(g.writebackFrom, g.start - g.writebackFrom);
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
    if (count >= BlockSize) {
        g->startKnown = false;
        return false;  // large enough to go by itself
    }
    if (g->used == 0) {
        if (!g->data) g->data = std::make_unique_for_overwrite<char[]>(BlockSize);
        // Only gathered writes move the file while it gathers.
        if (!g->startKnown) {
            const off_t at = lseek(fd, 0, SEEK_CUR);
            if (at < 0) return false;
            g->start = at;
            g->startKnown = true;
        }
        g->writebackFrom = std::min(g->writebackFrom, g->start);
    }
    if (!reserveUpTo(*g, g->start + g->used + count)) {
        // No room promised: what waits goes out, then these bytes by
        // themselves, so that a full disk shows in this write's count.
        flush(*g);
        g->startKnown = false;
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
    g->writeback.reset();   // its writeback begun, as the caller may sync or close
    g->startKnown = false;  // the caller may move the file's position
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
