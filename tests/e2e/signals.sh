#!/usr/bin/env bash
# A modified text is written beside its file as NAME.SAV when the terminal
# goes away (SIGHUP) or the editor is told to end (SIGTERM); the terminal
# is put back either way.
source "$(dirname "$0")/lib.bash"

for signal in TERM HUP; do
  rm -f "$WORK/exit-code" "$WORK/stty.after" "$WORK"/*.SAV
  printf 'Zeile eins\r\n' > "$WORK/notiz.txt"
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  SESSION="s$signal"
  start notiz.txt
  send_text "neu "
  wait_for "^neu Zeile eins" 3 || fail "typing not shown"
  send_text "x"
  sleep 0.3
  expect_saved_on_signal "$signal" 'neu xZeile eins\r\n\x1a'
done
echo "ok"
