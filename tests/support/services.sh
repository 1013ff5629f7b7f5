# Sourced by test.sh just before ctest. Starts what the tests need outside the process and stops it
# when test.sh's shell exits.
#
# A private CUPS scheduler: its own configuration, spool and socket in a fresh folder, so it never
# touches the machine's own scheduler or printers. It carries one queue on the virtual PDF printer
# (cups-pdf), which writes every job as a PDF file into a known folder. Exported for the tests:
#   CUPS_SERVER            the scheduler's socket; libcups, Qt's print support and lpstat use it
#   QM_TEST_PRINTER        the queue's name
#   QM_TEST_PRINT_OUT      the folder that receives the printed PDF files
# Print tests skip when QM_TEST_PRINTER is not set (a plain ctest run).
#
# Needs root: cupsd runs its backends as root and cups-pdf reads its per-queue settings from
# /etc/cups (a file named after the queue instance, removed again on exit).

qm_cups_root=""
qm_cups_pid=""
qm_cups_pdf_conf=""

qm_services_stop()
{
    if [ -n "$qm_cups_pid" ]; then
        kill "$qm_cups_pid" 2>/dev/null || true
        wait "$qm_cups_pid" 2>/dev/null || true
        qm_cups_pid=""
    fi
    [ -n "$qm_cups_pdf_conf" ] && rm -f "$qm_cups_pdf_conf"
    [ -n "$qm_cups_root" ] && rm -rf "$qm_cups_root"
    qm_cups_pdf_conf=""
    qm_cups_root=""
}

qm_cups_write_config()
{
    local root=$1
    mkdir -p "$root"/{spool/tmp,cache,state,log,ppd,out,pdf-spool}
    chmod 755 "$root"
    chmod 1777 "$root/out"
    cat >"$root/cups-files.conf" <<EOF
ServerRoot $root
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
SystemGroup root
User lp
Group lp
EOF
    cat >"$root/cupsd.conf" <<EOF
LogLevel warn
Listen $root/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

qm_cups_wait_running()
{
    local tries
    for tries in $(seq 1 100); do
        if lpstat -r 2>/dev/null | grep -q "is running"; then
            return 0
        fi
        kill -0 "$qm_cups_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

qm_cups_pdf_ppd()
{
    local ppd
    for ppd in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/cups/model/CUPS-PDF_opt.ppd; do
        [ -f "$ppd" ] && { echo "$ppd"; return 0; }
    done
    return 1
}

qm_cups_start()
{
    local ppd instance queue=PagecraftPDF
    ppd=$(qm_cups_pdf_ppd) || { echo "services.sh: the cups-pdf driver is not installed" >&2; return 1; }
    qm_cups_root=$(mktemp -d /tmp/qm-cups.XXXXXX)
    qm_cups_write_config "$qm_cups_root"
    /usr/sbin/cupsd -f -c "$qm_cups_root/cupsd.conf" -s "$qm_cups_root/cups-files.conf" \
        >"$qm_cups_root/log/cupsd.out" 2>&1 &
    qm_cups_pid=$!
    export CUPS_SERVER="$qm_cups_root/cups.sock"
    if ! qm_cups_wait_running; then
        echo "services.sh: the CUPS scheduler did not start:" >&2
        cat "$qm_cups_root/log/cupsd.out" "$qm_cups_root/log/error_log" >&2 2>/dev/null || true
        return 1
    fi

    # cups-pdf reads /etc/cups/cups-pdf-<instance>.conf for the device URI cups-pdf:/<instance>.
    instance="qm${qm_cups_root##*.}"
    qm_cups_pdf_conf="/etc/cups/cups-pdf-$instance.conf"
    cat >"$qm_cups_pdf_conf" <<EOF
Out $qm_cups_root/out
Spool $qm_cups_root/pdf-spool
Log $qm_cups_root/log
Grp lp
Label 0
EOF
    lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" \
        -o printer-error-policy=abort-job -o pdftops-renderer-default=pdftocairo 2>/dev/null \
        || { echo "services.sh: could not add the PDF queue" >&2; return 1; }
    export QM_TEST_PRINTER="$queue"
    export QM_TEST_PRINT_OUT="$qm_cups_root/out"
    echo "services.sh: CUPS scheduler $qm_cups_pid, queue $queue writes PDF files to $QM_TEST_PRINT_OUT"
}

trap qm_services_stop EXIT

if [ "$(id -u)" -ne 0 ]; then
    echo "services.sh: not root, so no CUPS scheduler; the print tests will skip" >&2
elif ! qm_cups_start; then
    qm_services_stop
    unset CUPS_SERVER QM_TEST_PRINTER QM_TEST_PRINT_OUT
    false
fi
