// What every DOS service speaks: the result codes (0 = success) and the
// file handles. The services themselves are in dosFiles.h and dosFind.h.
#pragma once

namespace meridox {

enum DosError : int {
    DosOk = 0,
    DosInvalidFunction = 1,
    DosFileNotFound = 2,
    DosPathNotFound = 3,
    DosTooManyOpenFiles = 4,
    DosAccessDenied = 5,
    DosInvalidHandle = 6,
    DosInsufficientMemory = 8,
    DosInvalidDrive = 15,
    DosNoMoreFiles = 18,
    DosWriteProtected = 19,
    DosNotReady = 21,
    DosSeekError = 25,
    DosWriteFault = 29,
    DosReadFault = 30,
    DosGeneralFailure = 31,
    DosFileExists = 80,
    DosDiskReadError = 100,  // "Lesefehler Diskette/Platte"
    DosCriticalError = 152,  // any code above 100: "Einheit nicht bereit"
};

using FileHandle = int;
constexpr FileHandle NoFile = -1;

enum class OpenMode { Read, Write, ReadWrite };
enum class SeekFrom { Start, Current, End };

}  // namespace meridox
