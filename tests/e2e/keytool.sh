#!/usr/bin/env bash
# meridox-keys binds F11 to command 167 in a copy of the program, and the
# copy toggles the 43/50-line mode with F11 at 80x50; a damaged table is
# refused and the file left as it was.
source "$(dirname "$0")/lib.bash"

TOOL="$(dirname "$BIN")/meridox-keys"
[ -x "$TOOL" ] || fail "no meridox-keys beside the program"
COPY="$WORK/meridox"
cp "$BIN" "$COPY"

"$TOOL" -f "$COPY" bind '<F11>' 167 > "$WORK/out" || fail "bind: exit code $?"
grep -q "^<F11> .*167  Toggle43Lines" "$WORK/out" || fail "bind said: $(cat "$WORK/out")"
"$TOOL" -f "$COPY" list | grep -q "^<F11> .*167" || fail "the binding is not listed"
[ -x "$COPY" ] || fail "the copy lost its execute permission"

seq -f 'Zeile %g' 1 60 > "$WORK/zeilen.txt"
launch "$WORK" 50 "env MERIDOX_HOME=$HOMEDIR HOME=$WORK $COPY zeilen.txt"
wait_for "^Zeile 48" 10 || fail "not started in the 50-line mode"
send F11
wait_for "^Zeile 23" 3 || fail "F11 gave no 25-line mode"
sleep 0.3
row 26 | grep -q "Zeile" && fail "rows below 25 still show text"
send F11
wait_for "^Zeile 48" 3 || fail "F11 again gave no 50-line mode"
send C-k C-q
[ "$(wait_exit 10)" = "0" ] || fail "the copy did not end well"

# A damaged table: nine keys in the first entry.
offset=$(LC_ALL=C grep -obUaP '\x1aKEYBOARD INSTALLATION AREA\x00\x04' "$COPY" | cut -d: -f1)
printf '\x09' | dd of="$COPY" bs=1 seek=$((offset + 29)) conv=notrunc status=none
cp "$COPY" "$WORK/damaged"
for args in "bind <F12> 166" "unbind <F11>" "list"; do
  set +e
  # shellcheck disable=SC2086
  "$TOOL" -f "$COPY" $args > "$WORK/out" 2> "$WORK/err"
  code=$?
  set -e
  [ "$code" = "1" ] || fail "$args on a damaged table: exit code $code"
  grep -q "beschädigt" "$WORK/err" || fail "$args: $(cat "$WORK/err")"
  cmp -s "$COPY" "$WORK/damaged" || fail "$args changed the damaged file"
done
ls -a "$WORK" | grep -q "meridox-keys-" && fail "a temporary copy was left behind"

# A table without a key for command 46 is refused too; standard repairs.
"$TOOL" -f "$COPY" standard || fail "reset: exit code $?"
cmp -s "$COPY" "$BIN" || fail "reset did not give the delivered table"
"$TOOL" -f "$COPY" unbind '^O^A' > /dev/null
set +e
"$TOOL" -f "$COPY" unbind '<ShiftF3>' 2> "$WORK/err"
code=$?
set -e
[ "$code" = "1" ] && grep -q "Befehl 46" "$WORK/err" || fail "the last key of command 46 was removed ($code)"
echo "ok"
