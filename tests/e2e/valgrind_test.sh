# One journey through every screen under valgrind memcheck: creation-free
# group editing and saving, a search with its result thinned and saved, the
# help viewer with both lookup lists stacked. No memory error, nothing
# definitely lost (curses' still-reachable blocks are suppressed), and the
# program ends normally. The waits are ten times longer. A binary built with
# the address sanitizer cannot run under valgrind: the journey is then skipped.
source "$(dirname "$0")/lib.sh" "$@"

if ! command -v valgrind >/dev/null 2>&1; then
    e2e_skip "valgrind is not installed"
fi
if grep -qa __asan_init "$E2E_BIN"; then
    e2e_skip "the binary has the address sanitizer, which cannot run under valgrind"
fi

log=$E2E_TMP/valgrind.log
E2E_TIMEOUT_SCALE=$(awk -v s="$E2E_TIMEOUT_SCALE" 'BEGIN { print (s < 10 ? 10 : s) }')
E2E_WRAP="valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite --error-exitcode=99 --track-fds=no
    --suppressions=$E2E_SRC/tests/e2e/valgrind.supp --log-file=$log"
E2E_WRAP=$(echo $E2E_WRAP)

e2e_start sample
e2e_wait_text "Vælg funktion:"

# The group editor: a publication deselected and the group saved.
e2e_send 1
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_send E
e2e_wait_row 1 "^AJOURFØRING AF SKRIFTGRUPPE"
e2e_wait_row 4 "^\* "
e2e_send Down Space
e2e_wait_row 4 "^  "
e2e_send F3
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_send Enter
e2e_wait_text "Vælg funktion:"

# A search, a line removed, the rest saved.
e2e_send 2
e2e_wait_row 1 "^SØGEKRITERIER"
e2e_type DSB
e2e_send Enter Enter Enter Enter
e2e_wait_row 1 "^SØGE-RESULTAT"
e2e_send Down Down DC F1
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send Escape
e2e_wait_row 1 "^SØGE-RESULTAT"
e2e_send F3
e2e_wait_text "Gem som ==>"
e2e_type UD
e2e_send Enter
e2e_wait_text "Vælg funktion:"
[ -s "$E2E_WORK/UD" ] || e2e_fail "the result was not saved"

# Help with both lookup lists on top, printed from the last one.
e2e_send H
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send F7
e2e_wait_row 3 "^$(iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/baneforv" | tr -d '\r' | sed -n 1p)"
e2e_send F8
e2e_wait_row 3 "^$(iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/sogeord" | tr -d '\r' | sed -n 1p)"
e2e_send F4
e2e_wait_row 3 "^$(iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/baneforv" | tr -d '\r' | sed -n 1p)"
e2e_send Escape
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send Escape
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit

# A valgrind that does not know openat2 (syscall 437) warns once and answers
# ENOSYS; the program then refuses every link, as on such a kernel. The
# warning is no error of the program's.
if [ -f "$log" ]; then
    grep -v -e 'unhandled amd64-linux syscall: 437' -e 'write your own handler' \
        -e 'README_MISSING_SYSCALL_OR_IOCTL' -e 'Nevertheless we consider this a bug' \
        -e 'valgrind.org/support/bug_reports' "$log" >"$log.errors" || true
    mv "$log.errors" "$log"
fi
if [ "$E2E_STATUS" != 0 ] || [ -s "$log" ]; then
    cat "$log" >&2
    e2e_fail "valgrind found errors or leaks (exit status $E2E_STATUS)"
fi
[ -s "$E2E_LP_OUT" ] || e2e_fail "nothing was printed"
echo "valgrind: no errors, nothing definitely lost"
e2e_pass
