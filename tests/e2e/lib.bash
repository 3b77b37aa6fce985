# Shared steps of the tmux end-to-end tests: the real binary in a real
# terminal at 80x25.
set -euo pipefail

BIN="$(readlink -f "$1")"
WORK="$(mktemp -d /tmp/meridox-e2e-XXXXXX)"
HOMEDIR="$WORK/.meridox"
mkdir -p "$HOMEDIR"
SOCKET="meridox-e2e-$$"
SESSION="t"
TMUX_CMD=(tmux -L "$SOCKET" -f /dev/null)

cleanup() {
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  capture >&2 || true
  exit 1
}

# start ARGS...: runs the editor in a fresh 80x25 tmux session in $WORK
# (E2E_LPT1 replaces the printer target, E2E_ENV adds variables).
start() {
  local args=""
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  local lpt1
  lpt1="$(printf '%q' "${E2E_LPT1-$WORK/lpt1.out}")"
  "${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
    "stty -g > $WORK/stty.before; env MERIDOX_HOME=$HOMEDIR HOME=$WORK MERIDOX_LPT1=$lpt1 ${E2E_ENV:-} $BIN$args; echo \$? > $WORK/exit-code; stty -g > $WORK/stty.after; sleep 300"
  "${TMUX_CMD[@]}" set -s escape-time 10 >/dev/null
  wait_for "Zl|Datei|Fenster|Men" 10 || fail "the editor did not start"
}

capture() { "${TMUX_CMD[@]}" capture-pane -p -t "$SESSION"; }
capture_escapes() { "${TMUX_CMD[@]}" capture-pane -p -e -t "$SESSION"; }
send() { "${TMUX_CMD[@]}" send-keys -t "$SESSION" "$@"; }
send_text() { "${TMUX_CMD[@]}" send-keys -t "$SESSION" -l "$1"; }

# wait_for REGEX [SECONDS]: until the screen shows it.
wait_for() {
  local pattern="$1" limit="${2:-5}" i
  for ((i = 0; i < limit * 20; i++)); do
    if capture | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# row N: the screen's row N (1-based).
row() { capture | sed -n "${1}p"; }

# wait_exit [SECONDS]: the program has ended; prints its exit code.
wait_exit() {
  local limit="${1:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if [ -s "$WORK/exit-code" ]; then cat "$WORK/exit-code"; return 0; fi
    sleep 0.05
  done
  fail "the editor did not end"
}

pane_pid() { "${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_pid}'; }
editor_pid() { pgrep -P "$(pane_pid)" -f "$BIN" | head -n 1; }

# The terminal modes after the editor ended are the ones before it.
expect_terminal_restored() {
  local i
  for ((i = 0; i < 100; i++)); do [ -s "$WORK/stty.after" ] && break; sleep 0.05; done
  cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal modes not restored"
}

# expect_bytes FILE FORMAT [WHAT]: FILE holds the bytes printf makes of
# FORMAT, or the test fails showing the bytes it holds.
expect_bytes() {
  local expected actual
  # shellcheck disable=SC2059 # FORMAT is the printf format
  expected="$(printf "$2" | od -An -tx1)"
  actual="$(od -An -tx1 < "$1")"
  [ "$actual" = "$expected" ] || fail "${3:-file} bytes:$actual"
}

# cpu_ticks PID: user + system clock ticks used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# quit_discarding: ^K^Q, no to the not-saved question; the editor ends with
# exit code 0 and the terminal as it was.
quit_discarding() {
  send C-k C-q
  wait_for "nicht gesichert" 5 || fail "not-saved question"
  send n
  local code
  code="$(wait_exit 10)"
  [ "$code" = "0" ] || fail "exit code $code"
  expect_terminal_restored
}

# save_and_quit: F2, then ^K^Q; the editor ends with exit code 0.
save_and_quit() {
  send F2
  sleep 0.5
  send C-k C-q
  local code
  code="$(wait_exit 10)"
  [ "$code" = "0" ] || fail "exit code $code"
}

# launch DIR ROWS COMMAND: a shell command line in a fresh 80-column tmux
# session of ROWS rows, started in DIR; its exit code lands in
# $WORK/exit-code (for wait_exit).
launch() {
  : > "$WORK/exit-code"
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  # A server just told to end may still hold the socket for a moment.
  local i
  for ((i = 0; i < 20; i++)); do
    "${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y "$2" -c "$1" \
      "$3; echo \$? > $WORK/exit-code; sleep 300" 2>/dev/null && break
    sleep 0.1
  done
  "${TMUX_CMD[@]}" set -s escape-time 10 >/dev/null
}

# expect_saved_on_signal SIGNAL BYTES [FILE ORIGINAL]: the editor (started
# on FILE, which held ORIGINAL; notiz.txt with "Zeile eins" CR LF unless
# given) gets SIGNAL; it ends with a non-zero exit code, FILE is as it was,
# FILE.SAV holds BYTES (printf forms) and the terminal is as it was.
expect_saved_on_signal() {
  local signal="$1" bytes="$2" file="${3:-notiz.txt}" original="${4:-Zeile eins\r\n}" pid code
  pid="$(editor_pid)"
  [ -n "$pid" ] || fail "no editor process"
  kill -"$signal" "$pid"
  code="$(wait_exit 10)"
  [ "$code" != "0" ] || fail "SIG$signal ended with exit code 0"
  [ -f "$WORK/$file.SAV" ] || fail "SIG$signal: no $file.SAV"
  expect_bytes "$WORK/$file.SAV" "$bytes" "SIG$signal: .SAV"
  expect_bytes "$WORK/$file" "$original" "SIG$signal: $file"
  expect_terminal_restored
}
