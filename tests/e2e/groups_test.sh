# Publication groups from the main menu: a folder without group files, so that
# choice 1 asks for a name at once (typed with Danish letters); the new group in
# the overview; the editor's Space, Del and F3 with the file's bytes checked;
# a second group made with N and deleted again with Del.
source "$(dirname "$0")/lib.sh" "$@"

e2e_bytes TOG.DTA 'Tog\r\n1\\DSB\\Litra MY\\1954\r\n'
e2e_bytes DAMP.DTA 'Damplokomotiver\r\n2\\DSB\\Litra E\\1937\r\n'
e2e_start

e2e_wait_text "Vælg funktion:"
e2e_send 1
e2e_wait_text "Indtast navn på ny Skriftgruppe ==>"
e2e_type "Både og færger"
e2e_send Enter
e2e_wait_text "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe"
e2e_wait_row 3 "^Både og færger$"
expected=$E2E_TMP/expected
printf 'B\206de og f\221rger\\\r\n* Damplokomotiver\\DAMP.DTA\r\n* Tog\\TOG.DTA\r\n' >"$expected"
cmp -s "$expected" "$E2E_WORK/1.PRF" || e2e_fail "new group: $(od -c "$E2E_WORK/1.PRF" 2>&1)"

# The editor: deselect the first publication, remove the second, save.
e2e_send e
e2e_wait_text "AJOURFØRING AF SKRIFTGRUPPE"
e2e_wait_row 4 "^\* Damplokomotiver$"
e2e_send Down Space
e2e_wait_row 4 "^  Damplokomotiver$"
e2e_send Down DC
e2e_wait_gone "* Tog"
e2e_send F3
e2e_wait_text "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe"
printf 'B\206de og f\221rger\\\r\n  Damplokomotiver\\DAMP.DTA\r\n' >"$expected"
cmp -s "$expected" "$E2E_WORK/1.PRF" || e2e_fail "edited group: $(od -c "$E2E_WORK/1.PRF" 2>&1)"

# A second group with N, last in the list; then deleted with Del.
e2e_send n
e2e_wait_text "Indtast navn på ny Skriftgruppe ==>"
e2e_type "Anden"
e2e_send Enter
e2e_wait_row 4 "^Anden$"
[ -f "$E2E_WORK/2.PRF" ] || e2e_fail "2.PRF was not written"
e2e_send Down DC
e2e_wait_gone "Anden"
[ -e "$E2E_WORK/2.PRF" ] && e2e_fail "2.PRF is still there"

e2e_send Enter
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_pass
