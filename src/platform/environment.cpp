// Environment, program path and home directory.
#include "platform/environment.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/homeFiles.h"
#include "platform/host.h"
#include "platform/hostNames.h"

namespace meridox {

namespace {

std::string hostEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

std::string programFileHost() {
    std::string buffer(PATH_MAX + 1, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    buffer.resize(size_t(n));
    return buffer;
}

// $HOME, else the password database's home of the user.
std::string userHome() {
    const std::string home = hostEnv("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

// Where the program started: a relative MERIDOX_HOME means a folder from
// there, wherever the editor changed to since.
const std::string startDirectory = [] {
    std::string buffer(PATH_MAX + 1, '\0');
    return getcwd(buffer.data(), buffer.size()) ? withSlash(buffer.c_str()) : std::string("/");
}();

}  // namespace

std::string getEnvironment(std::string_view name) {
    const std::string key(name);
    if (key.empty()) return {};
    const char* v = std::getenv(hostNameOf(key).c_str());
    return v ? editorNameOf(v) : std::string();
}

std::string programPath() { return editorNameOf(programFileHost()); }

std::string programDirectoryHost() {
    const std::string exe = programFileHost();
    const size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string homeDirectoryHost(bool* isConfigFolder) {
    if (isConfigFolder) *isConfigFolder = false;
    std::string explicitHome = hostEnv("MERIDOX_HOME");
    if (!explicitHome.empty()) {
        if (explicitHome[0] != '/') explicitHome = startDirectory + explicitHome;
        return withSlash(explicitHome);
    }
    // Never the program's own folder, even where it may be written: an
    // installed program must leave its prefix as the package put it.
    if (isConfigFolder) *isConfigFolder = true;
    const std::string xdg = hostEnv("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return withSlash(xdg) + "meridox/";
    return withSlash(userHome()) + ".config/meridox/";
}

std::string homeDirectoryPath() { return editorNameOf(homeDirectoryHost()); }

std::string commandInterpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const std::string v = hostEnv(name);
        if (!v.empty()) return v;
    }
    return "/bin/sh";
}

DosVersion dosVersion() { return {6, 22}; }

}  // namespace meridox
