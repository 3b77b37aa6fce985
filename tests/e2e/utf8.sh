# A UTF-8 letter with an umlaut name in the real terminal: the umlauts and
# the name show, and a typed umlaut is saved in UTF-8.
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

printf '\xc3\xa4 \xc3\xb6 \xc3\xbc \xc3\x9f\r\n' > "$WORK/grüße.txt"
start grüße.txt

wait_for "^ä ö ü ß" 5 || fail "the umlauts of the letter are not shown"
wait_for "grüße\.txt +Zl" 5 || fail "the status line does not show the name"

send_text "ä"
send F2
for ((i = 0; i < 100; i++)); do
  [ -f "$WORK/grüße.txt.BAK" ] && break
  sleep 0.05
done
wait_for "^ää ö ü ß" 5 || fail "the typed umlaut is not shown"
bytes="$(od -An -tx1 "$WORK/grüße.txt" | tr -d ' \n')"
[ "$bytes" = "c3a4c3a420c3b620c3bc20c39f0d0a1a" ] || fail "saved as $bytes"
files="$(cd "$WORK" && ls -d -- *.txt *.BAK)"
[ "$files" = "$(printf 'grüße.txt\ngrüße.txt.BAK')" ] || fail "files: $files"

send C-k C-q
[ "$(wait_exit)" = "0" ] || fail "the editor did not end cleanly"
expect_terminal_restored
echo "ok"
