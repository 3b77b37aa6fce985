/*
 * Turns editor file names into host paths and does the file work around a save on them: taking
 * identity stamps, checking what a replacement would lose, linking, copying, truncating. A second
 * group of functions runs after a fatal signal and builds paths in stack buffers with raw system
 * calls, so it neither allocates nor locks. The two sides share the temporary-path slots and the
 * crash saver pointer, which normal code fills beforehand and runCrashSaverInSignal reads.
 * Ordinary functions answer with DOS error codes, the crash functions with -1 or false.
 */
#include "platform/fileSaving.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/dosErrors.h"
#include "platform/hostFaults.h"
#include "platform/hostNames.h"
#include "platform/writeBehind.h"

namespace meridox {

namespace {

// Only a regular file counts as known, but the other fields are filled in for a directory or
// device too. The time is folded into one number: 2 s and 5 ns become 2000000005.
void stampOf(const struct stat& st, FileStamp& stamp) {
    stamp.known = S_ISREG(st.st_mode);
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The paths of the temporary files, kept where a signal handler can read
// them: a path counts only while `set`, so a handler never sees half of one.
struct TemporaryPath {
    std::array<char, 4096> path{};  // host path, NUL-ended
    volatile sig_atomic_t set = 0;  // path is complete and the file may exist
};
// Indexed by the TemporaryFile value, so a further value there needs a larger array here.
std::array<TemporaryPath, 2> temporaryPaths{};
CrashSaver crashSaver = nullptr;
// Set once and not cleared again: a second fatal signal while the saver runs must not start it
// anew.
volatile sig_atomic_t crashSaving = 0;

// A code page 437 name as the host's UTF-8 name, into out (no allocation);
// false when it does not fit.
bool appendHostName(std::string_view name, char* out, size_t size, size_t& used) {
    // Each character is encoded as UTF-8 by hand. For example, byte 0x84 is U+00E4, below 0x800,
    // and gives 0xC3 0xA4. Three bytes are enough because code page 437 has no character above
    // U+FFFF.
    for (char ch : name) {
        const char32_t c = cp437ToUnicode[uint8_t(ch)];
        char bytes[4];
        size_t n = 0;
        if (uint8_t(ch) < 0x80) bytes[n++] = ch;
        else if (c < 0x800) {
            bytes[n++] = char(0xC0 | (c >> 6));
            bytes[n++] = char(0x80 | (c & 0x3F));
        } else {
            bytes[n++] = char(0xE0 | (c >> 12));
            bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (c & 0x3F));
        }
        // The extra 1 keeps room for the closing NUL. The count in used carries over between
        // calls, so directory, name and suffix can be appended in turn; after false the text is
        // left without its NUL.
        if (used + n + 1 > size) return false;
        for (size_t k = 0; k < n; ++k) out[used++] = bytes[k];
    }
    out[used] = '\0';
    return true;
}

void writeAll(int fd, const char* text, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, text, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        count -= size_t(n);
    }
}

size_t lengthOf(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// The caller's error argument is worked out from errno before this body runs, so the close cannot
// disturb it.
int closeKeepingError(int fd, int error) {
    ::close(fd);
    return error;
}

}  // namespace

// Only ENOENT counts as a missing file; other failures are returned as errors, with the stamp left
// empty.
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
    // The size and time must count what waits to be written.
    if (const int rc = flushWriteBehind(handle); rc != DosOk) return rc;
    struct stat st;
    if (fstat(handle, &st) != 0) return dosErrorOf(errno, FileCall::Other);
    stampOf(st, stamp);
    return DosOk;
}

