#include "config/configFile.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/environment.h"
#include "platform/homeFiles.h"
#include "screen/prompts.h"
#include "search/strings.h"

namespace meridox {

ConfigFileState configFile;

void resetConfigFile() { configFile = ConfigFileState{}; }

namespace {

// Header: a length word, the title line, the maker's block of a 60- and a
// 23-character line (plain ASCII, so that a listing on any terminal reads
// well), and CR LF ^Z so that listing the file stops there.
constexpr std::string_view HeaderStart = "\x20\x00\r\n"_cp;
constexpr std::string_view HeaderTitle = "MERIDOX-Konfigurationsdatei, bitte nicht bearbeiten!\r\n"_cp;
constexpr std::string_view MakerLine1 = "Einstellungen des Editors MERIDOX: Fenster, Drucker, Farben"_cp;
constexpr std::string_view MakerLine2 = "Hergestellt von MERIDOX"_cp;
constexpr std::string_view HeaderEnd = "\r\n\x1A"_cp;
constexpr size_t MakerLine1Width = 60, MakerLine2Width = 23;
constexpr size_t TitleAt = HeaderStart.size();
constexpr size_t MakerAt = TitleAt + HeaderTitle.size();
constexpr size_t HeaderEndAt = MakerAt + MakerLine1Width + 2 + MakerLine2Width;
static_assert(HeaderStart.size() == 4 && HeaderTitle.size() == 54);
static_assert(MakerLine1.size() <= MakerLine1Width && MakerLine2.size() <= MakerLine2Width);
static_assert(HeaderEndAt + HeaderEnd.size() == ConfigHeaderSize);

// File offsets of the settings.
enum : size_t {
    AtUndoBufferSize = 146,
    AtDefaultExtension = 148,
    AtTabWidth = 152,
    AtReadTabsAsSpaces = 154,
    AtWriteSpacesAsTabs,
    AtPrinterPort,
    AtPrintToFile,
    AtPrintFormatting,
    AtReadWordStarFormat,
    AtShowKeysInMenus,
    AtZoomNewWindows,
    AtInsertMode,
    AtAutoIndent,
    AtWordWrap,
    AtJustify,
    AtShowPageBreaks,
    AtShowFonts,
    AtFixedTabs,
    AtShowTabLine,
    AtPermanentLeftMargin = 170,
    AtRightMargin = 172,
    AtTopBlankLines = 174,
    AtBottomBlankLines = 176,
    AtPageLength = 178,
    AtCompressSpaces = 180,
    AtDisplayBlockTag = 181,
    AtMonoColours = 183,
    AtColourColours = 199,
    AtNoSnowCheck = 215,
    AtBlockCursor = 216,
    AtLines43 = 217,
};
static_assert(AtShowTabLine == 169 && AtLines43 + 1 == ConfigFileSize);

constexpr size_t MaxExtensionLength = 3;
constexpr int MaxMargin = 999;
constexpr int MaxPageLength = 384;
constexpr int MaxTabWidth = 100;
constexpr int MaxUndoBufferSize = 32767;

void putHeader(ConfigImage& image) {
    std::fill(image.begin(), image.begin() + ConfigHeaderSize, uint8_t(' '));
    auto put = [&](size_t at, std::string_view text) { std::copy(text.begin(), text.end(), image.begin() + at); };
    put(0, HeaderStart);
    put(TitleAt, HeaderTitle);
    put(MakerAt, MakerLine1);
    put(MakerAt + MakerLine1Width, "\r\n");
    put(MakerAt + MakerLine1Width + 2, MakerLine2);
    put(HeaderEndAt, HeaderEnd);
}

bool headerMatches(std::span<const uint8_t> image) {
    auto same = [&](size_t at, std::string_view text) {
        return std::equal(text.begin(), text.end(), image.begin() + ptrdiff_t(at),
                          [](char c, uint8_t b) { return uint8_t(c) == b; });
    };
    // The maker's block is free text; only the fixed parts identify the file.
    return same(0, HeaderStart) && same(TitleAt, HeaderTitle) && same(HeaderEndAt, HeaderEnd);
}

void putWord(ConfigImage& image, size_t at, int value) {
    image[at] = uint8_t(value & 0xFF);
    image[at + 1] = uint8_t((value >> 8) & 0xFF);
}

int wordAt(std::span<const uint8_t> image, size_t at) { return int16_t(image[at] | (image[at + 1] << 8)); }

// Flags are 0 or 1; any other byte is no value and gives the default.
bool flagAt(std::span<const uint8_t> image, size_t at, bool fallback) {
    return image[at] <= 1 ? image[at] == 1 : fallback;
}

// What the extension dialog could have stored: up to three characters, no
// wildcards, blanks, dots, separators or control bytes, in upper case.
std::string extensionAt(std::span<const uint8_t> image) {
    const size_t length = image[AtDefaultExtension];
    if (length > MaxExtensionLength) return {};
    std::string extension(reinterpret_cast<const char*>(&image[AtDefaultExtension + 1]), length);
    for (char c : extension)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F || std::string_view("*?. /").find(c) != std::string_view::npos)
            return {};
    upcaseString(extension);
    return extension;
}

// An open file that is closed on every way out.
struct OpenFile {
    FileHandle handle = NoFile;
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }
    int close() {
        const int result = handle == NoFile ? DosOk : dosClose(handle);
        handle = NoFile;
        return result;
    }
};

