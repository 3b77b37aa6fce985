// Find first / find next over the host directory, with DOS mask matching.
#include "platform/dosFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "platform/dos.h"
#include "platform/dosErrors.h"
#include "platform/hostNames.h"

namespace meridox {

// Lists a directory as a snapshot: dosFindFirst reads all of it, keeps the entries that fit mask
// and attributes, sorts them and hands out the first through dosFindNext. The snapshot lives in
// fileServices, and FindData carries only its address, which is looked up in that list before use.
// A search is freed when it runs out, on dosFindClose, when its FindData starts another one, or by
// resetFileServices. Changes made to the directory meanwhile do not show in a running search.
struct DirectorySearch {
    struct Entry {
        std::string name;  // code page 437
        uint8_t attribute;
        uint16_t time, date;
        int64_t size;
        int64_t modified;
        FileTime modifiedLocal;
    };
    std::vector<Entry> entries;
    size_t next = 0;
};

// The unique_ptr elements keep each search at a fixed address while the list grows, which the
// pointers in FindData rely on.
FileServiceState fileServices;

void resetFileServices() { fileServices.searches.clear(); }

namespace {

// Case folding for masks: ASCII and the letters code page 437 has in both
// cases.
uint8_t foldCase(uint8_t c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
    switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x91: return 0x92;  // æ
    case 0x87: return 0x80;  // ç
    case 0xA4: return 0xA5;  // ñ
    default: return c;
    }
}

// One part of a mask against one part of a name: "*" any run, "?" one
// character, and trailing "?" may also match nothing (as DOS does).
bool partMatches(std::string_view mask, std::string_view name) {
    // On a mismatch the scan returns to the last "*" and lets it take one more character. "A*C"
    // against "ABCBC" first meets the C at index 2, fails on the B after it, and succeeds once the
    // star covers "BCB". Only the last star has to be remembered.
    size_t m = 0, n = 0;
    size_t starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == '?' || foldCase(uint8_t(mask[m])) == foldCase(uint8_t(name[n])))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
    return m == mask.size();
}

// "a.tar.gz" gives "a.tar" and "gz", and ".profile" an empty base and "profile". hasDot tells
// "NAME." from "NAME", as both have an empty extension.
void splitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext, bool& hasDot) {
    const size_t dot = s.rfind('.');
    hasDot = dot != std::string_view::npos;
    base = hasDot ? s.substr(0, dot) : s;
    ext = hasDot ? s.substr(dot + 1) : std::string_view{};
}

// Compares addresses only and never reads through data.search, so a search already ended by
// resetFileServices is simply not found.
DirectorySearch* searchOf(const FindData& data) {
    for (auto& s : fileServices.searches)
        if (s.get() == data.search) return s.get();
    return nullptr;
}

void endSearch(FindData& data) {
    auto& list = fileServices.searches;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == data.search; }),
               list.end());
    data.search = nullptr;
}

bool wanted(uint8_t attribute, uint8_t searchAttributes) {
    // Normal, read-only and archive entries always come; hidden, system and
    // directory entries only when asked for.
    const uint8_t special = attribute & (AttrHidden | AttrSystem | AttrDirectory);
    // A hidden directory has 0x12; searched with 0x10, the bit 0x02 remains and it is left out.
    // Every special bit must have been asked for.
    return (special & ~searchAttributes) == 0;
}

FileTime localTimeOf(time_t t) {
    struct tm tm {};
    FileTime out;
    if (!localtime_r(&t, &tm)) return out;
    // Widened before adding, because tm_year plus 1900 may overflow an int for extreme time
    // stamps.
    out.year = int64_t(tm.tm_year) + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return out;
}

}  // namespace

void packDosDateTime(long long unixSeconds, uint16_t& date, uint16_t& time) {
    const time_t t = time_t(unixSeconds);
    struct tm tm {};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        date = (1 << 5) | 1;  // 1 Jan 1980
        time = 0;
        return;
    }
    // The year field has seven bits counted from 1980, so 2107 (tm_year 207) is the last year;
    // later times become its last moment, 23:59:58.
    if (tm.tm_year > 207) {
        date = uint16_t((127 << 9) | (12 << 5) | 31);
        time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    // 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 22639.
    date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Seconds are stored in steps of two: 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 28079. A leap
    // second of 60 is held at 59, so the field stays within 29.
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
}

