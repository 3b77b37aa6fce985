/*
 * Turns an editor file name into host bytes, searches directories for it and converts the hit back
 * to an editor name. Finding a file and testing for it share one search, home directory first, so
 * both agree on what exists. The path for writing comes from the home directory alone.
 */
#include "platform/homeFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "platform/environment.h"
#include "platform/hostNames.h"

namespace meridox {

namespace {

// Folds a to z only; bytes from 80h up must match exactly, so accented letters stay
// case-sensitive.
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
    // The exact spelling wins without a scan. lstat does not follow links, so a dangling link
    // counts as present too. dir must end in a slash, as the name is appended directly.
    if (lstat((dir + hostName).c_str(), &st) == 0) return hostName;
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        // When several entries differ only in case, the first that readdir delivers wins.
        if (sameName(e->d_name, hostName)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool makeDirectories(const std::string& path) {
    // Starts at 1 so that a leading slash gives no empty part: "/a/b" makes "/a", then "/a/b".
    // Parts already there are accepted through EEXIST.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The existing file of that name (host bytes), or "".
std::string existingHomeFile(std::string_view name, bool alsoDataFolders) {
    const std::string hostName = hostNameOf(name);
    const std::string home = homeDirectoryHost();
    std::string found = existingSpelling(home, hostName);
    if (!found.empty()) return home + found;
    if (!alsoDataFolders) return {};
    const std::string programDir = programDirectoryHost();
    // Without its final slash the path can lose its last component: "/usr/bin/" gives "/usr",
    // hence "/usr/share/meridox/".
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

bool homeFileExists(std::string_view name, bool alsoDataFolders) {
    return !existingHomeFile(name, alsoDataFolders).empty();
}

std::string homeFileForWriting(std::string_view name) {
    bool configFolder = false;
    const std::string home = homeDirectoryHost(&configFolder);
    // The result is ignored: the caller gets a path even when the folder could not be made.
    if (configFolder) makeDirectories(home.substr(0, home.size() - 1));
    const std::string found = existingSpelling(home, hostNameOf(name));
    if (!found.empty()) return editorNameOf(home + found);
    return editorNameOf(home) + std::string(name);
}

}  // namespace meridox
