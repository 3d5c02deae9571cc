# Other terminal types in tmux: TERM=xterm (8 colours, erasing in the
# background colour) and TERM=screen (8 colours, every cell written): the menu's
# texts, bright white as bold white, the keys, the exit picture; and the C
# locale, where the terminal is taken to be UTF-8 all the same (the C.UTF-8
# locale is there wherever the journeys run).
source "$(dirname "$0")/lib.sh" "$@"

KEYBAR="F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut"

for E2E_TERM in xterm screen; do
    e2e_start
    e2e_wait_text "Vælg funktion:"
    e2e_wait_row 25 "Esc=Afslut"
    e2e_expect_screen "$E2E_TERM: row 1" "KVELTARO" e2e_row 1
    e2e_expect_eq "$E2E_TERM: row 14" \
        "              2 = Søgning       (Hvilke emner vil du søge efter?)" "$(e2e_row 14)"
    e2e_expect_screen "$E2E_TERM: row 25" "$KEYBAR" e2e_row 25
    e2e_expect_screen "$E2E_TERM: title colour" "white/black" e2e_colour 1 1
    e2e_expect_screen "$E2E_TERM: key bar colour" "white/black" e2e_colour 25 1
    e2e_expect_screen "$E2E_TERM: menu colour" "black/grey" e2e_colour 12 15
    e2e_expect_screen "$E2E_TERM: Danish letter colour" "black/grey" e2e_colour 9 16
    e2e_expect_screen "$E2E_TERM: cursor" "29 8" e2e_cursor
    if [ "$E2E_TERM" = screen ]; then
        for y in 3 13 23; do
            e2e_expect_screen "$E2E_TERM: row $y: cells not on grey" 0 e2e_cells_not "$y" '^(black|blank)/grey$'
        done
    fi
    # A key that chooses nothing, then F3.
    e2e_send Right
    e2e_send F3
    e2e_wait_exit
    e2e_expect_eq "$E2E_TERM: exit status" 0 "$E2E_STATUS"
    e2e_expect_screen "$E2E_TERM: exit row 9" "" e2e_row 9
    e2e_expect_screen "$E2E_TERM: exit row 25" "$KEYBAR" e2e_row 25
    e2e_expect_screen "$E2E_TERM: exit cursor" "0 0" e2e_cursor
    diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "$E2E_TERM: stty -a changed"
done

# The C locale names no character set of its own: the Danish letters show.
E2E_TERM=
E2E_ENV="LC_ALL=C"
e2e_start
e2e_wait_text "funktion:"
e2e_expect_screen "C locale: row 9" "              Vælg funktion:" e2e_row 9
e2e_expect_screen "C locale: row 25" "$KEYBAR" e2e_row 25
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "C locale: exit status" 0 "$E2E_STATUS"
e2e_expect_screen "C locale: exit row 25" "$KEYBAR" e2e_row 25
e2e_pass
