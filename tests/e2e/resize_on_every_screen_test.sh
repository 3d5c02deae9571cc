# The terminal resized in the middle of every screen: main menu, help viewer,
# group overview, creation prompt, group editor, criteria form, result viewer,
# save-as prompt, a save's failure message and a notice. In each the window
# grows, shrinks below 80x25 (the program asks for a larger window) and comes
# back: the program is alive, the screen is drawn again whole, and the keys
# that follow still work.
source "$(dirname "$0")/lib.sh" "$@"

alive() { kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program died in $1"; }

# Resizes around the screen that shows MARK on row ROW (a regex).
shake() {
    local where=$1 row=$2 mark=$3
    e2e_wait_row "$row" "$mark"
    e2e_resize 100 30
    e2e_wait_row "$row" "$mark"
    alive "$where (larger)"
    e2e_resize 60 20
    e2e_wait_text "Vinduet er for lille."
    alive "$where (too small)"
    # A key pressed while the window is too small is dropped.
    e2e_send F2
    e2e_resize 80 25
    e2e_wait_gone "Vinduet er for lille."
    e2e_wait_row "$row" "$mark"
    alive "$where (back)"
}

e2e_start sample
shake "the main menu" 9 "Vælg funktion:"
e2e_send H
shake "the help viewer" 1 "^HJÆLP TIL KVELTARO"
e2e_send F7
shake "a lookup list" 1 "^HJÆLP TIL KVELTARO"
e2e_send Escape
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send Escape
e2e_wait_text "Vælg funktion:"

e2e_send 1
shake "the group overview" 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_send N
shake "the creation prompt" 10 "Indtast navn på ny Skriftgruppe"
e2e_type "Efter resize"
e2e_send Enter
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_wait_text "Efter resize"
e2e_send E
shake "the group editor" 1 "^AJOURFØRING AF SKRIFTGRUPPE"
e2e_send Escape
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_send Enter
e2e_wait_text "Vælg funktion:"

e2e_send 2
shake "the criteria form" 1 "^SØGEKRITERIER"
e2e_type DSB
e2e_send Enter Enter Enter Enter
shake "the result viewer" 1 "^SØGE-RESULTAT"
e2e_send F3
shake "the save-as prompt" 10 "Gem som ==>"
e2e_type UD
e2e_send Enter
e2e_wait_text "Vælg funktion:"
[ -s "$E2E_WORK/UD" ] || e2e_fail "the result was not saved after the resizes"

# The save's failure message, waiting for a typed line.
e2e_send 2
e2e_wait_row 1 "^SØGEKRITERIER"
e2e_type DSB
e2e_send Enter Enter Enter Enter
e2e_wait_row 1 "^SØGE-RESULTAT"
e2e_send F3
e2e_wait_text "Gem som ==>"
e2e_type 'NIX\FUND'
e2e_send Enter
shake "the save's failure message" 10 "Filen kan ikke åbnes$"
e2e_type x
e2e_send Enter
e2e_wait_text "Vælg funktion:"

e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"

# A notice window: creation with every group name taken.
for n in $(seq 99); do e2e_bytes "$n.PRF" 'Gruppe %s\\\r\n' "$n"; done
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send 1
e2e_wait_row 3 "^Gruppe 1$"
e2e_send N
e2e_wait_text "Indtast navn på ny Skriftgruppe"
e2e_type Ny
e2e_send Enter
shake "a notice" 11 "Ingen ledige gruppenavne"
e2e_send x
e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
e2e_wait_row 3 "^Gruppe 1$"
e2e_send Escape
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
cmp -s "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "terminal settings changed"
e2e_pass
