/*
 * Generates repeatable random key steps, types them into a whole editor through Harness and checks
 * the editor's global state between commands. soakSteps turns a seed into key-name strings;
 * runSoak types them one by one and calls checkEditor when no command is running. checkEditor
 * walks the texts first, because the set of live lines and the byte sum from that walk feed later
 * checks. On a failure runSoak hands back the steps typed so far, which minimiseSoak shortens by
 * running trial sequences on fresh editors.
 */
#include "tests/soak/soak.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string_view>

#include "command/commands.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "core/block.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textFiles.h"
#include "macro/macroSlots.h"
#include "menu/menuRecords.h"
#include "platform/heap.h"
#include "screen/video.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Commands that would leave the soak's folder or the process: quitting is
// taken (the editor is started again), but no shell and no other folder.
bool soakable(Command c) { return c != Command::DosCommand && c != Command::ChangeDirectory; }

// A key byte string as harness names.
std::string namesOf(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        // A zero byte takes the next byte with it as one two-byte key, so hex 00 48 becomes
        // <#0><#72>. A zero at the very end has no partner and falls through to the control branch
        // as ^@.
        if (b == 0 && i + 1 < bytes.size()) {
            out += "<#0><#" + std::to_string(uint8_t(bytes[++i])) + ">";
        } else if (b < 0x20) {
            // The letter is the byte plus hex 40, so 0B becomes ^K. For 1C and 1E it is a
            // backslash or a caret, which gets a backslash in front: 1E becomes ^\^.
            out += '^';
            out += char(b + 0x40);
            if (b + 0x40 == '\\' || b + 0x40 == '^') out.insert(out.size() - 1, "\\");
        } else {
            out += "<#" + std::to_string(b) + ">";
        }
    }
    return out;
}

// Built on the first call and then kept. A command with two bindings is in the list twice and one
// without keys not at all, so draws are even over bindings, not over commands. The order follows
// the command numbers, so a new binding changes what a seed yields.
const std::vector<std::string>& bindingNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int c = 0; c < CommandCount; ++c) {
            if (!soakable(Command(c))) continue;
            for (int which = 0; which < 2; ++which) {
                const std::string keys = bindingOf(Command(c), which);
                if (!keys.empty()) all.push_back(namesOf(keys));
            }
        }
        return all;
    }();
    return names;
}

// Holds no '<', '^' or backslash, because key names give those a meaning of their own.
constexpr std::string_view TextChars = "abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789.,;:-!?()\"'";
const std::vector<std::string> Umlauts = {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß", "§", "é"};
const std::vector<std::string> Answers = {"<Enter>",      "<Esc>",          "j",         "n",     "a.txt<Enter>",
                                          "b.txt<Enter>", "neu.txt<Enter>", "12<Enter>", "<Tab>", "1<Enter>"};
const std::vector<std::string> Moves = {"<Up>",  "<Dn>", "<Lft>",     "<Rgt>", "<PgUp>",  "<PgDn>", "<Home>",
                                        "<End>", "<F6>", "<ShiftF6>", "<F5>",  "<Enter>", "<Bks>",  "<Del>"};
constexpr std::string_view MenuKeys = "DBSFEHZVTRWOMLNAKP";

// The list must not be empty: size() - 1 would wrap around to a huge upper bound.
template <typename T>
const T& pick(std::mt19937& random, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

// Draws 1 to 8 characters, about one in ten from Umlauts. Those are kept as whole strings because
// one character can take several bytes, so the result may exceed 8 bytes.
std::string randomText(std::mt19937& random) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < length; ++i) {
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) text += pick(random, Umlauts);
        else text += TextChars[std::uniform_int_distribution<size_t>(0, TextChars.size() - 1)(random)];
    }
    return text;
}

// About one key in three is a movement key, the others are menu letters. The step does not close
// what it opens, so a menu or box may still be up when the next step is typed.
std::string menuStep(std::mt19937& random) {
    std::string step = "<F10>";
    const int keys = std::uniform_int_distribution<int>(1, 3)(random);
    for (int i = 0; i < keys; ++i) {
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) step += pick(random, Moves);
        else step += MenuKeys[std::uniform_int_distribution<size_t>(0, MenuKeys.size() - 1)(random)];
    }
    return step;
}

// --- invariants -------------------------------------------------------------