// Two stamps of missing files compare equal, since both hold the defaults.
bool sameFile(const FileStamp& a, const FileStamp& b) {
    return a.known == b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

namespace {

// The security label a policy gives every file: the new file gets one of
// its own, and it is copied over where the host lets it be.
constexpr char SecurityLabel[] = "security.selinux";

}  // namespace

// Takes a list of names that each end in NUL, as listxattr delivers it. With "security.selinux"
// and "user.note", the first is skipped with its 17 bytes and the second answers true. The two min
// calls keep a last name without a NUL inside the view.
bool attributesNeedTheFile(std::string_view names) {
    while (!names.empty()) {
        const size_t end = std::min(names.find('\0'), names.size());
        if (end > 0 && names.substr(0, end) != std::string_view(SecurityLabel)) return true;
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    return false;
}

bool dosMustRewriteInPlace(std::string_view name) {
    const std::string path = hostNameOf(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_nlink > 1) return true;
    // Any attribute (ACLs are attributes too) a new file would not have.
    const ssize_t needed = listxattr(path.c_str(), nullptr, 0);
    // Zero means no attributes; a negative answer, as from a file system without them, is treated
    // the same way.
    if (needed <= 0) return false;
    std::string names(size_t(needed), '\0');
    const ssize_t length = listxattr(path.c_str(), names.data(), names.size());
    // A list that grew meanwhile: keep the file.
    if (length < 0) return errno == ERANGE;
    return attributesNeedTheFile(std::string_view(names.data(), size_t(length)));
}

int dosTakeOwnerOf(FileHandle handle, std::string_view original) {
    const std::string path = hostNameOf(original);
    std::array<char, 256> label{};
    // Copying the label is a best effort: one that is missing, longer than 256 bytes or refused
    // does not change the result.
    const ssize_t labelLength = getxattr(path.c_str(), SecurityLabel, label.data(), label.size());
    if (labelLength > 0) fsetxattr(handle, SecurityLabel, label.data(), size_t(labelLength), 0);
    struct stat old, now;
    if (stat(path.c_str(), &old) != 0 || fstat(handle, &now) != 0) return dosErrorOf(errno, FileCall::Other);
    if (old.st_uid == now.st_uid && old.st_gid == now.st_gid) return DosOk;
    // Every refusal gives the same code, the one that tells the caller to rewrite the original in
    // place.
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
    // O_EXCL makes sure the target was created by this call, so the unlink at the end cannot
    // remove a file that was there before.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) return closeKeepingError(in, dosErrorOf(errno, FileCall::Name, target));
    int result = DosOk;
    // One buffer serves every call, so copies must run one after another.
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
            // A fault set for testing goes through errno and takes the same path as a real failed
            // write.
            const int fault = injectedWriteFault();
            if (fault) errno = fault;
            const ssize_t n = fault ? -1 : ::write(out, buffer.data() + done, size_t(got - done));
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
    // EINVAL means the target cannot be synced at all, which does not count as a failure. The
    // first error found is the one returned.
    if (result == DosOk && fsync(out) != 0 && errno != EINVAL) result = dosErrorOf(errno, FileCall::Write);
    if (::close(out) != 0 && result == DosOk && errno != EINTR) result = dosErrorOf(errno, FileCall::Write);
    ::close(in);
    if (result != DosOk) ::unlink(target.c_str());
    return result;
}

// The empty file stays on disk after the close, which keeps its name taken until the save opens
// it.
std::string dosPrivateTemporaryFile() {
    char path[4096];
    const int fd = crashCreateTemporary(path, sizeof path);
    if (fd < 0) return {};
    ::close(fd);
    return editorNameOf(path);
}

int dosCreateDirectories(std::string_view path) {
    const std::string host = hostNameOf(path);
    // Each prefix that ends before a slash or at the end is made in turn: "/a/b" tries "/a", then
    // "/a/b". Starting at 1 skips the root, and directories that exist pass as EEXIST.
    for (size_t at = 1; at <= host.size(); ++at) {
        if (at < host.size() && host[at] != '/') continue;
        const std::string part = host.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return dosErrorOf(errno, FileCall::Name, part);
    }
    return DosOk;
}

int dosTruncate(FileHandle handle, int64_t size) {
    if (handle < 0) return DosInvalidHandle;
    // What waits is written before the cut. Should that fail, the cut goes
    // ahead all the same (taking back a failed append relies on it), this
    // call reports the failure, and later calls start afresh.
    const int flushed = flushWriteBehind(handle);
    if (flushed != DosOk) startWriteBehind(handle);
    while (ftruncate(handle, off_t(size)) != 0) {
        if (errno == EINTR) continue;
        return dosErrorOf(errno, FileCall::Write);
    }
    // A failed cut has already returned its own error, which takes precedence over that of the
    // flush.
    return flushed;
}

void rememberTemporary(TemporaryFile which, std::string_view name) {
    TemporaryPath& slot = temporaryPaths[size_t(which)];
    // The flag goes down before the path changes and up after it is complete. The fences stop the
    // compiler from moving the copy across either store, which is enough for a handler
    // interrupting this same thread. A path of 4096 bytes or more leaves the slot unset, so that
    // file is not removed on a signal.
    slot.set = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::string path = hostNameOf(name);
    if (path.size() >= slot.path.size()) return;
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.set = 1;
}

void forgetTemporary(TemporaryFile which) { temporaryPaths[size_t(which)].set = 0; }

void removeTemporaryInSignal() {
    for (TemporaryPath& slot : temporaryPaths)
        if (slot.set) ::unlink(slot.path.data());
}

void prepareFileServices() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    // With the signal ignored, such a write fails with EFBIG, which dosCopyFile reports like a
    // full disk.
    sa.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &sa, nullptr);
}

