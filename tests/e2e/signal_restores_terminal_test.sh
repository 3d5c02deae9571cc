# Ending signals restore the terminal before the program ends by the same
# signal: the normal screen is back, the settings are as at start, and the exit
# status tells the signal.
source "$(dirname "$0")/lib.sh" "$@"

for case in TERM:15 HUP:1 QUIT:3 INT:2 SEGV:11 key-C-c:2; do
    sig=${case%%:*}
    num=${case##*:}
    e2e_start
    e2e_wait_text "Vælg funktion:"
    if [ "$sig" = key-C-c ]; then
        e2e_send C-c
    else
        e2e_signal "$sig"
    fi
    e2e_wait_exit
    e2e_expect_eq "$sig: exit status" $((128 + num)) "$E2E_STATUS"
    e2e_screen | grep -qE "KVELTARO|Vælg funktion" && e2e_fail "$sig: the menu is still shown"
    diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "$sig: stty -a changed"
done
e2e_pass
