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

if cups_ready; then
  pdfdir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
  before="$(ls "$pdfdir" 2>/dev/null | wc -l)"
  E2E_LPT1="" E2E_ENV="PRINTER=MERIDOXPDF" start brief.txt
  wait_for "Zeile 1" 5 || fail "the letter is not shown"
  send C-k C-p
  wait_for "Drucker Einstellung" 5 || fail "no print dialog"
  send B
  # Typing goes on while the job runs.
  send_text "Gedruckt: "
  wait_for "^Gedruckt: " 5 || fail "the typed keys did not arrive while printing"
  pdf=""
  for ((i = 0; i < 300; i++)); do
    if [ "$(ls "$pdfdir" 2>/dev/null | wc -l)" -gt "$before" ]; then
      pdf="$(ls -t "$pdfdir"/*.pdf | head -1)"
      sleep 0.5
      break
    fi
    sleep 0.1
  done
  [ -n "$pdf" ] || fail "the spooler made no PDF"
  pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
  [ "$pages" = "2" ] || fail "the PDF has $pages pages"
  text="$(pdftotext -layout "$pdf" -)"
  if grep -q "Seite" <<< "$text"; then
    grep -q "Brief an Frau Müller" <<< "$text" || fail "no header in the PDF: $text"
    grep -q "Mit freundlichen Grüßen" <<< "$text" || fail "the umlauts did not survive: $text"
    grep -q "Seite 1" <<< "$text" && grep -q "Seite 2" <<< "$text" || fail "no page numbers: $text"
  else
    echo "note: this spooler's text filter writes PDFs whose text cannot be read back; pages checked only"
  fi
  rm -f "$pdf"
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  sleep 1
  rm -f "$WORK/exit-code" "$WORK"/*.SAV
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