std::string configFilePath(std::string_view name, bool forWriting) {
    return forWriting ? homeFileForWriting(name) : findHomeFile(name, false);
}

// Writes the image beside the target under a temporary name and renames it
// over the target, so that a failure leaves the old file as it was.
bool writeImage(const ConfigImage& image) {
    // Through a symbolic link the file it names is replaced, not the link.
    const std::string target = dosResolveLinks(configFilePath(ConfigFileName, true));
    const std::string temporary = target + ".neu";
    FileStatus old;
    const bool oldExists = dosFileStatus(target, old) == DosOk && old.exists;
    // A file the user made read-only stays as it is.
    if (oldExists && !old.writable) return false;
    const bool keepPermissions = oldExists && old.regular;

    OpenFile file;
    if (dosCreate(temporary, file.handle) != DosOk) return false;
    uint32_t written = 0;
    bool ok = dosWrite(file.handle, image.data(), uint32_t(image.size()), written) == DosOk && written == image.size();
    ok = dosCommit(file.handle) == DosOk && ok;
    ok = file.close() == DosOk && ok;
    if (ok && keepPermissions) dosSetPermissions(temporary, old.permissions);
    if (ok) ok = dosRename(temporary, target) == DosOk;
    if (!ok) dosDelete(temporary);
    return ok;
}

}  // namespace

ConfigImage buildSettingsImage(const Settings& from) {
    ConfigImage image{};
    putHeader(image);
    putWord(image, AtUndoBufferSize, from.undoBufferSize);
    const std::string_view extension = std::string_view(from.defaultExtension).substr(0, MaxExtensionLength);
    image[AtDefaultExtension] = uint8_t(extension.size());
    std::copy(extension.begin(), extension.end(), image.begin() + AtDefaultExtension + 1);
    putWord(image, AtTabWidth, from.tabWidth);
    image[AtReadTabsAsSpaces] = from.readTabsAsSpaces;
    image[AtWriteSpacesAsTabs] = from.writeSpacesAsTabs;
    image[AtPrinterPort] = uint8_t(from.printerPort);
    image[AtPrintToFile] = from.printToFile;
    image[AtPrintFormatting] = from.printFormatting;
    image[AtReadWordStarFormat] = from.readWordStarFormat;
    image[AtShowKeysInMenus] = from.showKeysInMenus;
    image[AtZoomNewWindows] = from.zoomNewWindows;
    const WindowDefaults& d = from.windowDefaults;
    image[AtInsertMode] = d.insertMode;
    image[AtAutoIndent] = d.autoIndent;
    image[AtWordWrap] = d.wordWrap;
    image[AtJustify] = d.justify;
    image[AtShowPageBreaks] = d.showPageBreaks;
    image[AtShowFonts] = d.showFonts;
    image[AtFixedTabs] = d.fixedTabs;
    image[AtShowTabLine] = d.showTabLine;
    putWord(image, AtPermanentLeftMargin, d.permanentLeftMargin);
    putWord(image, AtRightMargin, d.rightMargin);
    putWord(image, AtTopBlankLines, d.topBlankLines);
    putWord(image, AtBottomBlankLines, d.bottomBlankLines);
    putWord(image, AtPageLength, d.pageLength);
    image[AtCompressSpaces] = d.compressSpaces;
    putWord(image, AtDisplayBlockTag, from.displayBlockTag);
    std::copy(from.monoColours.begin(), from.monoColours.end(), image.begin() + AtMonoColours);
    std::copy(from.colourColours.begin(), from.colourColours.end(), image.begin() + AtColourColours);
    image[AtNoSnowCheck] = from.noSnowCheck;
    image[AtBlockCursor] = from.blockCursor;
    image[AtLines43] = from.lines43;
    return image;
}

