// DOS file services over POSIX calls.
#include "platform/dosFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos.h"
#include "platform/dosErrors.h"
#include "platform/hostFaults.h"
#include "platform/hostNames.h"
#include "platform/writeBehind.h"

namespace meridox {

namespace {

// Carries the DOS handle and path calls out on POSIX descriptors and answers with DOS result
// codes. A handle is the descriptor number itself, and two stores are keyed by it: readAheads for
// regular files opened only for reading, and the write-behind blocks for regular files that may be
// written. Reading, seeking, asking the size, committing and closing flush the gathered writes
// first, so that the host file is current before it is used. Because the host reuses descriptor
// numbers, closing and opening both clear what the stores hold for that number.
bool validHandle(FileHandle handle) { return handle >= 0; }

// A write the tests made fail. What earlier writes gathered reaches the
// file first, as it would have without gathering; a full disk (or a size
// limit) then refuses only writes that make the file grow.
int failedWrite(FileHandle handle, const void* buffer, uint32_t count, uint32_t& written, int fault) {
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    if (fault != ENOSPC && fault != EDQUOT && fault != EFBIG) return dosErrorOf(fault, FileCall::Write);
    struct stat st;
    // Seeking by 0 only asks for the position; after the flush above it includes the bytes that
    // were gathered. With the position at 1000 and a size of 1024, 24 bytes stay inside the file
    // and are written, while 25 make it grow and are refused. An unknown position or size counts
    // as growing.
    const off_t at = ::lseek(handle, 0, SEEK_CUR);
    const bool grows = at < 0 || fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || at + off_t(count) > st.st_size;
    if (grows) return DosOk;  // a short write, as a full disk gives
    return writeAll(handle, buffer, count, written);
}

// Files opened for reading are read ahead in large pieces, as a disk cache
// would: the editor reads through its 4096-byte buffer, and one system call
// per buffer load costs more than the copying.
constexpr uint32_t ReadAheadSize = 128 * 1024;

// The bytes from next up to end were read from the descriptor but not yet handed out, so the
// descriptor stands end - next bytes beyond the caller's position. Keep next <= end <=
// ReadAheadSize.
struct ReadAhead {
    FileHandle handle = NoFile;
    std::unique_ptr<char[]> data;
    uint32_t next = 0;  // first byte not yet handed out
    uint32_t end = 0;   // bytes in data
};
// Holds at most one entry per handle, as dosOpen drops an old one before adding. Adding or erasing
// may move entries, so a pointer from readAheadOf must not be kept across either.
std::vector<ReadAhead> readAheads;

ReadAhead* readAheadOf(FileHandle handle) {
    for (ReadAhead& r : readAheads)
        if (r.handle == handle) return &r;
    return nullptr;
}

void forgetReadAhead(FileHandle handle) {
    std::erase_if(readAheads, [handle](const ReadAhead& r) { return r.handle == handle; });
}

// Leaves handle at NoFile on failure. O_CLOEXEC keeps the descriptor out of programs started by
// exec, and the umask narrows the 0666 of a new file.
int openHost(const std::string& path, int flags, FileHandle& handle) {
    handle = NoFile;
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return dosErrorOf(errno, FileCall::Name, path);
    handle = fd;
    // Nothing of a file closed behind the services' back may reach this one.
    forgetReadAhead(fd);
    endWriteBehind(fd);
    return DosOk;
}

// Repeats short reads until count bytes are there or the input ends. On an error, got still counts
// the bytes that arrived before it.
int readHost(FileHandle handle, char* p, uint32_t count, uint32_t& got) {
    got = 0;
    while (got < count) {
        if (const int fault = injectedReadFault()) return dosErrorOf(fault, FileCall::Read);
        const ssize_t n = ::read(handle, p + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return dosErrorOf(errno, FileCall::Read);
        }
        // End of input is no error: the caller recognises it by DosOk with got below count.
        if (n == 0) break;
        got += uint32_t(n);
    }
    return DosOk;
}

}  // namespace

int dosOpen(std::string_view name, OpenMode mode, FileHandle& handle) {
    const std::string path = hostNameOf(name);
    int flags = O_RDONLY;
    if (mode == OpenMode::Write) flags = O_WRONLY;
    else if (mode == OpenMode::ReadWrite) flags = O_RDWR;
    // A FIFO must not hang the open; reads block again afterwards.
    if (const int rc = openHost(path, flags | O_NONBLOCK, handle); rc != DosOk) return rc;
    // O_NONBLOCK served only the open. Left set, a read from an empty pipe would fail with EAGAIN
    // instead of waiting.
    const int fl = fcntl(handle, F_GETFL);
    if (fl >= 0) fcntl(handle, F_SETFL, fl & ~O_NONBLOCK);
    struct stat st;
    const bool known = fstat(handle, &st) == 0;
    // The host lets a directory be opened for reading, so it has to be refused here, with the
    // descriptor closed again.
    if (known && S_ISDIR(st.st_mode)) {
        ::close(handle);
        handle = NoFile;
        return DosAccessDenied;
    }
    // Only regular files are read ahead: readHost waits for a full buffer, so a terminal or pipe
    // would hold back its first bytes until 128 KiB had come or the input ended. Files opened for
    // ReadWrite get gathered writes instead, never both.
    if (known && S_ISREG(st.st_mode) && mode == OpenMode::Read) {
        forgetReadAhead(handle);
        readAheads.push_back({handle, std::make_unique_for_overwrite<char[]>(ReadAheadSize), 0, 0});
    }
    if (known && S_ISREG(st.st_mode) && mode != OpenMode::Read) startWriteBehind(handle);
    return DosOk;
}

// Writes to a regular file are gathered into large blocks.
int gatherWrites(int rc, FileHandle handle) {
    struct stat st;
    if (rc == DosOk && fstat(handle, &st) == 0 && S_ISREG(st.st_mode)) startWriteBehind(handle);
    return rc;
}

int dosCreate(std::string_view name, FileHandle& handle) {
    const std::string path = hostNameOf(name);
    int rc = openHost(path, O_RDWR | O_CREAT | O_TRUNC, handle);
    // A file that may be written but not read refuses O_RDWR and accepts O_WRONLY. The refused
    // first attempt has truncated nothing.
    if (rc == DosAccessDenied) rc = openHost(path, O_WRONLY | O_CREAT | O_TRUNC, handle);
    return gatherWrites(rc, handle);
}

int dosCreateNew(std::string_view name, FileHandle& handle) {
    // O_EXCL makes the test and the creation one step, so no other program can create the name in
    // between. EEXIST becomes DosFileExists.
    const int rc = openHost(hostNameOf(name), O_RDWR | O_CREAT | O_EXCL, handle);
    return gatherWrites(rc, handle);
}

int dosClose(FileHandle handle) {
    if (!validHandle(handle)) return DosInvalidHandle;
    forgetReadAhead(handle);
    // The flush needs the descriptor still open. Its result is kept rather than returned at once,
    // so that the descriptor is released even when the last block could not be written; an error
    // from close itself takes precedence.
    const int written = flushWriteBehind(handle);
    endWriteBehind(handle);
    // Linux frees the descriptor even when close reports an error, so it is
    // never retried.
    if (::close(handle) != 0 && errno != EINTR) return dosErrorOf(errno, FileCall::Write);
    return written;
}

int dosRead(FileHandle handle, void* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    if (!validHandle(handle)) return DosInvalidHandle;
    // Bytes written through this same handle must be in the file before it is read, and the
    // descriptor must stand behind them.
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    auto* p = static_cast<char*>(buffer);
    ReadAhead* ahead = readAheadOf(handle);
    if (!ahead) return readHost(handle, p, count, got);
    while (got < count) {
        if (ahead->next == ahead->end) {
            // A request at least as large as the buffer goes straight to the caller's memory and
            // saves a copy. With 1000 bytes waiting and 300000 wanted, 1000 are copied first and
            // the other 299000 are read directly. The buffer stays empty, so the position still
            // agrees.
            if (count - got >= ReadAheadSize) {
                uint32_t direct = 0;
                const int rc = readHost(handle, p + got, count - got, direct);
                got += direct;
                return rc;
            }
            uint32_t filled = 0;
            const int rc = readHost(handle, ahead->data.get(), ReadAheadSize, filled);
            // Set before rc is looked at: the descriptor has already passed the bytes that came
            // before a fault, and the next call can still hand them out.
            ahead->next = 0;
            ahead->end = filled;
            if (rc != DosOk) return rc;
            if (filled == 0) break;
        }
        // With 4096 bytes wanted and 1000 waiting, this round copies 1000, and the next one
        // refills and copies 3096.
        const uint32_t n = std::min(count - got, ahead->end - ahead->next);
        std::memcpy(p + got, ahead->data.get() + ahead->next, n);
        ahead->next += n;
        got += n;
    }
    return DosOk;
}

int dosWrite(FileHandle handle, const void* buffer, uint32_t count, uint32_t& written) {
    written = 0;
    if (!validHandle(handle)) return DosInvalidHandle;
    // A test fault is looked at before gathering, so it hits this very call and not a later flush.
    if (const int fault = injectedWriteFault()) return failedWrite(handle, buffer, count, written, fault);
    // A true answer means the write was dealt with and rc is its result; otherwise the bytes go
    // out directly.
    if (int rc = DosOk; writeBehind(handle, buffer, count, written, rc)) return rc;
    return writeAll(handle, buffer, count, written);
}

int dosSeek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) {
    position = 0;
    if (!validHandle(handle)) return DosInvalidHandle;
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
    if (ReadAhead* ahead = readAheadOf(handle)) {
        // The file's own position is ahead of the reader's by what waits.
        if (from == SeekFrom::Current) offset -= int64_t(ahead->end - ahead->next);
        // After a first refill of 131072 bytes with 4096 handed out, 126976 wait. A seek by 0 from
        // Current thus becomes -126976 and lands on 4096, where the caller believes it is. The
        // waiting bytes belong to the old position and are dropped.
        ahead->next = ahead->end = 0;
    }
    const off_t r = ::lseek(handle, off_t(offset), whence);
    if (r < 0) return dosErrorOf(errno, FileCall::Other);
    position = int64_t(r);
    return DosOk;
}