void setCrashSaver(CrashSaver saver) { crashSaver = saver; }

void runCrashSaverInSignal() {
    removeTemporaryInSignal();
    if (crashSaving || !crashSaver) return;
    crashSaving = 1;
    crashSaver();
}

int crashCreate(std::string_view directory, std::string_view name, std::string_view suffix) {
    char path[4096];
    size_t used = 0;
    if (!appendHostName(directory, path, sizeof path, used) || !appendHostName(name, path, sizeof path, used) ||
        !appendHostName(suffix, path, sizeof path, used))
        return -1;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The mode 0600 applies only
    // when the file is new.
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int crashCreateTemporary(char* path, size_t size) {
    const char* folder = getenv("TMPDIR");
    // A relative TMPDIR is not used, as it would depend on the current directory.
    if (!folder || folder[0] != '/') folder = "/tmp";
    const char* stem = "/meridox-XXXXXX.SAV";
    const size_t folderLength = lengthOf(folder);
    if (folderLength + lengthOf(stem) + 1 > size) return -1;
    size_t used = 0;
    for (size_t k = 0; k < folderLength; ++k) path[used++] = folder[k];
    for (const char* p = stem; *p; ++p) path[used++] = *p;
    path[used] = '\0';
    // mkstemps is not on the list of safe calls: the name is made here.
    unsigned value = unsigned(getpid()) * 2654435761u;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The six X characters start 9 bytes into the stem, after "/meridox-".
        char* x = path + folderLength + 9;
        for (int k = 0; k < 6; ++k) {
            x[k] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
            // The sequence runs on across attempts, so a name already taken leads to a different
            // one. Unsigned overflow wraps by definition.
            value = value * 1103515245u + 12345u;
        }
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Only a taken name is worth another try; success and other errors end the search here.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool crashWrite(int fd, const void* bytes, size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= size_t(n);
    }
    return true;
}

// The sync comes first, and the close runs whatever its outcome, so the descriptor is released
// even when the answer is false.
bool crashClose(int fd) {
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && synced;
}

// Prints nothing when the joined path does not fit the buffer.
void reportSaveLocation(std::string_view directory, std::string_view name, std::string_view suffix) {
    char path[4096];
    size_t used = 0;
    if (appendHostName(directory, path, sizeof path, used) && appendHostName(name, path, sizeof path, used) &&
        appendHostName(suffix, path, sizeof path, used))
        reportSaveLocationHostPath(path);
}

void reportSaveLocationHostPath(const char* path) {
    const char* head = "MERIDOX: Text gesichert in ";
    writeAll(STDERR_FILENO, head, lengthOf(head));
    writeAll(STDERR_FILENO, path, lengthOf(path));
    writeAll(STDERR_FILENO, "\n", 1);
}

}  // namespace meridox
