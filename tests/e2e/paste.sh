#!/usr/bin/env bash
# Bracketed paste in tmux: an indented paragraph pasted with auto-indent and
# word wrap on arrives byte for byte; the terminal is asked for bracketed
# paste at the start and told to stop at the end.
source "$(dirname "$0")/lib.bash"

printf 'Ende ä\n' > "$WORK/a.txt"
start a.txt
send C-o C-w
sleep 0.3
paragraph="$(printf '%s\n' \
  '    Ein eingerückter Absatz, dessen erste Zeile weit über den rechten Rand hinausreicht, damit ein Zeilenumbruch greifen könnte.' \
  '    Zweite Zeile, ebenso eingerückt; ^K^Q darin ist kein Befehl.' \
  $'\tMit Tabulator.' \
  '' \
  'Dritte Zeile ohne Einzug.')"
printf '%s\n' "$paragraph" > "$WORK/paragraph"
"${TMUX_CMD[@]}" load-buffer -b p "$WORK/paragraph"
"${TMUX_CMD[@]}" paste-buffer -p -b p -t "$SESSION"
wait_for "^Dritte Zeile ohne Einzug" 5 || fail "the paste did not arrive"
save_and_quit
expected="$(cat "$WORK/paragraph"; printf 'Ende ä\n')"
[ "$(cat "$WORK/a.txt")" = "$expected" ] || fail "file differs: $(od -c "$WORK/a.txt" | head -20)"
cmp -s "$WORK/a.txt" <(cat "$WORK/paragraph"; printf 'Ende ä\n') || fail "file bytes differ"
expect_terminal_restored

# What the program sent: bracketed paste on at the start and off at the end.
launch "$WORK" 25 "env MERIDOX_HOME=$HOMEDIR HOME=$WORK script -q -c '$BIN a.txt' $WORK/sent"
wait_for "Zl" 10 || fail "the editor did not start under script"
send C-k C-q
wait_exit 10 > /dev/null
grep -q $'\e\[?2004h' "$WORK/sent" || fail "bracketed paste was not asked for"
grep -q $'\e\[?2004l' "$WORK/sent" || fail "bracketed paste was not turned off"
echo "ok"
