/*
 * Puts one fuzz input through the macro code and reports each rule that breaks. splitInput cuts
 * the bytes into modes, a macro file and keys. loadFile then runs first, because it fills the
 * global macro slots whose text editInModel and editOnScreen start from. recordKeys uses the same
 * key bytes but keeps its recording local. Slots are not reset between inputs, so a file that
 * fails to load leaves the text of an earlier run to be edited.
 */
#include "tests/macro/macroFuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyTable.h"
#include "files/fileCommands.h"
#include "macro/keySequenceEditing.h"
#include "macro/keySequenceEditor.h"
#include "macro/keySteps.h"
#include "macro/macroFile.h"
#include "macro/macroRecording.h"
#include "macro/macroSlots.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/scopedValue.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

std::string folder = ".";

void abortOnBrokenRule(const char* rule) {
    std::fprintf(stderr, "macro fuzz: %s\n", rule);
    std::abort();
}
// A function set here may return, unlike the default, so code after a failed check must still be
// able to run.
FuzzReport report = abortOnBrokenRule;

void check(bool holds, const char* rule) {
    if (!holds) report(rule);
}

// The input as the parts of one run.
struct FuzzInput {
    bool keyCodeMode = true;
    bool literal = false;   // Scroll Lock on
    bool onScreen = false;  // through the real editor box as well
    bool signed_ = false;   // the file gets the right signature in front
    bool onDisk = false;    // read from a file (the rest: from its bytes)
    int maxLength = 255;
    int slot = 0;
    std::string_view fileBytes;
    std::string_view keyBytes;
};

// Fewer than four bytes give the defaults with no file and no keys. The two views point into data,
// which must outlive the result.
FuzzInput splitInput(std::span<const uint8_t> data) {
    FuzzInput in;
    if (data.size() < 4) return in;
    in.keyCodeMode = (data[0] & 1) == 0;
    in.literal = (data[0] & 2) != 0;
    // Bit 5 set and bits 2 to 4 clear: one in sixteen values of the byte takes the screen path.
    in.onScreen = (data[0] & 0x3C) == 0x20;
    in.signed_ = (data[0] & 0x40) == 0;
    in.maxLength = 1 + data[1];
    in.slot = data[2] % MacroSlots;
    in.onDisk = data[2] >= 240;
    const std::string_view rest(reinterpret_cast<const char*>(data.data()) + 4, data.size() - 4);
    // The fourth byte is the file's share in 256ths: of 100 bytes, 128 gives 50 to the file and 50
    // to the keys. Even 255 gives only 99, so a rest that isn't empty leaves at least one key
    // byte.
    const size_t cut = rest.size() * data[3] / 256;
    in.fileBytes = rest.substr(0, cut);
    in.keyBytes = rest.substr(cut);
    return in;
}

// The key bytes as key presses; a 0 at the end has no scan code.
std::vector<KeyPress> pressesOf(std::string_view bytes) {
    std::vector<KeyPress> presses;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The increment consumes the scan code with its 0: 61h 0 4Bh becomes two presses, and 0 0
        // is one extended press with code 0.
        if (bytes[i] == '\0' && i + 1 < bytes.size()) presses.push_back({true, uint8_t(bytes[++i])});
        else presses.push_back({false, uint8_t(bytes[i])});
    }
    return presses;
}

void loadFile(const FuzzInput& in) {
    std::string bytes(in.signed_ ? MacroFileSignature : std::string_view());
    bytes += in.fileBytes;
    const MacroState before = macros;
    bool read = false;
    if (in.onDisk) {
        const std::string path = folder + "/fuzz.MAC";
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the file is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        read = readMacroFile(path);
    } else {
        read = takeMacroFileBytes(bytes);
    }
    MacroFileContents parsed;
    check(read == parseMacroFile(bytes, parsed), "a file is read exactly when it parses");
    if (!read) check(before.macroText == macros.macroText, "a file not read changes no slot");
    for (const std::string& d : macros.macroDescription)
        check(d.size() <= size_t(MaxDescriptionLength), "descriptions fit the field");
    for (const std::string& t : macros.macroText) check(t.size() <= size_t(MaxMacroLength), "macros fit their slot");
    check(parseMacroFile(macroFileImage(), parsed), "what is written reads back");
    EditorTest::nextCommand();
}

void checkPlaces(const KeySequenceEdit& e) {
    check(e.places.size() == e.keyCount() + 1, "a place for every key and the end");
    check(e.current <= e.keyCount(), "the cursor on a key or the end");
    // Stops before the end place, which has no key start to compare.
    for (size_t k = 0; k < e.keyCount(); ++k) {
        check(e.starts[k] < e.text.size(), "keys start inside the text");
        const KeyPlace& p = e.places[k];
        if (p.shown) check(p.column > e.box.left && p.row > e.box.top && p.row < e.box.bottom, "names inside the box");
    }
}

