// Permission checks that hold for root too, for the tests of files that
// may not be written.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

// Permission bits count for this thread even when it runs as root: the
// capabilities that override them are dropped for the scope.
struct PermissionsEnforced {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
    // alsoDropped: further capabilities the scope goes without (CAP_CHOWN:
    // a file cannot be given to another user).
    explicit PermissionsEnforced(uint32_t alsoDropped = 0) {
        if (syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | alsoDropped);
        changed = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionsEnforced() {
        if (changed) syscall(SYS_capset, &header, saved);
    }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;
};
