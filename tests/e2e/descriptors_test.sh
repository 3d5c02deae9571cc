# Every descriptor the program opens is closed again by the time it ends: the
# self-pipe of the terminal, the files it read, the pipe into lp. valgrind's
# descriptor tracking lists at exit what is still open and where it was opened;
# only what the program was started with may remain. Without valgrind, or with
# the address sanitizer (which cannot run under valgrind), the journey cannot
# run and is skipped.
source "$(dirname "$0")/lib.sh" "$@"

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind not installed: journey skipped"
    exit 77
fi
if grep -qa __asan_init "$E2E_BIN"; then
    echo "the binary has the address sanitizer: journey skipped"
    exit 77
fi

log=$E2E_TMP/valgrind.log
E2E_TIMEOUT_SCALE=$(awk -v s="$E2E_TIMEOUT_SCALE" 'BEGIN { print (s < 10 ? 10 : s) }')
E2E_WRAP="valgrind --quiet --track-fds=yes --log-file=$log"

# The help read and printed, a group chosen, then the end by Esc.
e2e_start sample
e2e_wait_text "Vælg funktion:"
e2e_send H
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send F4
e2e_wait_text "Vælg funktion:"
e2e_send 1
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_send Enter
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
[ -s "$E2E_LP_OUT" ] || e2e_fail "nothing was printed"

# Each descriptor listed is followed by where it came from: the program's own
# ones by a stack, the ones it was started with by "<inherited from parent>".
grep -q "FILE DESCRIPTORS:" "$log" || {
    cat "$log" >&2
    e2e_fail "valgrind did not report the descriptors at exit"
}
left=$(awk '/Open file descriptor/ { fd = $0; getline; if ($0 !~ /inherited from parent/) print fd }' "$log")
if [ -n "$left" ]; then
    cat "$log" >&2
    e2e_fail "descriptors left open at exit: $left"
fi
e2e_pass
