# The help viewer in the real program: H from the main menu shows help1 to help6
# as one text; lines and pages scroll; the keyword list with the administrations
# on top of it, and back; F4 prints the whole text through the stand-in lp.
source "$(dirname "$0")/lib.sh" "$@"

# The help text as the screen shows it, one line a line (trailing blanks gone).
help_lines=$E2E_TMP/help.txt
for n in 1 2 3 4 5 6; do
    iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/help$n" | tr -d '\r'
done | sed 's/[[:space:]]*$//' >"$help_lines"
line() { sed -n "${1}p" "$help_lines"; }
first_of() { iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/$1" | tr -d '\r' | sed -n 1p; }

# Work area row R (1-21) shows line L of the help text.
expect_row() {
    local want
    want=$(line "$2")
    e2e_wait_row $(($1 + 2)) "^$(printf '%s' "$want" | sed 's/[][\.*^$(){}?+|]/\\&/g')\$"
}
# The cursor stands at column 1 of work area row R.
cursor_on_row() { [ "$(e2e_cursor)" = "0 $(($1 + 1))" ]; }
expect_cursor() { e2e_poll "the cursor on work area row $1" cursor_on_row "$1"; }

e2e_start sample
e2e_wait_text "Vælg funktion:"

e2e_send H
e2e_wait_row 1 '^HJÆLP TIL KVELTARO$'
e2e_wait_row 25 '^PilOp PilNed PgUp PgDn F3=Afslut F4=Udskriv F7=BaneForv F8=Søgeord Esc=Afslut$'
expect_row 1 1
expect_row 21 21
expect_cursor 1

# Twenty lines down reach the bottom row; the next one scrolls by a row.
for _ in $(seq 20); do e2e_send Down; done
expect_cursor 21
expect_row 1 1
e2e_send Down
expect_row 1 2
expect_row 21 22
expect_cursor 21

# PgDn below the top row brings the cursor line to the top; from the top it
# moves 20 lines on; PgUp goes back 20.
e2e_send PageDown
expect_row 1 22
expect_cursor 1
e2e_send PageDown
expect_row 1 42
expect_row 21 62
e2e_send PageUp
expect_row 1 22
e2e_send Up
expect_row 1 21
expect_row 21 41
expect_cursor 1

# The keywords, scrolled, then the administrations on top of them.
e2e_send F8
e2e_wait_row 3 "^$(first_of sogeord)\$"
e2e_wait_row 1 '^HJÆLP TIL KVELTARO$'
e2e_send PageDown
e2e_wait_gone "$(first_of sogeord)"
e2e_send F7
e2e_wait_row 3 "^$(first_of baneforv)\$"
e2e_send Escape
e2e_wait_row 3 "^$(first_of sogeord)\$"
expect_cursor 1
# Back in the help, shown from its first line.
e2e_send Escape
expect_row 1 1
expect_cursor 1
e2e_send Escape
e2e_wait_text "Vælg funktion:"

# F4 prints every line of all six files, each followed by the blank delimiter
# and the blank second column, and returns to the main menu.
e2e_send H
expect_row 1 1
e2e_send F4
e2e_wait_text "Vælg funktion:"
expected=$E2E_TMP/printed
for n in 1 2 3 4 5 6; do
    iconv -f CP865 -t UTF-8 "$E2E_SRC/sample/help$n" | tr -d '\r'
done | sed 's/$/  /' >"$expected"
cmp -s "$expected" "$E2E_LP_OUT" || {
    diff "$expected" "$E2E_LP_OUT" | head -20 >&2
    e2e_fail "the printout differs from the help text"
}
e2e_expect_eq "lp arguments" "-s" "$(cat "$E2E_LP_ARGS")"
[ -e "$E2E_WORK/LPT1" ] && e2e_fail "a file named LPT1 was made"

e2e_send Escape
e2e_wait_exit
e2e_pass
