# A UTF-8 letter with the characters code page 437 lacks, in the real
# terminal: „“ – … € and œ show as themselves, the euro sign typed into the
# find prompt finds it, one typed into the text is saved in UTF-8, and the
# letter goes back to the disk byte for byte.
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

printf '\xe2\x80\x9eGr\xc3\xbc\xc3\x9fe\xe2\x80\x9c \xe2\x80\x93 5 \xe2\x82\xac\xe2\x80\xa6 c\xc5\x93ur\nEnde\n' > "$WORK/brief.txt"
cp "$WORK/brief.txt" "$WORK/original"
start brief.txt

wait_for "^„Grüße“ – 5 €… cœur" 5 || fail "the letter's characters are not shown"
wait_for "brief\.txt +Zl" 5 || fail "the status line does not show the name"

# ^Q^F €: the cursor stands behind it.
send C-q C-f
wait_for "Suchen" 5 || fail "no find prompt"
send_text "€"
send Enter
sleep 0.2
send Enter
wait_for "Zl 1 +Sp +14" 5 || fail "the euro sign was not found"

# Unchanged, it is written back as it came.
send F2
for ((i = 0; i < 100; i++)); do
  [ -f "$WORK/brief.txt.BAK" ] && break
  sleep 0.05
done
cmp -s "$WORK/brief.txt" "$WORK/original" || fail "saved as $(od -An -tx1 "$WORK/brief.txt")"

# A euro sign typed on the second line goes to the disk in UTF-8.
send Down Home
send_text "€ "
wait_for "^€ Ende" 5 || fail "the typed euro sign is not shown"
save_and_quit
expect_bytes "$WORK/brief.txt" '\xe2\x80\x9eGr\xc3\xbc\xc3\x9fe\xe2\x80\x9c \xe2\x80\x93 5 \xe2\x82\xac\xe2\x80\xa6 c\xc5\x93ur\n\xe2\x82\xac Ende\n'
expect_terminal_restored
echo "ok"
