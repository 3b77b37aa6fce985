/*
 * Takes file names apart and turns them into full paths by working on their text. A typed name is
 * trimmed, put behind the home folder or the current directory unless it starts at the root, and
 * then has its segments resolved. No step here asks whether the file exists, so a symbolic link
 * before ".." is not followed.
 */
#include "search/fileNames.h"

#include <vector>

#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/environment.h"
#include "search/strings.h"

namespace meridox {

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool endsPathPart(char ch) { return ch == '\0' || ch == '/'; }

std::string_view fileNamePart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An empty directory stays empty because a "/" alone would turn a relative name into one at the
// root.
std::string withBackslash(std::string_view directory) {
    std::string result(directory);
    if (!result.empty() && result.back() != '/') result.push_back('/');
    return result;
}

ExtensionPosition findExtension(std::string_view name) {
    ExtensionPosition result;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return result;
    // The position is set even when no extension is found: "a.b/c" gives position 2 with found
    // false, as that dot belongs to the directory.
    result.position = int(dot) + 1;
    const size_t slash = name.rfind('/');
    const size_t partStart = slash == std::string_view::npos ? 0 : slash + 1;
    if (slash != std::string_view::npos && slash > dot) return result;
    // A name part that starts with dots up to this one is hidden, not extended.
    const std::string_view before = name.substr(partStart, dot - partStart);
    result.found = before.find_first_not_of('.') != std::string_view::npos;
    return result;
}

void addDefaultExtension(std::string_view extension, std::string& name) {
    if (extension.empty() || findExtension(name).found) return;
    const std::string_view part = fileNamePart(name);
    if (part.empty() || part == "." || part == ".." || part == "~") return;
    name += '.';
    name += extension;
}

namespace {

// Resolves "." and ".." by the text alone; an absolute path never climbs
// above the root, a relative one keeps the ".." it cannot resolve.
std::string resolveSegments(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> kept;
    bool endsAsDirectory = path.empty() || path.back() == '/';
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(at, end - at);
        at = end + 1;
        if (segment.empty()) continue;
        endsAsDirectory = segment == "." || segment == "..";
        if (segment == ".") continue;
        if (segment == "..") {
            // "a/../b" becomes "b" and "/../a" becomes "/a", while "../../x" keeps both steps
            // because a kept ".." cannot be cancelled by the next one.
            if (!kept.empty() && kept.back() != "..") kept.pop_back();
            else if (!absolute) kept.push_back(segment);
            continue;
        }
        kept.push_back(segment);
    }
    // The empty segment behind a closing "/" is skipped above, so "docs/" would otherwise count as
    // a plain file name.
    if (!path.empty() && path.back() == '/') endsAsDirectory = true;
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result += '/';
        result += kept[i];
    }
    // Without kept segments the root already ends in "/", and a second one would make "/a/.." into
    // "//". A relative "a/.." ends up empty and becomes "./" below.
    if (endsAsDirectory && !kept.empty()) result += '/';
    if (result.empty() && !absolute) result = "./";
    return result;
}

}  // namespace

std::string fullPath(std::string_view name) {
    std::string path;
    if (!name.empty() && name.front() == '/') {
        path = name;
    } else {
        std::string base;
        std::string_view rest = name;
        const std::string home = getEnvironment("HOME");
        // "~" alone leaves an empty rest, "~/x" leaves "x". A name like "~x", or an empty HOME, is
        // treated as an ordinary relative name.
        if ((name == "~" || name.starts_with("~/")) && !home.empty()) {
            base = home;
            rest = name.substr(name.size() > 1 ? 2 : 1);
        }
        // Without a current directory the name stays relative, so the file
        // service resolves it as the host would, or reports the error.
        if (base.empty() || base.front() != '/') {
            // A HOME that is itself relative also lands here and is put behind the current
            // directory.
            std::string current;
            if (dosGetCurrentDirectory(current) == DosOk && !current.empty()) base = withBackslash(current) + base;
        }
        path = withBackslash(base);
        path += rest;
    }
    return resolveSegments(path);
}

// Trimming comes first so that a blank before "~" or "/" does not make the name look relative.
std::string normaliseFileName(std::string_view name) {
    std::string trimmed(name);
    trimLeadingBlanks(trimmed);
    trimTrailingBlanks(trimmed);
    return fullPath(trimmed);
}

}  // namespace meridox
