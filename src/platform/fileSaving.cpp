#include "platform/fileSaving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dosErrors.h"
#include "platform/hostNames.h"

namespace meridox {

namespace {

void stampOf(const struct stat& st, FileStamp& stamp) {
    stamp.known = S_ISREG(st.st_mode);
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The path of the temporary file, kept where a signal handler can read it.
std::array<char, 4096> temporaryPath{};

int closeKeepingError(int fd, int error) {
    ::close(fd);
    return error;
}

}  // namespace

int dosFileStamp(std::string_view name, FileStamp& stamp) {
    stamp = FileStamp{};
    const std::string path = hostNameOf(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? DosOk : dosErrorOf(errno, FileCall::Name, path);
    stampOf(st, stamp);
    return DosOk;
}

int dosFileStamp(FileHandle handle, FileStamp& stamp) {
    stamp = FileStamp{};
    struct stat st;
    if (fstat(handle, &st) != 0) return dosErrorOf(errno, FileCall::Other);
    stampOf(st, stamp);
    return DosOk;
}

bool sameFile(const FileStamp& a, const FileStamp& b) {
    return a.known == b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

bool dosMustRewriteInPlace(std::string_view name) {
    const std::string path = hostNameOf(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_nlink > 1) return true;
    // Any attribute at all (ACLs are attributes too): a new file would not
    // have it.
    const ssize_t names = listxattr(path.c_str(), nullptr, 0);
    return names > 0;
}

int dosTakeOwnerOf(FileHandle handle, std::string_view original) {
    const std::string path = hostNameOf(original);
    struct stat old, now;
    if (stat(path.c_str(), &old) != 0 || fstat(handle, &now) != 0) return dosErrorOf(errno, FileCall::Other);
    if (old.st_uid == now.st_uid && old.st_gid == now.st_gid) return DosOk;
    if (fchown(handle, old.st_uid, old.st_gid) != 0) return DosAccessDenied;
    return DosOk;
}

int dosLink(std::string_view from, std::string_view to) {
    const std::string source = hostNameOf(from);
    const std::string target = hostNameOf(to);
    if (::link(source.c_str(), target.c_str()) != 0) return dosErrorOf(errno, FileCall::Name, target);
    return DosOk;
}

int dosCopyFile(std::string_view from, std::string_view to) {
    const std::string source = hostNameOf(from);
    const std::string target = hostNameOf(to);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return dosErrorOf(errno, FileCall::Name, source);
    struct stat st;
    if (fstat(in, &st) != 0) return closeKeepingError(in, dosErrorOf(errno, FileCall::Other));
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) return closeKeepingError(in, dosErrorOf(errno, FileCall::Name, target));
    int result = DosOk;
    static std::array<char, 128 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = dosErrorOf(errno, FileCall::Read);
            break;
        }
        if (got == 0) break;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t n = ::write(out, buffer.data() + done, size_t(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A full disk is a write fault here: the copy is not whole.
                result = n < 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG
                             ? dosErrorOf(errno, FileCall::Write)
                             : DosCriticalError;
                break;
            }
            done += n;
        }
        if (result != DosOk) break;
    }
    if (result == DosOk && fsync(out) != 0 && errno != EINVAL) result = dosErrorOf(errno, FileCall::Write);
    if (::close(out) != 0 && result == DosOk && errno != EINTR) result = dosErrorOf(errno, FileCall::Write);
    ::close(in);
    if (result != DosOk) ::unlink(target.c_str());
    return result;
}

int dosTruncate(FileHandle handle, int64_t size) {
    if (handle < 0) return DosInvalidHandle;
    while (ftruncate(handle, off_t(size)) != 0) {
        if (errno == EINTR) continue;
        return dosErrorOf(errno, FileCall::Write);
    }
    return DosOk;
}

void rememberTemporary(std::string_view name) {
    const std::string path = hostNameOf(name);
    temporaryPath.fill('\0');
    if (path.size() < temporaryPath.size()) std::memcpy(temporaryPath.data(), path.data(), path.size());
}

void forgetTemporary() { temporaryPath[0] = '\0'; }

void removeTemporaryInSignal() {
    if (temporaryPath[0] != '\0') ::unlink(temporaryPath.data());
}

}  // namespace meridox
