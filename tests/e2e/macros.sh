#!/usr/bin/env bash
# Macros with the keys a terminal sends: recorded, kept in slot 3, played
# with Alt-3, edited in the key sequence editor with F12 as Scroll Lock,
# and saved to a macro file.
source "$(dirname "$0")/lib.bash"

printf '\r\n' > "$WORK/m.txt"
start m.txt

send C-j C-t
wait_for "►R◄" 3 || fail "recording mark"
send_text "ab"; send Left; send_text "X"
send C-j C-t
wait_for "Makros" 3 || fail "slot list after recording"
send_text "3"
wait_for "Kurzbeschreibung" 3 || fail "description prompt"
send_text "Test"; send Enter
sleep 0.2
[[ "$(row 2)" != *"►R◄"* ]] || fail "recording still on"

send M-3
wait_for "^aXaXbb" 3 || fail "Alt-3 plays slot 3: $(row 3)"

# The key sequence editor: Enter is a key of the macro only with Scroll Lock.
send F10; send_text "MV3"; send Enter
wait_for "Befehl" 3 || fail "key sequence editor"
wait_for "ab<Lft>X" 3 || fail "the macro's keys by name"
send F12
wait_for "Tasten" 3 || fail "F12 switches to literal keys"
send End
wait_for "<End>ab<Lft>X" 3 || fail "End inserted as a key"
send F12
wait_for "Befehl" 3 || fail "F12 switches back"
send Left Delete
wait_for "║ ab<Lft>X " 3 || fail "Left and Del remove the key inserted"
send Right Right Right Right; send F12; send Enter; send F12
wait_for "ab<Lft>X<Enter>" 3 || fail "Enter inserted behind the keys"
send Enter
sleep 0.2
send Escape Escape
sleep 0.2

send F10; send_text "MSneu"; send Enter
for ((i = 0; i < 40; i++)); do [ -s "$WORK/neu.MAC" ] && break; sleep 0.05; done
printf '\x06MACROS\x00\x05ab\x00\x4bX\x00\x00\x00\x00\x04Test\x06ab\x00\x4bX\r\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
  > "$WORK/expected.MAC"
cmp -s "$WORK/neu.MAC" "$WORK/expected.MAC" || fail "macro file: $(od -c "$WORK/neu.MAC" | head -5)"

quit_discarding
echo "ok"
