#!/usr/bin/env bash
# The directory browser in a real terminal: started without names, Enter
# on the offered mask lists the directory; a click selects a file, a second
# click on it opens it; the terminal reports no mouse afterwards.
source "$(dirname "$0")/lib.bash"

for f in a b c; do printf '%s-Text\r\n' "$f" > "$WORK/$f.txt"; done
start
wait_for "Pfadname" 5 || fail "no file prompt"
send Enter
wait_for "Anzahl Dateien: 4" 5 || fail "no browser"  # stty.before too
mouse_sgr() { "${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{mouse_sgr_flag}'; }
[ "$(mouse_sgr)" = "1" ] || fail "no mouse reports while the browser waits"
# Rows 10.. hold the list: c.txt stands on row 12.
click() { send -H 1b 5b 3c 30 3b 32 30 3b 31 32 4d; send -H 1b 5b 3c 30 3b 32 30 3b 31 32 6d; }
click
sleep 0.2
capture | grep -q "Anzahl Dateien: 4" || fail "one click closed the browser"
click
wait_for "^c-Text" 5 || fail "the double click did not open c.txt"
wait_for "c\.txt +Zl 1" 3 || fail "no window on c.txt"
[ "$(mouse_sgr)" = "0" ] || fail "mouse reporting left on"
send C-k C-q
code="$(wait_exit 10)"
[ "$code" = "0" ] || fail "exit code $code"
expect_terminal_restored
echo "ok"
