# ESCDELAY, the wait after an Esc byte for the rest of a key's sequence: with a
# long one, an Esc followed by the rest of F1 is F1 (the help viewer opens) and
# an Esc alone is not yet taken; with a short one, an Esc alone is Esc at once
# (the main menu ends). The long wait is ten seconds, far more than the test's
# pauses, so neither outcome hangs on timing.
source "$(dirname "$0")/lib.sh" "$@"

# Long: Esc, read and held; a moment later the rest of F1 (kf1 is ESC O P).
E2E_ENV="ESCDELAY=10000"
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send_bytes '\033'
e2e_wait_keys_read
sleep 0.5
e2e_ended && e2e_fail "an Esc alone ended the menu although ESCDELAY is 10000"
e2e_send_bytes 'OP'
e2e_wait_row 1 "^HJÆLP TIL KVELTARO$"
e2e_send F3
e2e_wait_text "Vælg funktion:"
e2e_send F3
e2e_wait_exit
e2e_expect_eq "exit status after F1 and F3" 0 "$E2E_STATUS"

# Short: an Esc alone ends the main menu well before a long wait would.
E2E_ENV="ESCDELAY=0"
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send_bytes '\033'
E2E_TIMEOUT=2 e2e_wait_exit
e2e_expect_eq "exit status after Esc" 0 "$E2E_STATUS"
e2e_pass
