#include "platform/dosErrors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos.h"

namespace meridox {

namespace {

bool directoryOfExists(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;  // the current directory
    const std::string dir = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The DOS codes 19-31 are critical errors that reach a program only above
// 100, and the catalogue holds unrelated texts under those numbers; host
// faults of that kind therefore answer DosCriticalError.
int dosErrorOf(int hostError, FileCall call, const std::string& hostPath) {
    switch (hostError) {
    case 0: return DosOk;
    case ENOENT:
        if (call == FileCall::Name && !directoryOfExists(hostPath)) return DosPathNotFound;
        return call == FileCall::Name ? DosFileNotFound : DosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EXDEV:
    case ENOTEMPTY:
    case EBUSY: return DosAccessDenied;
    case EEXIST: return DosFileExists;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    case EBADF: return DosInvalidHandle;
    case ENOMEM: return DosInsufficientMemory;
    case EIO: return call == FileCall::Read ? DosDiskReadError : DosCriticalError;
    default: return DosCriticalError;
    }
}

}  // namespace meridox
