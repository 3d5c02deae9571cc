# Resizing: below 80x25 a Danish notice asks for a larger window and keys are
# dropped; large enough again, the menu is back as it was; in a larger window
# the screen stands at the top left and the rest is blank.
source "$(dirname "$0")/lib.sh" "$@"

NOTICE="Vinduet er for lille."

e2e_start
e2e_wait_text "Vælg funktion:"

e2e_resize 70 20
e2e_wait_text "$NOTICE"
e2e_wait_gone "Vælg funktion:"
# Esc would end the program; while the notice shows it is dropped.
e2e_send Escape
e2e_send F3
e2e_wait_keys_read
e2e_resize 80 24
e2e_wait_text "$NOTICE"
e2e_ended && e2e_fail "a key ended the program while the notice showed"

e2e_resize 80 25
e2e_wait_text "Vælg funktion:"
e2e_wait_gone "$NOTICE"
e2e_expect_screen "row 1" "KVELTARO" e2e_row 1
e2e_expect_screen "row 25" "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut" e2e_row 25
e2e_expect_screen "cursor" "29 8" e2e_cursor
e2e_expect_screen "work area colour" "blank/grey" e2e_colour 3 1

e2e_resize 100 30
e2e_wait_row 26 '^$'
e2e_expect_screen "row 9" "              Vælg funktion:" e2e_row 9
e2e_expect_screen "row 25" "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut" e2e_row 25
for y in 26 27 28 29 30; do
    e2e_expect_screen "row $y below the screen" "" e2e_row "$y"
done
right_of_work_area() { e2e_screen | sed -n 10p | cut -c81- | tr -d ' '; }
e2e_expect_screen "right of the work area" "" right_of_work_area

e2e_resize 80 25
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_screen "exit row 25" "F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut" e2e_row 25
diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "stty -a changed"
e2e_pass