struct Checker {
    // Keeps the first rule that failed and drops later ones, so the order of the checks decides
    // what is reported. require does not stop its caller, which must guard its own pointers after
    // a failed check.
    std::string broken;
    void require(bool holds, const char* rule) {
        if (!holds && broken.empty()) broken = rule;
    }
};

// The first line serves as the identity of a text: windows that share one reach the same line from
// different top lines. Null gives null.
const Line* firstOf(const Line* l) {
    while (l && l->prev) l = l->prev;
    return l;
}

// Every line of every text: linked both ways, 1..999 cells; counted.
uint64_t checkTexts(Checker& c, std::set<const Line*>& live) {
    uint64_t held = 0;
    std::set<const Line*> firsts;
    forEachWindow([&](Window* w) {
        const Line* first = firstOf(w->topLine);
        c.require(first != nullptr, "every window has a text");
        // A shared text is walked once, at the first window that shows it. Adding its bytes per
        // window would upset the heap comparison in checkEditor.
        if (!first || !firsts.insert(first).second) return;
        for (const Line* l = first; l; l = l->next) {
            c.require(l->capacity >= 1 && l->capacity <= MaxLineCells, "line lengths within 999");
            c.require(!l->next || l->next->prev == l, "lines linked both ways");
            live.insert(l);
            held += lineHeldBytes(l);
        }
    });
    return held;
}

// The equality is tested both ways: one text under two ids breaks the rule just as two texts under
// one id do.
void checkSharing(Checker& c) {
    forEachWindow([&](Window* a) {
        forEachWindow([&](Window* b) {
            const bool same = firstOf(a->topLine) == firstOf(b->topLine);
            c.require(same == (a->textId == b->textId), "texts shared by textId alone");
            if (same)
                c.require(a->fileName == b->fileName && a->modified == b->modified && a->lineEnds == b->lineEnds &&
                              a->encoding == b->encoding,
                          "windows on one text agree on it");
        });
    });
}

void checkTiling(Checker& c) {
    // next is the row where the following shown window must start. With a first row of 2 and a
    // window on rows 2 to 13 it becomes 14; on a 25-row screen it must end at 26. This relies on
    // forEachWindow going from top to bottom.
    int next = video.firstWindowRow;
    forEachWindow([&](Window* w) {
        // While zoomed, the current window alone has to fill the screen; the rows of the hidden
        // ones are not compared.
        const bool shown = !windows.zoomed || w == windows.currentWindow;
        if (shown) {
            c.require(w->topRow == next, "windows tile the screen");
            next = w->bottomRow + 1;
            c.require(w->cursorRow >= 1 && w->cursorRow <= textHeight(w), "the cursor row inside the window");
            const Line* l = w->topLine;
            // Cursor row 1 is topLine itself, so row 3 takes two steps. The test of l ends the
            // walk when the text is shorter than the row claims.
            for (int i = 1; i < w->cursorRow && l; ++i) l = l->next;
            c.require(l == w->currentLine, "the cursor row shows the current line");
        }
        c.require(w->cursorColumn >= 1 && w->cursorColumn <= MaxLineCells, "the cursor column within 999");
    });
    c.require(next == video.screenRows + 1, "windows reach the last row");
}

// Needs the set that checkTexts fills. A position without a line passes as unset. Pointers are
// looked up but not followed, so a position on a released line is reported without reading it.
void checkPositions(Checker& c, const std::set<const Line*>& live) {
    auto onLiveLine = [&](const TextPosition& p) { return p.line == nullptr || live.count(p.line) > 0; };
    c.require(onLiveLine(block.blockBegin) && onLiveLine(block.blockEnd), "block ends on live lines");
    for (const TextPosition& m : block.markers) c.require(onLiveLine(m), "markers on live lines");
}

// Sums what the heap budget counts outside the window texts: menus, macro descriptions, deleted
// lines and the restore buffer. A new kind of charged storage has to be added here, or checkEditor
// reports a mismatch.
uint64_t otherHeld() {
    uint64_t held = menus.chargedBytes;
    for (uint64_t d : macros.descriptionBlock) held += d;
    int n = 0;
    for (const Line* l = editState.deletedNewest; l && n < editState.deletedCount; l = l->next, ++n)
        held += lineHeldBytes(l);
    if (editState.restoreBuffer) held += lineHeldBytes(editState.restoreBuffer);
    return held;
}

