/*
 * Starts a host program with chosen standard streams and environment, and collects its exit code.
 * spawnProcess does not wait for the program to end: after a successful start the caller holds the
 * pid and has to reap it, through waitForProcess or its own waitpid. interpreterArguments only
 * builds an argument list for such a request.
 */
#include "platform/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/environment.h"
#include "platform/hostNames.h"

extern char** environ;

namespace meridox {

namespace {

// "NAME=value" in host bytes.
std::vector<std::string> addedVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> out;
    // A name holding = is dropped: A=B with value c would reach the child as variable A with value
    // B=c.
    for (const auto& [name, value] : variables)
        if (!name.empty() && name.find('=') == std::string::npos) out.push_back(name + "=" + value);
    return out;
}

// The editor's environment without the variables set anew, then those.
std::vector<char*> environmentWith(const std::vector<std::string>& added) {
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& a) {
            // The = is part of the comparison, so PATH= does not replace PATHEXT=. An entry
            // without = compares as empty and is kept.
            return entry.substr(0, entry.find('=') + 1) == std::string_view(a).substr(0, a.find('=') + 1);
        });
        if (!replaced) envp.push_back(*e);
    }
    for (const std::string& a : added) envp.push_back(const_cast<char*>(a.c_str()));
    envp.push_back(nullptr);
    return envp;
}

}  // namespace

int spawnProcess(const SpawnRequest& request, pid_t& pid) {
    pid = -1;
    if (request.arguments.empty()) return ENOENT;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    const int targets[3] = {0, 1, 2};
    const int sources[3] = {request.inputFd, request.outputFd, request.errorFd};
    // The copies stay open in the child even where the source is close-on-exec.
    for (int k = 0; k < 3; ++k)
        if (sources[k] >= 0 && sources[k] != targets[k])
            posix_spawn_file_actions_adddup2(&actions, sources[k], targets[k]);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals stay ignored across exec, so without this a printer command would inherit
    // the SIGPIPE setting made by openTarget.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // envp points into these strings, so they must live until the spawn call returns.
    const std::vector<std::string> added = addedVariables(request.environment);
    std::vector<char*> envp = environmentWith(added);
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) pid = -1;
    return rc;
}

int waitForProcess(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Signal 9 gives 137, as shells report it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::vector<std::string> interpreterArguments(std::string_view command) {
    std::vector<std::string> args{commandInterpreter()};
    if (!command.empty()) {
        args.emplace_back("-c");
        // Typed text, converted as names are (file names in it open the
        // files the editor would open).
        args.push_back(hostNameOf(command));
    }
    return args;
}

}  // namespace meridox