bool dosMaskMatches(std::string_view mask, std::string_view name) {
    if (mask == "*.*") return true;
    std::string_view mb, me, nb, ne;
    bool maskDot, nameDot;
    splitAtLastDot(mask, mb, me, maskDot);
    splitAtLastDot(name, nb, ne, nameDot);
    // Without a dot in the mask, "*" finds "README" but not "a.txt".
    if (!maskDot) return !nameDot && partMatches(mb, nb);
    return partMatches(mb, nb) && partMatches(me, ne);
}

int dosFindFirst(std::string_view mask, uint8_t attributes, FindData& data) {
    if (data.search) endSearch(data);
    const size_t slash = mask.rfind('/');
    data.directory = slash == std::string_view::npos ? std::string() : std::string(mask.substr(0, slash + 1));
    data.mask = std::string(slash == std::string_view::npos ? mask : mask.substr(slash + 1));
    data.searchAttributes = attributes;

    const std::string hostDir = data.directory.empty() ? std::string(".") : hostNameOf(data.directory);
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) {
        const int err = errno;
        return err == ENOENT || err == ENOTDIR ? DosPathNotFound : dosErrorOf(err, FileCall::Other);
    }
    auto search = std::make_unique<DirectorySearch>();
    const int dfd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        const std::string hostName = e->d_name;
        const std::string name = editorNameOf(hostName);
        if (!dosMaskMatches(data.mask, name)) continue;
        struct stat st;
        // Links are followed first, so an entry shows its target's type, size and time. A dangling
        // link is then described as itself, and a name that vanished since readdir fails both
        // calls and is skipped.
        if (fstatat(dfd, hostName.c_str(), &st, 0) != 0 &&
            fstatat(dfd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        uint8_t attr = 0;
        const bool dotEntry = hostName == "." || hostName == "..";
        if (S_ISDIR(st.st_mode)) attr |= AttrDirectory;
        else if (!S_ISREG(st.st_mode)) attr |= AttrSystem;  // devices, pipes, sockets
        if (hostName[0] == '.' && !dotEntry) attr |= AttrHidden;
        // Asks whether writing is really permitted instead of reading the mode bits, so a
        // read-only file system counts too.
        if (faccessat(dfd, hostName.c_str(), W_OK, 0) != 0) attr |= AttrReadOnly;
        if (!wanted(attr, attributes)) continue;
        DirectorySearch::Entry entry{name,
                                     attr,
                                     0,
                                     0,
                                     S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0,
                                     int64_t(st.st_mtime),
                                     localTimeOf(st.st_mtime)};
        packDosDateTime(st.st_mtime, entry.date, entry.time);
        search->entries.push_back(std::move(entry));
    }
    closedir(dir);
    // readdir promises no order. The comparison goes by byte, so "Z" comes before "a".
    std::sort(search->entries.begin(), search->entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // The address is taken before the move, which empties the local pointer but leaves the object
    // where it is.
    data.search = search.get();
    fileServices.searches.push_back(std::move(search));
    return dosFindNext(data);
}

int dosFindNext(FindData& data) {
    DirectorySearch* search = searchOf(data);
    // Handing out the last entry does not end the search; the call after it does. With two
    // entries, the second dosFindNext frees the list and answers DosNoMoreFiles. A caller that
    // stops earlier needs dosFindClose.
    if (!search || search->next >= search->entries.size()) {
        if (search) endSearch(data);
        data.search = nullptr;
        return DosNoMoreFiles;
    }
    const auto& e = search->entries[search->next++];
    data.name = e.name;
    data.attribute = e.attribute;
    data.time = e.time;
    data.date = e.date;
    data.size = e.size;
    data.modified = e.modified;
    data.modifiedLocal = e.modifiedLocal;
    return DosOk;
}

void dosFindClose(FindData& data) {
    // Closing twice does no harm, as endSearch clears the pointer.
    if (data.search) endSearch(data);
}

}  // namespace meridox