int dosFileSize(FileHandle handle, int64_t& size) {
    size = 0;
    if (!validHandle(handle)) return DosInvalidHandle;
    // Without the flush, st_size would leave out the bytes still gathered.
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    struct stat st;
    if (fstat(handle, &st) != 0) return dosErrorOf(errno, FileCall::Other);
    size = int64_t(st.st_size);
    return DosOk;
}

int dosDelete(std::string_view name) {
    const std::string path = hostNameOf(name);
    struct stat st;
    // lstat looks at the link itself, so a symbolic link to a directory can be deleted while a
    // real directory is refused.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return DosAccessDenied;
    if (::unlink(path.c_str()) != 0) return dosErrorOf(errno, FileCall::Name, path);
    return DosOk;
}

// An existing target is replaced, as on the host (a save writes a new file
// and renames it over the old one).
int dosRename(std::string_view from, std::string_view to) {
    const std::string source = hostNameOf(from);
    const std::string target = hostNameOf(to);
    if (const int fault = injectedRenameFault()) return dosErrorOf(fault, FileCall::Name, source);
    if (::rename(source.c_str(), target.c_str()) != 0) {
        // Saved because the lstat below may change errno.
        const int err = errno;
        struct stat st;
        // ENOENT may concern either name. If the source is still there, the target's directory is
        // missing, and checking the target's path gives DosPathNotFound instead of a misleading
        // DosFileNotFound.
        if (err == ENOENT && lstat(source.c_str(), &st) == 0) return dosErrorOf(err, FileCall::Name, target);
        return dosErrorOf(err, FileCall::Name, source);
    }
    return DosOk;
}

