# The terminal while the program runs (cbreak, no echo, ISIG on, IXON off), and
# Ctrl+Z: stopped, the terminal is as at start; resumed, the menu is drawn again
# and the program goes on.
source "$(dirname "$0")/lib.sh" "$@"

e2e_start
e2e_wait_text "Vælg funktion:"
tty=$(e2e_tmux display-message -p -t e2e '#{pane_tty}')
running=$(stty -a -F "$tty")
for want in -icanon -echo isig -ixon; do
    echo "$running" | grep -qE -- "(^| )$want( |;|$)" || e2e_fail "while running: no $want in [$running]"
done

e2e_send C-z
e2e_wait_gone "Vælg funktion:"
e2e_poll "the program to stop" e2e_stopped
stty -a -F "$tty" | diff -u "$E2E_STTY_BEFORE" - || e2e_fail "stty -a while stopped"

e2e_resume
e2e_wait_text "Vælg funktion:"
e2e_expect_screen "row 1" "KVELTARO" e2e_row 1
e2e_expect_screen "row 25" "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut" e2e_row 25
e2e_expect_screen "work area colour" "blank/grey" e2e_colour 3 1
e2e_expect_screen "cursor" "29 8" e2e_cursor

e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "stty -a changed"
e2e_pass
