# Terminal types whose capabilities carry padding ($<5> in vt100's cup): every
# capability goes out through tputs, so no "$<" ever reaches the terminal. Under
# each type the main menu comes up and Esc leaves the exit picture: rows 1-24
# blank, the key bar on row 25, the cursor top left; the raw bytes (script(1))
# hold no "$<" either.
source "$(dirname "$0")/lib.sh" "$@"

command -v script >/dev/null || e2e_fail "script(1) is missing"
KEYBAR="F1=Hjælp F3=Afslut F7=BaneForv F8=Søgeord Esc=Afslut"
raw=$E2E_TMP/raw.out

for E2E_TERM in vt100 vt220 linux xterm screen tmux-256color; do
    infocmp "$E2E_TERM" >/dev/null 2>&1 || e2e_fail "no terminfo entry for $E2E_TERM"
    rm -f "$raw"
    E2E_WRAP="script -q -f -e -O $raw -c"
    e2e_start
    e2e_wait_text "Vælg funktion:"
    e2e_wait_row 25 "Esc=Afslut"
    e2e_send Escape
    e2e_wait_exit
    e2e_expect_eq "$E2E_TERM: exit status" 0 "$E2E_STATUS"
    for r in $(seq 1 24); do
        e2e_expect_screen "$E2E_TERM: exit row $r" "" e2e_row "$r"
    done
    e2e_expect_screen "$E2E_TERM: exit row 25" "$KEYBAR" e2e_row 25
    e2e_expect_screen "$E2E_TERM: exit cursor" "0 0" e2e_cursor
    [ -s "$raw" ] || e2e_fail "$E2E_TERM: script(1) logged nothing"
    grep -qF '$<' "$raw" && e2e_fail "$E2E_TERM: padding written raw: $(grep -aoF '$<' "$raw" | head -3)"
    diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "$E2E_TERM: stty -a changed"
done
e2e_pass
