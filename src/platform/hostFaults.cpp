/*
 * Counts calls down to an injected disk error; reads and writes have separate counters in one
 * shared state.
 */
#include "platform/hostFaults.h"

namespace meridox {

HostFaults hostFaults;

void resetHostFaults() { hostFaults = HostFaults{}; }

namespace {

// With countdown 3, two calls return 0 and the third returns error.
int due(int& countdown, int error) {
    if (countdown <= 0) return 0;
    if (countdown > 1) {
        --countdown;
        return 0;
    }
    return error;  // stays at 1: every later call fails too
}

}  // namespace

int injectedWriteFault() { return due(hostFaults.writesUntilFailure, hostFaults.writeError); }
int injectedReadFault() { return due(hostFaults.readsUntilFailure, hostFaults.readError); }

}  // namespace meridox