// Every value is checked as the command that sets it would check it; a value
// outside that range is taken as damage and the compiled default stands in.
// Colour bytes need no check: every byte is an attribute. The display block
// tag is kept as it is, as nothing reads it.
bool readSettingsImage(std::span<const uint8_t> image, Settings& into) {
    if (image.size() != ConfigFileSize || !headerMatches(image)) return false;
    const Settings defaults;
    Settings s;

    const int undo = wordAt(image, AtUndoBufferSize);
    s.undoBufferSize = undo >= 0 && undo <= MaxUndoBufferSize ? undo : defaults.undoBufferSize;
    s.defaultExtension = extensionAt(image);
    const int tab = wordAt(image, AtTabWidth);
    s.tabWidth = tab >= 1 && tab <= MaxTabWidth ? tab : defaults.tabWidth;
    s.readTabsAsSpaces = flagAt(image, AtReadTabsAsSpaces, defaults.readTabsAsSpaces);
    s.writeSpacesAsTabs = flagAt(image, AtWriteSpacesAsTabs, defaults.writeSpacesAsTabs);
    s.printerPort = image[AtPrinterPort] <= 1 ? image[AtPrinterPort] : defaults.printerPort;  // LPT1, LPT2
    s.printToFile = flagAt(image, AtPrintToFile, defaults.printToFile);
    s.printFormatting = flagAt(image, AtPrintFormatting, defaults.printFormatting);
    s.readWordStarFormat = flagAt(image, AtReadWordStarFormat, defaults.readWordStarFormat);
    s.showKeysInMenus = flagAt(image, AtShowKeysInMenus, defaults.showKeysInMenus);
    s.zoomNewWindows = flagAt(image, AtZoomNewWindows, defaults.zoomNewWindows);

    WindowDefaults& d = s.windowDefaults;
    const WindowDefaults& dd = defaults.windowDefaults;
    d.insertMode = flagAt(image, AtInsertMode, dd.insertMode);
    d.autoIndent = flagAt(image, AtAutoIndent, dd.autoIndent);
    d.wordWrap = flagAt(image, AtWordWrap, dd.wordWrap);
    d.justify = flagAt(image, AtJustify, dd.justify);
    d.showPageBreaks = flagAt(image, AtShowPageBreaks, dd.showPageBreaks);
    d.showFonts = flagAt(image, AtShowFonts, dd.showFonts);
    d.fixedTabs = flagAt(image, AtFixedTabs, dd.fixedTabs);
    d.showTabLine = flagAt(image, AtShowTabLine, dd.showTabLine);
    d.compressSpaces = flagAt(image, AtCompressSpaces, dd.compressSpaces);
    // The switches keep these pairs together: justify only with word wrap
    // and compressing, the tab line only with fixed tabs.
    if (d.justify && !(d.wordWrap && d.compressSpaces)) d.justify = false;
    if (d.showTabLine && !d.fixedTabs) d.showTabLine = false;

    // Margins and page layout are checked as pairs and triples, as the
    // prompts limit each by the others.
    const int left = wordAt(image, AtPermanentLeftMargin), right = wordAt(image, AtRightMargin);
    if (left >= 1 && left < right && right <= MaxMargin) {
        d.permanentLeftMargin = left;
        d.rightMargin = right;
    }
    const int top = wordAt(image, AtTopBlankLines), bottom = wordAt(image, AtBottomBlankLines);
    const int page = wordAt(image, AtPageLength);
    if (top >= 0 && bottom >= 0 && top + bottom + 1 <= page && page <= MaxPageLength) {
        d.topBlankLines = top;
        d.bottomBlankLines = bottom;
        d.pageLength = page;
    }

    s.displayBlockTag = uint16_t(image[AtDisplayBlockTag] | (image[AtDisplayBlockTag + 1] << 8));
    std::copy_n(image.begin() + AtMonoColours, s.monoColours.size(), s.monoColours.begin());
    std::copy_n(image.begin() + AtColourColours, s.colourColours.size(), s.colourColours.begin());
    s.noSnowCheck = flagAt(image, AtNoSnowCheck, defaults.noSnowCheck);
    s.blockCursor = flagAt(image, AtBlockCursor, defaults.blockCursor);
    s.lines43 = flagAt(image, AtLines43, defaults.lines43);

    into = s;
    return true;
}

bool saveSettings() {
    refreshWindowDefaults();
    const bool ok = writeImage(buildSettingsImage(settings));
    showMessage(ok ? Msg::SettingsSaved : Msg::SettingsWriteError);
    return ok;
}

bool loadSettings() {
    configFile.readFailed = false;
    // The lookup finds files only; something else under either spelling is
    // a configuration file that cannot be read, not a missing one.
    std::string path = configFilePath(ConfigFileLookupName, false);
    FileStatus status;
    int found = dosFileStatus(path, status);
    if (found != DosOk) {
        const std::string written = homeDirectoryPath() + std::string(ConfigFileName);
        FileStatus other;
        if (dosFileStatus(written, other) == DosOk) {
            path = written;
            status = other;
            found = DosOk;
        }
    }
    if (found == DosFileNotFound || found == DosPathNotFound || (found == DosOk && !status.exists)) return false;
    // Only a regular file of the right size is opened: a directory, a device
    // or a pipe could not be a configuration file, and reading one could
    // block or never end.
    bool ok = found == DosOk && status.regular && status.size == int64_t(ConfigFileSize);
    if (ok) {
        OpenFile file;
        ok = dosOpen(path, OpenMode::Read, file.handle) == DosOk;
        if (ok) {
            // One byte more than wanted shows a file that grew meanwhile.
            std::array<uint8_t, ConfigFileSize + 1> buffer{};
            size_t total = 0;
            uint32_t got = 0;
            while (ok && total < buffer.size()) {
                ok = dosRead(file.handle, buffer.data() + total, uint32_t(buffer.size() - total), got) == DosOk;
                if (got == 0) break;
                total += got;
            }
            file.close();
            ok = ok && total == ConfigFileSize;
            ok = ok && readSettingsImage(std::span(buffer).first(ConfigFileSize), settings);
        }
    }
    configFile.readFailed = !ok;
    return ok;
}

bool settingsReadFailed() { return configFile.readFailed; }

}  // namespace meridox
