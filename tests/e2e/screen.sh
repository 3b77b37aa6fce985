#!/usr/bin/env bash
# The screen as updates leave it, composed cell by cell against what the
# terminal shows (a page down, scrolling line by line through a scrolling
# region, sideways past column 80 and back, a box opened and closed), is
# byte for byte what tmux shows after a full repaint of the same state,
# colours included, and its rows are the file's lines; for the terminal
# descriptions of tmux, xterm, screen and the Linux console.
source "$(dirname "$0")/lib.bash"

for i in $(seq 1 200); do
  if ((i % 7 == 0)); then
    printf 'Zeile %03d %s\r\n' "$i" "$(printf 'abcdefghij%.0s' {1..12})"
  else
    printf 'Zeile %03d lorem ipsum dolor sit amet\r\n' "$i"
  fi
done > "$WORK/text.txt"
mapfile -t lines < <(tr -d '\r' < "$WORK/text.txt")

# The screen cell by cell with its colours and attributes, one cell to a
# line, as a user sees it: a blank shows no foreground colour (a terminal
# that erases with the background set leaves it at its default), and
# blanks of the default background end a row like no cells at all.
cells() {
  capture_escapes | LC_ALL=C awk '
    function reset() { fg = "-"; bg = "-"; at = "" }
    function sgr(list,   n, p, i) {
      n = split(list, p, ";")
      if (list == "") { reset(); return }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (v == 0) reset()
        else if (v == 38 || v == 48) { c = (p[i + 1] == 5) ? p[i + 2] : p[i + 2] "," p[i + 3] "," p[i + 4]; if (v == 38) fg = c; else bg = c; i += (p[i + 1] == 5) ? 2 : 4 }
        else if (v >= 30 && v <= 37) fg = v - 30
        else if (v >= 90 && v <= 97) fg = v - 82
        else if (v == 39) fg = "-"
        else if (v >= 40 && v <= 47) bg = v - 40
        else if (v >= 100 && v <= 107) bg = v - 92
        else if (v == 49) bg = "-"
        else if (v < 10) at = at v
        else if (v >= 21 && v <= 29) gsub(v - 20 == 2 ? "[12]" : v - 20, "", at)
      }
    }
    # The attributes carry on from one row to the next, as tmux writes them.
    NR == 1 { reset() }
    {
      col = 0
      line = $0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == "\033[") {
          end = index(line, "m")
          sgr(substr(line, 3, end - 3))
          line = substr(line, end + 1)
          continue
        }
        ch = substr(line, 1, 1)
        line = substr(line, 2)
        # The bytes that continue a UTF-8 character stay with it.
        if (ch >= "\200" && ch < "\300") { row[col] = row[col] ch; continue }
        row[++col] = NR ":" (ch == " " && at !~ /[457]/ ? "*" : fg) "/" bg "/" at " " ch
      }
      # Blanks of the default background that end a row show nothing.
      while (col > 0 && row[col] == NR ":*/-/  ") col--
      for (i = 1; i <= col; i++) print row[i]
    }'
}

# settle: until two captures a moment apart agree.
settle() {
  local a b i
  b="$(capture_escapes)"
  for ((i = 0; i < 50; i++)); do
    sleep 0.1
    a="$b"
    b="$(capture_escapes)"
    [ "$a" == "$b" ] && return 0
  done
  return 1
}

# The screen after a change of size forces the editor to paint it whole.
repainted() {
  "${TMUX_CMD[@]}" resize-window -t "$SESSION" -x 81 -y 25
  sleep 0.2
  "${TMUX_CMD[@]}" resize-window -t "$SESSION" -x 80 -y 25
  settle
  cells
}

same_as_repaint() {
  settle || fail "$1: the screen does not settle"
  local before after
  before="$(cells)"
  after="$(repainted)"
  if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") > "$WORK/cells.diff" || true
    head -n 20 "$WORK/cells.diff" >&2
    fail "$TERM_NAME, $1: the screen differs from a full repaint"
  fi
}

# Rows 3 to 25 show consecutive lines of the file from its line $1 on,
# from their column $2 + 1 on.
shows_lines_from() {
  local first="$1" left="${2:-0}" r
  for ((r = 3; r <= 25; r++)); do
    local want="${lines[first + r - 4]:left:80}"
    [ "$(row "$r")" == "$want" ] || fail "$TERM_NAME: row $r shows '$(row "$r")', not '$want'"
  done
}

# One terminal description, in a tmux server of its own.
check_terminal() {
  TERM_NAME="$1"
  E2E_ENV="TERM=$TERM_NAME" start text.txt
  wait_for "Zeile 001" 5 || fail "$TERM_NAME: the text is not shown"
  shows_lines_from 1

  send NPage
  wait_for "text\.txt +Zl 23 " 3 || fail "$TERM_NAME: PgDn: $(row 2)"
  same_as_repaint "a page down"
  shows_lines_from 23

  # The cursor to the window's last row, lines scrolling in one by one,
  # then the same upwards.
  for ((i = 0; i < 25; i++)); do send Down; done
  wait_for "text\.txt +Zl 48 " 3 || fail "$TERM_NAME: Down: $(row 2)"
  for ((i = 0; i < 26; i++)); do send Up; done
  wait_for "text\.txt +Zl 22 " 3 || fail "$TERM_NAME: Up: $(row 2)"
  same_as_repaint "scrolled line by line"

  # Along line 28 (130 columns) past the screen's right edge and back, the
  # last columns one key at a time.
  send C-q C-r
  wait_for "text\.txt +Zl 1 " 3 || fail "$TERM_NAME: ^Q^R: $(row 2)"
  for ((i = 0; i < 27; i++)); do send Down; done
  for ((i = 0; i < 79; i++)); do send Right; done
  wait_for "text\.txt +Zl 28 +Sp +80 " 3 || fail "$TERM_NAME: Right: $(row 2)"
  for ((i = 81; i <= 92; i++)); do
    send Right
    wait_for "text\.txt +Zl 28 +Sp +$i " 3 || fail "$TERM_NAME: Right: $(row 2)"
  done
  same_as_repaint "scrolled sideways"
  for ((i = 0; i < 79; i++)); do send Left; done
  wait_for "text\.txt +Zl 28 +Sp +13 " 3 || fail "$TERM_NAME: Left: $(row 2)"
  for ((i = 12; i >= 5; i--)); do
    send Left
    wait_for "text\.txt +Zl 28 +Sp +$i " 3 || fail "$TERM_NAME: Left: $(row 2)"
  done
  same_as_repaint "scrolled back"

  # A box over the text, and the text again when it closes.
  send C-k C-r
  wait_for "╔" 3 || fail "$TERM_NAME: the box is not shown"
  send Escape
  settle
  shows_lines_from 6 4
  same_as_repaint "the box closed"

  send C-k C-q
  [ "$(wait_exit 10)" = "0" ] || fail "$TERM_NAME: the editor did not end cleanly"
  expect_terminal_restored
}

# The descriptions side by side, each with its own server and folder.
names=(tmux-256color xterm-256color screen linux)
pids=()
for name in "${names[@]}"; do
  (
    WORK="$WORK/$name"
    HOMEDIR="$WORK/.meridox"
    mkdir -p "$HOMEDIR"
    cp "$WORK/../text.txt" "$WORK/text.txt"
    SOCKET="$SOCKET-$name"
    TMUX_CMD=(tmux -L "$SOCKET" -f /dev/null)
    trap '"${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true' EXIT
    check_terminal "$name"
  ) > "$WORK/$name.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!names[@]}"; do
  if ! wait "${pids[i]}"; then
    cat "$WORK/${names[i]}.log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "ok"
