# A search from the main menu: the group chosen on the way, the criteria typed,
# the result saved under a typed name (its bytes checked), then a second search
# printed through the stand-in lp.
source "$(dirname "$0")/lib.sh" "$@"

e2e_bytes 1.PRF 'Testgruppe\\\r\n* Skrift A\\A.DTA\r\n'
e2e_bytes A.DTA 'Skrift A\r\n12\\DSB\\Remise i Aarhus\\1920\r\n13\\SJ\\Remise\\1921\r\n'
e2e_start

e2e_wait_text "Vælg funktion:"
e2e_send 2
# No group is current yet: the group overview comes first, Enter chooses.
e2e_wait_text "Testgruppe"
e2e_send Enter
e2e_wait_text "SØGEKRITERIER - Indtast søgekriterier"
e2e_wait_row 3 "^Søgning i skriftgruppe 'Testgruppe'$"
e2e_type "DSB"
e2e_send Enter
e2e_type "Remise"
e2e_send Enter Enter Enter
e2e_wait_text "SØGE-RESULTAT"
e2e_wait_row 10 "^12 DSB Remise i Aarhus 1920$"
e2e_wait_row 13 "^3 linier læst$"
e2e_wait_row 14 "^1 hits$"

e2e_send F3
e2e_wait_text "Gem som ==>"
e2e_type 'A:\RESULT'
e2e_send Enter
e2e_wait_text "Vælg funktion:"
expected=$E2E_TMP/expected
printf 'S\233gning i skriftgruppe '"'"'Testgruppe'"'"'  \r\n   \r\nS\233gekriterier:  \r\n- Baneforvaltning: DSB  \r\n- S\233geord: Remise    \r\n   \r\n* Skrift A  \r\n12 DSB Remise i Aarhus 1920  \r\n   \r\n   \r\n3 linier l\221st   \r\n1 hits   \r\n' >"$expected"
cmp -s "$expected" "$E2E_WORK/RESULT" ||
    e2e_fail "saved file: $(od -c "$E2E_WORK/RESULT" 2>&1 | head -20)"

# The group is current now: the form comes at once.
e2e_send 2
e2e_wait_text "SØGEKRITERIER - Indtast søgekriterier"
e2e_send Down Down Down
e2e_type "Remise"
e2e_send Enter
e2e_wait_text "SØGE-RESULTAT"
e2e_wait_row 11 "^13 SJ Remise 1921$"
e2e_send Down Down Down Down Down Down Down DC
e2e_wait_gone "12 DSB Remise"
e2e_send F4
e2e_wait_text "Vælg funktion:"
printf 'Søgning i skriftgruppe '"'"'Testgruppe'"'"'  \n   \nSøgekriterier:  \n- Baneforvaltning:   \n- Søgeord:   Remise  \n   \n* Skrift A  \n13 SJ Remise 1921  \n   \n   \n3 linier læst   \n2 hits   \n' >"$expected"
cmp -s "$expected" "$E2E_LP_OUT" || e2e_fail "printed: $(cat -A "$E2E_LP_OUT" 2>&1 | head -20)"

e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_pass
