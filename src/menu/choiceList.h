// The choice list: a framed vertical list with a title from which one entry
// is picked with the cursor keys, Enter, a digit or the entry's first
// letter. Help topics, window list, markers, macros and the print settings
// use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/keyboard.h"

namespace meridox {

// Up, Ctrl-J/F1, Enter, Down, Esc.
inline const KeySet StandardChoiceKeys{ChoiceUp, ChoiceHelp, KeyEnter, ChoiceDown, KeyEsc};
// The standard keys and the digits 0 to 9.
KeySet choiceKeysWithDigits();

struct ChoiceList {
    int left = 0, top = 0;      // given by the caller
    int right = 0, bottom = 0;  // computed
    int first = 0, last = 0;    // index range of the entries
    int current = 0;            // in: highlighted at first; out: the choice
    int hintMessage = 0;
    int titleMessage = 0;
    // entries[i - first] is entry i; owned by the list, freed when it closes.
    std::vector<std::string> entries;
    KeySet extraKeys = StandardChoiceKeys;
    bool hotLetters = false;
    uint64_t chargedBytes = 0;  // the entries' share of the heap budget

    ChoiceList() = default;
    ChoiceList(const ChoiceList&) = delete;
    ChoiceList& operator=(const ChoiceList&) = delete;
    ~ChoiceList();
};

// Takes the texts as entries first .. first + n - 1, counted against the
// heap budget with `reserve` bytes left free; message 35 and false when the
// budget cannot give them.
bool setChoiceEntries(ChoiceList& list, std::vector<std::string> texts, int first, uint64_t reserve = 2000);
void freeChoiceEntries(ChoiceList& list);
// The longest entry a list whose left frame stands in that column shows
// with its right frame still on the screen.
int longestChoiceEntry(int left);

// Lets the user choose; the choice is left in current, Esc sets
// escPressed. The entries are freed afterwards.
void chooseFromList(ChoiceList& list);

}  // namespace meridox
