// Environment, program path, home directory and the home files.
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

uint8_t foldAscii(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(uint8_t(a[i])) != foldAscii(uint8_t(b[i]))) return false;
    return true;
}

// The spelling on disk of a name in a directory (host bytes), or "". Any
// kind of entry counts: a directory or a pipe of that name is for the
// caller to refuse, not to be passed over.
std::string existingSpelling(const std::string& dir, const std::string& hostName) {
    struct stat st;
    if (lstat((dir + hostName).c_str(), &st) == 0) return hostName;
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        if (sameName(e->d_name, hostName)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool makeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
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

namespace {

// The existing file of that name (host bytes), or "".
std::string existingHomeFile(std::string_view name, bool alsoDataFolders) {
    const std::string hostName = hostNameOf(name);
    const std::string home = homeDirectoryHost();
    std::string found = existingSpelling(home, hostName);
    if (!found.empty()) return home + found;
    if (!alsoDataFolders) return {};
    const std::string programDir = programDirectoryHost();
    std::string prefix = programDir.substr(0, programDir.size() - 1);
    const size_t slash = prefix.find_last_of('/');
    prefix = slash == std::string::npos ? std::string(".") : prefix.substr(0, slash);
    for (const std::string& dir : {programDir, prefix + "/share/meridox/"}) {
        found = existingSpelling(dir, hostName);
        if (!found.empty()) return dir + found;
    }
    return {};
}

}  // namespace

std::string findHomeFile(std::string_view name, bool alsoDataFolders) {
    const std::string found = existingHomeFile(name, alsoDataFolders);
    return found.empty() ? homeDirectoryPath() + std::string(name) : editorNameOf(found);
}

bool homeFileExists(std::string_view name, bool alsoDataFolders) { return !existingHomeFile(name, alsoDataFolders).empty(); }

std::string homeFileForWriting(std::string_view name) {
    bool configFolder = false;
    const std::string home = homeDirectoryHost(&configFolder);
    if (configFolder) makeDirectories(home.substr(0, home.size() - 1));
    const std::string found = existingSpelling(home, hostNameOf(name));
    if (!found.empty()) return editorNameOf(home + found);
    return editorNameOf(home) + std::string(name);
}

}  // namespace meridox
