#!/usr/bin/env bash
# ^J^O in a real terminal: a command's output until a key, holding none of
# the editor's files; an empty command starts the shell, which knows it
# runs under the editor; "exit" brings the editor back, redrawn.
source "$(dirname "$0")/lib.bash"

export COMSPEC=/bin/sh
printf 'eins\r\n' > "$WORK/k.txt"
start k.txt
wait_for "^eins" 3 || fail "no text"

send C-j C-o
wait_for "DOS-Befehl eingeben" 3 || fail "no command prompt"
send_text 'ls /proc/self/fd | tr "\n" " " > fds.txt; echo fertig'
send Enter
wait_for "Press any key to continue" 5 || fail "no pause after the command"
capture | grep -q "^fertig" || fail "no output"
[ "$(cat "$WORK/fds.txt")" = "0 1 2 3 " ] || fail "the command inherited files: $(cat "$WORK/fds.txt")"
send x
wait_for "^eins" 5 || fail "no redraw after the command"
row 3 | grep -q "^eins *$" || fail "the key was typed: $(row 3)"

send C-j C-o
wait_for "ls /proc/self/fd" 3 || fail "the command is not offered again"
send C-x
send Enter
wait_for 'Mit "exit" zurück zum Programm' 5 || fail "no shell notice"
capture | grep -q "Verfügbarer RAM-Speicher: [0-9]*KBytes (ungefähr)" || fail "no memory line"
send_text 'echo "[$MERIDOX_SHELL]"'
send Enter
wait_for '^\[1\]' 3 || fail "no MERIDOX_SHELL in the shell"
send_text 'exit'
send Enter
wait_for "^eins" 5 || fail "no redraw after the shell"
wait_for "k\.txt +Zl 1" 3 || fail "no status line after the shell"

send C-k C-q
code="$(wait_exit 10)"
[ "$code" = "0" ] || fail "exit code $code"
expect_terminal_restored
echo "ok"
