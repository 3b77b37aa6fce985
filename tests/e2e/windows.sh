#!/usr/bin/env bash
# Two files on the command line give two windows; the message line shows a
# pending prefix; a box leaves the screen as it found it; the cursor keys
# move the cursor; the idle editor uses no CPU; ^K^Q ends it cleanly.
source "$(dirname "$0")/lib.bash"

printf 'Erste Zeile von a\r\nzweite Zeile\r\n' > "$WORK/a.txt"
for i in $(seq 1 60); do printf 'b Zeile %d\r\n' "$i"; done > "$WORK/b.txt"
start a.txt b.txt
wait_for "b\.txt" 5 || fail "second window missing"

[[ "$(row 2)" == *"a.txt"*"Zl 1"*"Sp  1"* ]] || fail "status line of a.txt: $(row 2)"
[[ "$(row 14)" == *"b.txt"*"Zl 1"*"Sp  1"* ]] || fail "status line of b.txt: $(row 14)"
[[ "$(row 3)" == "Erste Zeile von a"* ]] || fail "text of a.txt: $(row 3)"

# The status line is drawn black on white (attribute 70h).
capture_escapes | sed -n 14p | grep -q $'\e\\[[0-9;]*\\(47\\|7\\)m\\|\e\\[[0-9;]*30;47m' || fail "status colours: $(capture_escapes | sed -n 14p | cat -v)"

# A pending prefix shows on the message line and goes with the next key.
send C-j
wait_for "^\^J" 3 || fail "^J not shown"
send Escape
sleep 0.2
[[ "$(row 1)" != *"^J"* ]] || fail "^J still shown"

# A box opened over the text and closed leaves the screen as it was.
before="$(capture | sed 1d)"
send C-k C-r
wait_for "╔" 3 || fail "insert prompt box not shown"
send Escape
sleep 0.3
[ "$(capture | sed 1d)" == "$before" ] || fail "the box left a trace"

# The current window is b.txt; the cursor keys move its cursor.
send NPage
wait_for "b\.txt +Zl 11 " 3 || fail "PgDn: $(row 14)"
send Right Right Right
wait_for "b\.txt +Zl 11 +Sp  4" 3 || fail "Right: $(row 14)"
send C-NPage
wait_for "b\.txt +Zl 61 " 3 || fail "Ctrl-PgDn: $(row 14)"
send Up Home
wait_for "b\.txt +Zl 60 +Sp  1" 3 || fail "Up Home: $(row 14)"

# Idle, the editor sleeps.
pid="$(editor_pid)"
[ -n "$pid" ] || fail "no editor process"
t0="$(cpu_ticks "$pid")"
sleep 1.5
t1="$(cpu_ticks "$pid")"
[ $((t1 - t0)) -le 2 ] || fail "idle editor used $((t1 - t0)) ticks in 1.5 s"

send C-k C-q
code="$(wait_exit 10)"
[ "$code" = "0" ] || fail "exit code $code"
expect_terminal_restored
capture | grep -q "Zl" && fail "the editor's screen is still there"
echo "ok"
