#!/usr/bin/env bash
# Started without file names, the editor opens the menu on "Textfenster
# öffnen (neues)": a new file is named, typed, saved and the editor ends.
source "$(dirname "$0")/lib.bash"

start
wait_for "Pfadname" 5 || fail "no file prompt"
capture | grep -q "Textfenster öffnen" || fail "the menu item is not shown"
send_text "brief.txt"
send Enter
wait_for "Datei wird neu angelegt" 5 || fail "no new-file notice"
wait_for "brief\.txt +Zl 1" 5 || fail "no window on brief.txt"
send_text "Hallo Welt"
wait_for "^Hallo Welt" 3 || fail "typed text not shown"
save_and_quit
expect_bytes "$WORK/brief.txt" 'Hallo Welt\n'
expect_terminal_restored
echo "ok"
