#!/usr/bin/env bash
# A crash (a fatal signal) puts the terminal back and writes every modified
# text as NAME.SAV before the program dies; TERM=dumb is refused with a
# German word instead of a blind screen.
source "$(dirname "$0")/lib.bash"

for signal in SEGV BUS ABRT; do
  rm -f "$WORK/exit-code" "$WORK/stty.after" "$WORK"/*.SAV
  printf 'Zeile eins\r\n' > "$WORK/notiz.txt"
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  SESSION="c$signal"
  E2E_ENV="ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0" start notiz.txt
  send_text "neu "
  wait_for "^neu Zeile eins" 3 || fail "typing not shown"
  expect_saved_on_signal "$signal" 'neu Zeile eins\r\n\x1a'
done

"${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
SESSION="dumb"
rm -f "$WORK/exit-code"
"${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  "env TERM=dumb MERIDOX_HOME=$HOMEDIR $BIN notiz.txt; echo \$? > $WORK/exit-code; sleep 300"
wait_for "Bildschirmsteuerung" 5 || fail "TERM=dumb: no message"
code="$(wait_exit 5)"
[ "$code" != "0" ] || fail "TERM=dumb ended with exit code 0"
echo "ok"
