# Printing a two-page German letter in the background while keys are typed:
# to the system's spooler through the default "|lp" port, where CUPS with a
# PDF printer can run here, and the same job to a file, byte for byte.
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

letter=$'@PL 12\n@MT 2\n@MB 2\n@HE Brief an Frau Müller\n@FO Seite #\n'
for i in 1 2 3 4 5 6 7 8 9; do letter+="Zeile $i"$'\n'; done
letter+=$'Mit freundlichen Grüßen\n'
printf '%s' "$letter" > "$WORK/brief.txt"

# The page blocks end their lines with CR LF and the footer with a form
# feed (the shipped plain driver); the text keeps its LF.
expected=$' Brief an Frau Müller\r\n\r\n'
for i in 1 2 3 4 5 6 7 8; do expected+="Zeile $i"$'\n'; done
expected+=$' Seite 1\r\n\f Brief an Frau Müller\r\n\r\nZeile 9\nMit freundlichen Grüßen\n'
expected+=$'\r\n\r\n\r\n\r\n\r\n\r\n Seite 2\r\n\f\x1a'

# CUPS with a PDF printer: installed when missing and this machine allows it.
cups_ready() {
  if ! command -v lp >/dev/null || ! command -v pdftotext >/dev/null || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null || return 1
    DEBIAN_FRONTEND=noninteractive timeout 240 apt-get install -y -qq --no-install-recommends \
      cups printer-driver-cups-pdf poppler-utils >/dev/null 2>&1 || return 1
  fi
  pgrep -x cupsd >/dev/null || cupsd || return 1
  for ((i = 0; i < 50; i++)); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  lpstat -p MERIDOXPDF >/dev/null 2>&1 ||
    lpadmin -p MERIDOXPDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd >/dev/null 2>&1 || return 1
}

# The PDF the spooler writes after the mark was set (names repeat between runs).
pdf_after_mark() {
  local found=""
  for ((i = 0; i < 300; i++)); do
    found="$(find "$pdfdir" -name '*.pdf' -newer "$WORK/mark" 2>/dev/null | head -1)"
    [ -n "$found" ] && { sleep 0.5; echo "$found"; return; }
    sleep 0.1
  done
}

if cups_ready; then
  # One job at a time in the spooler's folder: the build legs run this test
  # side by side, and a PDF is known only by its time.
  exec 9>"${TMPDIR:-/tmp}/meridox-e2e-cups.lock"
  flock 9
  pdfdir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
  touch "$WORK/mark"
  E2E_LPT1="" E2E_ENV="PRINTER=MERIDOXPDF" start brief.txt
  wait_for "Zeile 1" 5 || fail "the letter is not shown"
  send C-k C-p
  wait_for "Drucker Einstellung" 5 || fail "no print dialog"
  send B
  # Typing goes on while the job runs.
  send_text "Gedruckt: "
  wait_for "^Gedruckt: " 5 || fail "the typed keys did not arrive while printing"
  pdf="$(pdf_after_mark)"
  [ -n "$pdf" ] || fail "the spooler made no PDF"
  pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
  [ "$pages" = "2" ] || fail "the PDF has $pages pages"
  # This spooler's text filter embeds its font without a map back to the
  # characters, so pdftotext cannot spell the PDF out. What the spooler got
  # is kept through a command port of the same kind, checked as text, and
  # given to lp by hand: both PDFs must render alike, page by page.
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  sleep 1
  rm -f "$WORK/exit-code" "$WORK"/*.SAV
  E2E_LPT1="|cat > $WORK/spool.txt" start brief.txt
  wait_for "Zeile 1" 5 || fail "the letter is not shown"
  send C-k C-p
  wait_for "Drucker Einstellung" 5 || fail "no print dialog"
  send B
  for ((i = 0; i < 100; i++)); do
    grep -q "Seite 2" "$WORK/spool.txt" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.3
  spool="$(cat "$WORK/spool.txt")"
  grep -q "Brief an Frau Müller" <<< "$spool" || fail "no header in the spooler's text: $spool"
  grep -q "Mit freundlichen Grüßen" <<< "$spool" || fail "the umlauts did not reach the spooler: $spool"
  grep -q "Seite 1" <<< "$spool" && grep -q "Seite 2" <<< "$spool" || fail "no page numbers: $spool"
  [ "$(tr -cd '\f' < "$WORK/spool.txt" | wc -c)" = "1" ] || fail "not one form feed between the pages"
  ! grep -q $'\r' "$WORK/spool.txt" || fail "CR in the spooler's text"
  iconv -f UTF-8 -t UTF-8 "$WORK/spool.txt" >/dev/null || fail "the spooler's text is no UTF-8"
  mv "$pdf" "$WORK/printed.pdf"
  pdf="$WORK/printed.pdf"
  touch "$WORK/mark"
  lp -d MERIDOXPDF -t reference "$WORK/spool.txt" >/dev/null || fail "lp refused the reference"
  reference="$(pdf_after_mark)"
  [ -n "$reference" ] || fail "the spooler made no reference PDF"
  pdftoppm -r 40 -gray "$pdf" "$WORK/printed" 2>/dev/null
  pdftoppm -r 40 -gray "$reference" "$WORK/reference" 2>/dev/null
  for page in 1 2; do
    cmp -s "$WORK/printed-$page.pgm" "$WORK/reference-$page.pgm" ||
      fail "page $page of the printed PDF differs from the spooler's text printed by hand"
  done
  rm -f "$reference"
  rm -f "$pdf"
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  sleep 1
  rm -f "$WORK/exit-code" "$WORK"/*.SAV
  exec 9>&-
else
  echo "skipped: CUPS with a PDF printer cannot run on this machine; the job is checked printed to a file"
fi

# The same job to a file.
start brief.txt
wait_for "Zeile 1" 5 || fail "the letter is not shown"
send C-k C-p
wait_for "Drucker Einstellung" 5 || fail "no print dialog"
send A
wait_for "Einheit" 5 || fail "no output choice"
send Enter
wait_for "Ausgabedatei" 5 || fail "no output prompt"
send_text "brief.prn"
send Enter
send B
for ((i = 0; i < 100; i++)); do
  [ -s "$WORK/brief.prn" ] && [ "$(tail -c1 "$WORK/brief.prn" | od -An -tx1 | tr -d ' ')" = "1a" ] && break
  sleep 0.05
done
[ "$(cat "$WORK/brief.prn"; printf .)" = "$expected." ] || fail "the printed file differs: $(od -c "$WORK/brief.prn" | head -20)"
send C-k C-q
[ "$(wait_exit)" = "0" ] || fail "the editor did not end cleanly"
echo "ok"