void editInModel(const FuzzInput& in, const std::string& start) {
    KeySequenceEdit e;
    const KeyBox box = {5, 15, 75, 25};
    static const KeyDisplayWidths widths = keyDisplayWidths();
    startKeySequenceEdit(e, start, box, in.maxLength, in.keyCodeMode, widths);
    // A text already longer than the field may stay but not grow: with maxLength 10, a start of 3
    // bytes may reach 9, one of 20 stays within 20. The inner max keeps a negative number from
    // turning into a huge size_t.
    const size_t limit = std::max(start.size(), size_t(std::max(in.maxLength - 1, 0)));
    bool literal = in.literal;
    for (const KeyPress& p : pressesOf(in.keyBytes)) {
        // Scroll Lock flips now and then.
        if (p.code == KeyTab) literal = !literal;
        const EditStep step = applyKeyPress(e, p, literal);
        check(e.text.size() <= limit, "the string never passes its limit");
        if (step == EditStep::Cancelled) check(e.text == start, "Esc puts the string back");
        check(e.current <= e.keyCount(), "the cursor on a key or the end");
        if (step != EditStep::Going) break;
    }
    checkPlaces(e);
}

void recordKeys(const FuzzInput& in) {
    std::string recording;
    bool scanCodeWanted = false;
    bool scanNext = false;
    for (char c : in.keyBytes) {
        // A 0 opens a pair only where a key starts. In 0 0 x the second 0 is a scan code, and x
        // starts a key again.
        const bool first = !scanNext;
        scanNext = first && c == '\0';
        if (!recordKeyByte(recording, uint8_t(c), first, scanCodeWanted)) break;
        check(recording.size() <= RecordingStopLength, "recording stops at its limit");
    }
    // The byte that ends the recording leaves the loop before the check there, so the result is
    // held to the slot's size instead.
    check(recording.size() <= size_t(MaxMacroLength), "a recording fits its slot");
    std::string stripped = recording;
    stripStopKeys(stripped);
    check(recording.starts_with(stripped), "stripping cuts the end off");
    const std::vector<size_t> starts = keyStarts(recording, true);
    // A cut inside a pair would leave a lone 0: in x 0 0Ah 14h keys start at 0, 1 and 3, so a cut
    // at 2 breaks the rule. The size comparison allows for nothing having been cut.
    check(stripped.empty() || std::find(starts.begin(), starts.end(), stripped.size()) != starts.end() ||
              stripped.size() == recording.size(),
          "stripping cuts between keys");
}

// Every wait of the editor: the keys of the box when there are any, else
// Scroll Lock off and Esc, which closes boxes and messages.
std::string boxKeys;
// The box keys go out once; later waits get Esc, so a box those keys leave open still closes.
void answerWait() {
    if (!boxKeys.empty()) {
        headlessPushKeys(boxKeys);
        boxKeys.clear();
        return;
    }
    biosDataArea()[BdaKeyboardFlags] &= uint8_t(~KbScrollLock);
    headlessPushKeys("\x1b");
}

void editOnScreen(const FuzzInput& in) {
    boxKeys = std::string(in.keyBytes.substr(0, 64));
    // A 0 at the end would take Esc for its scan code.
    if (!boxKeys.empty() && boxKeys.back() == '\0') boxKeys.pop_back();
    uint8_t& flags = biosDataArea()[BdaKeyboardFlags];
    flags = uint8_t(in.literal ? flags | KbScrollLock : flags & ~KbScrollLock);
    ScopedValue mode(keySequence.keyCodeMode, in.keyCodeMode);
    // A copy is edited, so the slot keeps its old length for the comparison below.
    std::string text = macros.macroText[size_t(in.slot)];
    editKeySequence(" Fuzz ", 5, 15, 75, 25, in.maxLength, text);
    check(int(text.size()) < std::max(in.maxLength, int(macros.macroText[size_t(in.slot)].size()) + 1),
          "the box keeps the limit");
    EditorTest::nextCommand();
    EditorTest::forgetSnapshots();
}

}  // namespace

void setFuzzFolder(const std::string& path) { folder = path; }
// Null brings back the aborting default.
void setFuzzReport(FuzzReport r) { report = r ? r : abortOnBrokenRule; }

void fuzzMacroInput(std::span<const uint8_t> data) {
    const FuzzInput in = splitInput(data);
    // Set before loading, since a damaged file read from disk shows a message that waits for a
    // key.
    headlessSetIdleHook(answerWait);
    loadFile(in);
    editInModel(in, macros.macroText[size_t(in.slot)]);
    recordKeys(in);
    if (in.onScreen) editOnScreen(in);
}
