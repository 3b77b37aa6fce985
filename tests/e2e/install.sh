#!/usr/bin/env bash
# cmake --install into a temporary prefix; the installed program, started
# from another folder with a fresh HOME, finds its help file in the prefix,
# saves its settings to $HOME/.config/meridox/ and writes nothing into the
# prefix. The command line's options with their exit codes, and both manual
# pages lint-clean.
source "$(dirname "$0")/lib.bash"

BUILD="$(dirname "$BIN")"
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" > "$WORK/install.log" || fail "cmake --install: $(cat "$WORK/install.log")"
for f in bin/meridox bin/meridox-keys share/meridox/MERIDOX.HLP share/man/man1/meridox.1 \
         share/man/de/man1/meridox.1 share/applications/meridox.desktop share/doc/meridox/LICENSE; do
  [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
grep -q '^Terminal=true$' "$PREFIX/share/applications/meridox.desktop" || fail "desktop entry without Terminal=true"
grep -q '^MimeType=text/plain;' "$PREFIX/share/applications/meridox.desktop" || fail "desktop entry without text types"
MERIDOX="$PREFIX/bin/meridox"
snapshot() { (cd "$PREFIX" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot > "$WORK/prefix.before"

# The command line, with its exit codes.
expect_run() {  # expect_run CODE STDOUT-PATTERN STDERR-PATTERN ARGS...
  local code="$1" out="$2" err="$3"
  shift 3
  set +e
  "$MERIDOX" "$@" > "$WORK/stdout" 2> "$WORK/stderr" < /dev/null
  local got=$?
  set -e
  [ "$got" = "$code" ] || fail "meridox $*: exit code $got, not $code"
  if [ -n "$out" ]; then grep -q -- "$out" "$WORK/stdout" || fail "meridox $*: stdout $(cat "$WORK/stdout")"
  else [ ! -s "$WORK/stdout" ] || fail "meridox $*: wrote to stdout"; fi
  if [ -n "$err" ]; then grep -q -- "$err" "$WORK/stderr" || fail "meridox $*: stderr $(cat "$WORK/stderr")"
  else [ ! -s "$WORK/stderr" ] || fail "meridox $*: wrote to stderr: $(cat "$WORK/stderr")"; fi
}
version="$(sed -n 's/^project(meridox VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
expect_run 0 "^Aufruf: meridox" "" --help
expect_run 0 "MERIDOX_HOME" "" -h
expect_run 0 "^Version $version\$" "" --version
expect_run 0 "^Lizenz: MIT\$" "" -V
[ "$(wc -l < "$WORK/stdout")" = "3" ] || fail "--version is not three lines"
expect_run 2 "" 'unbekannte Option "-x"' -x
expect_run 2 "" 'unbekannte Option "--hilfe"' --hilfe notiz.txt
expect_run 0 "^Aufruf" "" --help -x
"$PREFIX/bin/meridox-keys" --version | grep -q "^Version $version\$" || fail "meridox-keys --version"

# Both manual pages render and are lint-clean.
for page in "$PREFIX/share/man/man1/meridox.1" "$PREFIX/share/man/de/man1/meridox.1"; do
  MANWIDTH=80 man -l "$page" > "$WORK/page" 2> "$WORK/page.err" || fail "man -l $page"
  [ ! -s "$WORK/page.err" ] || fail "man -l $page: $(cat "$WORK/page.err")"
  grep -q "meridox" "$WORK/page" || fail "$page renders empty"
  warnings="$(groff -ww -man -z "$page" 2>&1)"
  [ -z "$warnings" ] || fail "groff -ww $page: $warnings"
  if command -v mandoc > /dev/null; then
    lint="$(mandoc -T lint "$page" 2>&1)" || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
  fi
done
MANWIDTH=80 man -l "$PREFIX/share/man/de/man1/meridox.1" 2> /dev/null | grep -q "RÜCKGABEWERT" || fail "German page"

# The installed program, from another folder, HOME a fresh folder, no home
# directory of its own set; "--" opens a file named -x.
mkdir -p "$WORK/elsewhere" "$WORK/home"
printf 'Datei mit Strich\n' > "$WORK/elsewhere/-x"
launch "$WORK/elsewhere" 25 "env -u MERIDOX_HOME -u XDG_CONFIG_HOME HOME=$WORK/home $MERIDOX -- -x"
wait_for "^Datei mit Strich" 10 || fail "-- -x did not open the file -x"
send F1
wait_for "Hilfe-Themen" 5 || fail "no help topics"
send Enter
sleep 0.5
capture | grep -q "nicht gefunden" && fail "the help file was not found"
wait_for "Verlassen des Hilfe-Systems" 5 || fail "no help text"
for _ in 1 2 3; do send Escape; sleep 0.2; done
send F10 V V
wait_for "Vorgaben gesichert" 5 || fail "no settings saved"
[ -f "$WORK/home/.config/meridox/meridox.kfg" ] || fail "settings not saved to \$HOME/.config/meridox/"
for _ in 1 2 3; do send Escape; sleep 0.2; done
send C-k C-q
[ "$(wait_exit 10)" = "0" ] || fail "the installed program did not end well"
snapshot > "$WORK/prefix.after"
diff "$WORK/prefix.before" "$WORK/prefix.after" > "$WORK/prefix.diff" || fail "the prefix changed: $(cat "$WORK/prefix.diff")"
echo "ok"
