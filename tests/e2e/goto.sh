#!/usr/bin/env bash
# "+30 a.txt" opens a.txt on line 30; the information screen shows the
# counts and goes with Esc; ^O^S moves the border between two windows.
source "$(dirname "$0")/lib.bash"

for i in $(seq 1 60); do printf 'Zeile %d\r\n' "$i"; done > "$WORK/a.txt"
printf 'b\r\n' > "$WORK/b.txt"
start +30 a.txt b.txt
wait_for "b\.txt" 5 || fail "second window missing"
[[ "$(row 2)" == *"a.txt"*"Zl 30 "* ]] || fail "a.txt not on line 30: $(row 2)"
[[ "$(row 3)" == "Zeile 30"* ]] || fail "line 30 not at the top: $(row 3)"

send C-j C-v
wait_for "Programminfo" 3 || fail "no information screen"
capture | grep -q " 2 Zeilen" || fail "line count of b.txt"
capture | grep -q " 3 Bytes" || fail "byte count of b.txt"
capture | grep -q "Bytes auf Disk frei" || fail "free disk space"
send Escape
sleep 0.3
capture | grep -q "Programminfo" && fail "the information screen stayed"

send C-o C-s
wait_for "Fenstergröße einstellen" 3 || fail "no window height hint"
send Up Up Up Enter
wait_for "^ +b\.txt" 3 || fail "no status line of b.txt"
[[ "$(row 11)" == *"b.txt"* ]] || fail "border not moved: $(row 11)"

send C-k C-q
code="$(wait_exit 10)"
[ "$code" = "0" ] || fail "exit code $code"
expect_terminal_restored
echo "ok"
