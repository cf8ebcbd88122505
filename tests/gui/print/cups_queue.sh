#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command against a CUPS of its own: a private cupsd on a socket in a
# fresh directory, with one cups-pdf queue, made the default, whose PDFs land
# in a directory of the same place. The command sees CUPS_SERVER,
# MARKS_TEST_PRINTER (the queue) and MARKS_TEST_PRINT_OUT (where the PDFs
# arrive). Everything goes at the end, the cupsd too.
# Needs root (cupsd, and the cups-pdf backend runs as root); exits 77, the
# tests' "skipped", where the printing system is not there to use.
set -euo pipefail

if [[ $(id -u) -ne 0 || ! -x /usr/sbin/cupsd || ! -x /usr/lib/cups/backend/cups-pdf ||
    ! -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]]; then
    echo "cups_queue: needs root, cupsd and printer-driver-cups-pdf" >&2
    exit 77
fi

# shellcheck source=../../../scripts/lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/harness.sh"
work_folder marks-cups
place=$work
if [[ -n ${MARKS_KEEP_CUPS:-} ]]; then
    keep_work=1
    keep_note="cups_queue: kept $place"
fi
queue="marks-test-$$"
# cups-pdf reads its settings only from /etc/cups; this queue's own file.
settings="/etc/cups/cups-pdf-$queue.conf"
on_exit rm -f "$settings"

mkdir -p "$place"/{etc/ppd,spool/tmp,cache,state,log,out,cups-pdf}
chmod 755 "$place" "$place/out"
chmod 1777 "$place/cups-pdf"
socket="$place/cups.sock"

cat >"$place/etc/cups-files.conf" <<CONF
ServerRoot $place/etc
RequestRoot $place/spool
TempDir $place/spool/tmp
CacheDir $place/cache
StateDir $place/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $place/log/access_log
ErrorLog $place/log/error_log
PageLog $place/log/page_log
SystemGroup root
FileDevice No
CONF
cat >"$place/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$settings" <<CONF
Out $place/out
AnonDirName $place/out
Spool $place/cups-pdf
Log $place/log
Grp root
UserUMask 0022
Label 0
CONF

/usr/sbin/cupsd -f -c "$place/etc/cupsd.conf" -s "$place/etc/cups-files.conf" &
on_exit stop_process "$!"
if ! poll 10 test -S "$socket"; then
    echo "cups_queue: cupsd did not start" >&2
    cat "$place/log/error_log" >&2 || true
    exit 1
fi
export CUPS_SERVER=$socket
/usr/sbin/lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
/usr/sbin/lpadmin -d "$queue"
# The PostScript on the way to cups-pdf keeps the text as text (TrueType with
# its Unicode map) only when poppler's cairo back end writes it; Ghostscript,
# the default, turns every glyph into a picture.
/usr/sbin/lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo

export MARKS_TEST_PRINTER=$queue MARKS_TEST_PRINT_OUT=$place/out
status=0
"$@" || status=$?
if [[ $status -ne 0 ]]; then
    echo "cups_queue: the command failed; the daemon's log:" >&2
    tail -n 40 "$place/log/error_log" >&2 || true
fi
exit "$status"
