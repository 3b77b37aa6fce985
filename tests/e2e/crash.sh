#!/usr/bin/env bash
# A crash (a fatal signal) puts the terminal back and writes every modified
# text as NAME.SAV before the program dies; TERM=dumb is refused with a
# German word instead of a blind screen.
source "$(dirname "$0")/lib.bash"

# crash_after_typing SIGNAL FILE ORIGINAL SHOWN SAVED: the editor on FILE
# (holding ORIGINAL) gets "neu " typed, shows it before SHOWN, then gets
# SIGNAL; FILE.SAV must hold SAVED (printf forms).
crash_after_typing() {
  rm -f "$WORK/exit-code" "$WORK/stty.after" "$WORK"/*.SAV
  printf "$3" > "$WORK/$2"
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  SESSION="c$1-${2%%.*}"
  E2E_ENV="ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0" start "$2"
  send_text "neu "
  wait_for "^neu $4" 3 || fail "typing not shown in $2"
  expect_saved_on_signal "$1" "$5" "$2" "$3"
}

for signal in SEGV BUS ABRT; do
  crash_after_typing "$signal" notiz.txt 'Zeile eins\r\n' "Zeile eins" 'neu Zeile eins\r\n\x1a'
done
# A UTF-8 letter is saved in UTF-8, its characters beyond code page 437
# included, with the final line end its file had.
letter='\xe2\x80\x9eGr\xc3\xbc\xc3\x9fe\xe2\x80\x9c 5 \xe2\x82\xac\n'
crash_after_typing SEGV brief.txt "$letter" "„Grüße“" "neu $letter"

"${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
SESSION="dumb"
rm -f "$WORK/exit-code"
"${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  "env TERM=dumb MERIDOX_HOME=$HOMEDIR $BIN notiz.txt; echo \$? > $WORK/exit-code; sleep 300"
wait_for "Bildschirmsteuerung" 5 || fail "TERM=dumb: no message"
code="$(wait_exit 5)"
[ "$code" != "0" ] || fail "TERM=dumb ended with exit code 0"
echo "ok"
