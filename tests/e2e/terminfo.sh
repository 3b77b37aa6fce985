#!/usr/bin/env bash
# Under TERM=linux and TERM=vt100 the program sends nothing those entries
# lack: no cursor shapes, no meta-key mode, no bracketed paste, no mouse.
source "$(dirname "$0")/lib.bash"

for term in linux vt100; do
  # Outside tmux's own variables, as on the console itself.
  launch "$WORK" 25 "env -u TMUX TERM=$term MERIDOX_HOME=$HOMEDIR HOME=$WORK script -q -c '$BIN a.txt' $WORK/sent-$term"
  wait_for "Zl" 10 || fail "$term: the editor did not start"
  send i C-v i
  sleep 0.3
  send C-k C-q
  wait_for "Sichern" 5 && send n
  wait_exit 10 > /dev/null
  sent="$WORK/sent-$term"
  for unknown in $'\e\[[0-9] q' $'\e\[?1036' $'\e\[?2004' $'\e\[?100[026]'; do
    if grep -aq "$unknown" "$sent"; then fail "$term: sent $(grep -ao "$unknown" "$sent" | head -1 | od -c | head -1)"; fi
  done
done
# vt100's entry has the keypad mode: that one is sent and undone.
grep -aq $'\e=' "$WORK/sent-vt100" || fail "vt100: keypad mode not set"
grep -aq $'\e>' "$WORK/sent-vt100" || fail "vt100: keypad mode not undone"
grep -aq $'\e=' "$WORK/sent-linux" && fail "linux: keypad mode sent"
echo "ok"