std::string checkEditor() {
    Checker c;
    std::set<const Line*> live;
    const uint64_t held = checkTexts(c, live) + otherHeld();
    checkSharing(c);
    checkTiling(c);
    checkPositions(c, live);
    // Equality catches both directions: bytes still charged after a release, and bytes held
    // without a charge. It comes last so that a damaged text is reported under its own rule first.
    c.require(heapUsed() == held, "the heap budget counts what is held");
    return c.broken;
}

}  // namespace

// The same seed gives the same steps within one standard library; the distributions may map the
// engine's numbers differently in another.
std::vector<std::string> soakSteps(uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::vector<std::string> steps;
    steps.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The thresholds are running totals in percent: 28 text, 30 bindings, 6 menu, 12 answers,
        // 12 movement and 12 Esc. A draw of 60, for example, gives a menu step.
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        // Esc often enough that boxes close and most steps end at the
        // main loop, where the invariants are checked.
        if (kind < 28) steps.push_back(randomText(random));
        else if (kind < 58) steps.push_back(pick(random, bindingNames()));
        else if (kind < 64) steps.push_back(menuStep(random));
        else if (kind < 76) steps.push_back(pick(random, Answers));
        else if (kind < 88) steps.push_back(pick(random, Moves));
        else steps.push_back("<Esc>");
    }
    return steps;
}

SoakResult runSoak(const std::vector<std::string>& steps) {
    SoakResult result;
    // The two texts differ on purpose in line ends, and one has a non-ASCII letter, the other a
    // tab.
    const std::map<std::string, std::string> files = {
        {"a.txt", "Sehr geehrte Frau M\xC3\xBCller,\r\n\r\nanbei die Unterlagen.\r\n"},
        {"b.txt", "eins\nzwei\tdrei\nvier\n"},
    };
    auto start = [&] {
        auto h = std::make_unique<Harness>(std::vector<std::string>{"a.txt", "b.txt"}, files);
        // The browser of a file prompt could lead out of the folder.
        fileState.browseDirectory = [](std::string_view) { return std::string(); };
        return h;
    };
    std::unique_ptr<Harness> h = start();
    for (const std::string& step : steps) {
        // Recorded before it is typed, so the breaking step is included in tokens.
        result.tokens.push_back(step);
        ++result.steps;
        result.keys += int64_t(keyBytes(step).size());
        h->keys(step);
        if (h->finished()) {
            // The old Harness must go first: a plain assignment would build the new one while the
            // old still lives, and both work on the same global editor state.
            h.reset();
            h = start();
            ++result.restarts;
            continue;
        }
        // The soak never leaves its folder.
        if (!std::filesystem::equivalent(std::filesystem::current_path(), h->workFolder))
            std::filesystem::current_path(h->workFolder);
        // Inside a command (a box, the menu) its work is not done yet.
        if (editor.commandsRunning > 0) continue;
        // Steps that end inside a command are not checked, so damage done there shows at a later
        // step that returns to the main loop.
        ++result.checks;
        result.broken = checkEditor();
        if (!result.broken.empty()) {
            result.ok = false;
            return result;
        }
    }
    result.tokens.clear();
    return result;
}

// Any broken rule counts as a failure, not just the one first reported. Each trial is a complete
// soak from a fresh start, so the cost grows with the number of steps.
std::vector<std::string> minimiseSoak(std::vector<std::string> steps) {
    // Halves, then quarters ... of the steps are dropped while the rest
    // still breaks an invariant.
    for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        // After a successful drop at stays put, since the following steps have moved up to it. If
        // only step 5 of 8 matters, chunk 4 leaves steps 5 to 8, chunk 2 leaves 5 and 6, and chunk
        // 1 leaves 5.
        for (size_t at = 0; at < steps.size();) {
            std::vector<std::string> shorter = steps;
            shorter.erase(shorter.begin() + ptrdiff_t(at),
                          shorter.begin() + ptrdiff_t(std::min(at + chunk, shorter.size())));
            if (!shorter.empty() && !runSoak(shorter).ok) steps = std::move(shorter);
            else at += chunk;
        }
        if (chunk == 1) break;
    }
    return steps;
}

// Nothing is put between the steps, since a separator would itself be typed as a key.
std::string joinedSteps(const std::vector<std::string>& steps) {
    std::string out;
    for (const std::string& s : steps) out += s;
    return out;
}
