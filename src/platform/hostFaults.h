// Faults the host layer can be told to produce, so that tests can show what
// the editor does when the disk fails: the n-th write or read from now on
// fails with the given host error, and so does every later one (a full or
// broken disk stays so) until the faults are reset.
#pragma once

namespace meridox {

struct HostFaults {
    int writesUntilFailure = 0;  // 0: none; 1: the next write fails
    int writeError = 0;          // its errno (ENOSPC: the disk is full, EIO, EFBIG ...)
    int readsUntilFailure = 0;   // the same for reads
    int readError = 0;
};
extern HostFaults hostFaults;

void resetHostFaults();
// The errno a write (read) must fail with now, or 0.
int injectedWriteFault();
int injectedReadFault();

}  // namespace meridox
