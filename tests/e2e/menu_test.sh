# The main menu as drawn in tmux, cell for cell in text and colour; keys that
# choose nothing only redraw it; Esc ends with the exit picture, status 0 and the
# terminal settings as at start.
source "$(dirname "$0")/lib.sh" "$@"

KEYBAR="F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut"

check_menu() {
    local y want
    for y in $(seq 1 25); do
        case $y in
        1) want="KVELTARO" ;;
        9) want="              Vælg funktion:" ;;
        12) want="              1 = Skriftgrupper (Hvilke skrifter vil du søge i?)" ;;
        14) want="              2 = Søgning       (Hvilke emner vil du søge efter?)" ;;
        16) want="              H = Hjælp         (Samlet beskrivelse af systemet)" ;;
        25) want=$KEYBAR ;;
        *) want="" ;;
        esac
        e2e_expect_screen "row $y" "$want" e2e_row "$y"
    done
    e2e_expect_screen "cursor behind the prompt" "29 8" e2e_cursor
}

check_colours() {
    local y bad
    # Title and key bar: white text on black, blank cells black.
    e2e_expect_screen "title text" "white/black" e2e_colour 1 1
    e2e_expect_screen "key bar text" "white/black" e2e_colour 25 1
    for y in 1 2 24 25; do
        e2e_expect_screen "row $y: cells not white on black" 0 e2e_cells_not "$y" '^(white|blank)/black$'
    done
    # Work area: black text on grey.
    for y in $(seq 3 23); do
        e2e_expect_screen "row $y: cells not black on grey" 0 e2e_cells_not "$y" '^(black|blank)/grey$'
    done
    e2e_expect_screen "menu text" "black/grey" e2e_colour 9 15
    e2e_expect_screen "cells in row 9" 80 e2e_cells 9
}

e2e_start
e2e_wait_text "Vælg funktion:"
e2e_wait_row 25 "Esc=Afslut"
check_menu
check_colours

# Keys that choose nothing: the menu stays as it was.
e2e_send x Enter Down F2 Tab
e2e_type "æ"
e2e_send q
e2e_wait_keys_read
e2e_wait_text "Vælg funktion:"
check_menu

e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
for y in $(seq 1 24); do
    e2e_expect_screen "exit row $y" "" e2e_row "$y"
    e2e_expect_screen "exit row $y: cells not blank white on black" 0 e2e_cells_not "$y" '^blank/black$'
done
e2e_expect_screen "exit row 25" "$KEYBAR" e2e_row 25
e2e_expect_screen "exit key bar colour" "white/black" e2e_colour 25 1
e2e_expect_screen "exit cursor" "0 0" e2e_cursor
diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "stty -a changed"
e2e_pass
