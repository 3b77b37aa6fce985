#!/usr/bin/env bash
# Keys as a real terminal sends them reach the editor as PC keys: cursor
# keys with and without Ctrl, Ins, Del, function keys, Alt and Shift-Tab.
source "$(dirname "$0")/lib.bash"

printf 'eins zwei drei\r\n' > "$WORK/k.txt"
start k.txt
status() { row 2; }
expect_status() { wait_for "$1" 3 || fail "$2: $(status)"; }

send End;     expect_status "Zl 1 +Sp +15 " "End"
send Home;    expect_status "Zl 1 +Sp +1 " "Home"
send C-Right; expect_status "Zl 1 +Sp +6 " "Ctrl-Right"
send IC;      expect_status "Übers" "Ins"
send IC;      expect_status "E-füg" "Ins again"
send DC
wait_for "^eins wei drei" 3 || fail "Del: $(row 3)"
send F5
wait_for "^►Z◄" 3 || fail "F5 zoom mark: $(status)"
send F5
sleep 0.2
[[ "$(status)" != "►Z◄"* ]] || fail "F5 again: $(status)"
send M-b
wait_for "^eins BBwei drei" 3 || fail "Alt-B font codes: $(row 3)"
expect_status "Zl 1 +Sp +7 " "Alt-B leaves the cursor between the codes"
send BTab;    expect_status "Zl 1 +Sp +1 " "Shift-Tab"
send C-End;   expect_status "Zl 2 +Sp +1 " "Ctrl-End"
send C-PPage; expect_status "Zl 1 +Sp +1 " "Ctrl-PgUp"
send F10
wait_for "Datei" 3 || fail "F10 menu"
send Escape
sleep 0.2
quit_discarding
echo "ok"
