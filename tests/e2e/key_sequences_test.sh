# Keys as the terminal sends them: F3 ends the program; escape sequences that
# no key of ours has are swallowed whole instead of arriving as Esc (which would
# end the menu); Alt keys are one key each, which no screen has; the strings of
# stale terminal types still give their keys.
source "$(dirname "$0")/lib.sh" "$@"

KEYBAR="F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut"

# F3 as tmux sends it.
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send F3
e2e_wait_exit
e2e_expect_eq "exit status after F3" 0 "$E2E_STATUS"
e2e_expect_screen "row 1 after F3" "" e2e_row 1
e2e_expect_screen "row 25 after F3" "$KEYBAR" e2e_row 25
e2e_expect_screen "cursor after F3" "0 0" e2e_cursor
diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "stty -a changed after F3"

# Unknown sequences, then H: the help viewer opens, so nothing was taken for Esc.
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send_bytes '\033[1;5A\033[200~\033[3$\033O2P\033[[ZH'
e2e_wait_row 1 "^HJÆLP TIL KVELTARO$"
# Esc leaves the help viewer; the Linux console's F1 opens it again.
e2e_send Escape
e2e_wait_text "Vælg funktion:"
e2e_send_bytes '\033[[A'
e2e_wait_row 1 "^HJÆLP TIL KVELTARO$"
e2e_send Escape
e2e_wait_text "Vælg funktion:"
# rxvt's F3.
e2e_send_bytes '\033[13~'
e2e_wait_exit
e2e_expect_eq "exit status after rxvt's F3" 0 "$E2E_STATUS"

# Alt with a key is one key that no screen has: in the help viewer neither Alt+X
# nor Alt+1 leaves it (as Esc and x, or Esc and 1, they once did), and neither
# does ESC with a byte that has no Alt code. The Down after them still reaches
# the viewer.
e2e_start sample
e2e_wait_text "Vælg funktion:"
e2e_send H
e2e_wait_row 1 "^HJÆLP TIL KVELTARO$"
e2e_send M-x
e2e_send M-1
e2e_send_bytes '\033x\0331\033!\033['
e2e_send Down
help_cursor_on_row_2() { [ "$(e2e_cursor)" = "0 3" ]; }
e2e_poll "the cursor on the help viewer's second row" help_cursor_on_row_2
e2e_expect_screen "title after the Alt keys" "HJÆLP TIL KVELTARO" e2e_row 1
e2e_send Escape
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status after the Alt keys" 0 "$E2E_STATUS"

# The Linux console's F3.
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send_bytes '\033[[C'
e2e_wait_exit
e2e_expect_eq "exit status after the Linux console's F3" 0 "$E2E_STATUS"
e2e_pass