int dosDeviceInfo(FileHandle handle, uint16_t& info) {
    info = 0;
    if (!validHandle(handle)) return DosInvalidHandle;
    struct stat st;
    if (fstat(handle, &st) != 0) return dosErrorOf(errno, FileCall::Other);
    if (S_ISCHR(st.st_mode)) info |= DeviceInfoIsDevice;
    return DosOk;
}

int dosGetCurrentDirectory(std::string& path) {
    path.clear();
    std::string buffer(PATH_MAX + 1, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return dosErrorOf(errno == ENOENT ? ENOTDIR : errno, FileCall::Other);
    // The buffer has its full length, so it is cut at the terminator getcwd wrote.
    buffer.resize(buffer.find('\0'));
    path = editorNameOf(buffer);
    return DosOk;
}

int dosChangeDirectory(std::string_view path) {
    const std::string host = hostNameOf(path);
    if (host.empty()) return DosPathNotFound;
    if (::chdir(host.c_str()) != 0) return dosErrorOf(errno == ENOENT ? ENOTDIR : errno, FileCall::Other);
    return DosOk;
}

int64_t dosFreeDiskSpace(std::string_view path) {
    const std::string host = path.empty() ? std::string(".") : hostNameOf(path);
    struct statvfs vfs;
    if (statvfs(host.c_str(), &vfs) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4096000 bytes.
    return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int dosFileStatus(std::string_view name, FileStatus& status) {
    status = FileStatus{};
    const std::string path = hostNameOf(name);
    struct stat st;
    // stat follows links, so the status describes the target; a dangling link fails here and
    // leaves exists false.
    if (stat(path.c_str(), &st) != 0) return dosErrorOf(errno, FileCall::Name, path);
    status.exists = true;
    status.directory = S_ISDIR(st.st_mode);
    status.device = S_ISCHR(st.st_mode);
    status.regular = S_ISREG(st.st_mode);
    status.writable = access(path.c_str(), W_OK) == 0;
    status.permissions = uint32_t(st.st_mode & 07777);
    status.size = int64_t(st.st_size);
    return DosOk;
}

std::string dosResolveLinks(std::string_view name) {
    std::string path = hostNameOf(name);
    bool followed = false;
    // 40 hops, as the kernel allows; a loop ends at the name reached.
    for (int hop = 0; hop < 40; ++hop) {
        std::string target(PATH_MAX + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
        // Fails for a name that is no link or does not exist, which ends the chain; the final
        // target therefore need not exist.
        if (n < 0) break;
        target.resize(size_t(n));
        if (target.empty()) break;
        followed = true;
        if (target[0] == '/') {
            path = target;
        } else {
            // A relative target counts from the link's own directory: "/a/b/link" pointing to
            // "../c" gives "/a/b/../c", which is not shortened.
            const size_t slash = path.find_last_of('/');
            path = slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
        }
    }
    return followed ? editorNameOf(path) : std::string(name);
}

int dosSetPermissions(std::string_view name, uint32_t permissions) {
    const std::string path = hostNameOf(name);
    // The mask strips file type bits, and chmod follows a symbolic link to its target.
    if (chmod(path.c_str(), mode_t(permissions & 07777)) != 0) return dosErrorOf(errno, FileCall::Name, path);
    return DosOk;
}

int dosCommit(FileHandle handle) {
    if (!validHandle(handle)) return DosInvalidHandle;
    // fsync covers only what the host has received, so the gathered bytes must go first.
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    if (fsync(handle) != 0) {
        // Pipes and devices have nothing to commit.
        if (errno == EINVAL || errno == EROFS) return DosOk;
        return dosErrorOf(errno, FileCall::Write);
    }
    return DosOk;
}

}  // namespace meridox
