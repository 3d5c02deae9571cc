# No locale set (LANG=C, or LANG, LC_ALL and LC_CTYPE all unset): the terminal,
# --help, --version and standard error are UTF-8 all the same. A typed Ø
# reaches the criteria field as its code page byte 0x9D and shows as Ø; the
# search finds ØSB, not SB, and the saved result holds the byte.
source "$(dirname "$0")/lib.sh" "$@"

if ! locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$'; then
    echo "skip: no C.UTF-8 locale here" >&2
    exit 77
fi

NOLOCALE="env -u LANG -u LC_ALL -u LC_CTYPE -u LANGUAGE"

for how in "LANG=C" "unset"; do
    # The launcher's own locale goes; what is left is the case's.
    E2E_WRAP="$NOLOCALE"
    [ "$how" = unset ] || E2E_WRAP="$NOLOCALE $how"
    rm -rf "$E2E_WORK" && mkdir -p "$E2E_WORK"
    e2e_bytes 1.PRF 'Gruppe\\\r\n* F\233rger\\A.DTA\r\n'
    e2e_bytes A.DTA 'F\233rger\r\n1\\\235SB\\Remise\\1920\r\n2\\SB\\Remise\\1921\r\n'
    e2e_start
    e2e_wait_text "Vælg funktion:"
    e2e_send 2
    e2e_wait_text "Gruppe"
    e2e_send Enter
    e2e_wait_text "SØGEKRITERIER - Indtast søgekriterier"
    e2e_type "ØSB"
    e2e_wait_text "ØSB"
    e2e_send Enter Enter Enter Enter
    e2e_wait_text "SØGE-RESULTAT"
    e2e_wait_text "- Baneforvaltning: ØSB"
    e2e_wait_text "1 ØSB Remise 1920"
    # The totals are drawn after the hits: only then is their absence a fact.
    e2e_wait_text " hits"
    e2e_has_text "2 SB Remise" && e2e_fail "$how: the search took ØSB for SB"
    e2e_send F3
    e2e_wait_text "Gem som ==>"
    e2e_type "UD"
    e2e_send Enter
    e2e_wait_text "Vælg funktion:"
    grep -q $'^- Baneforvaltning: \x9dSB  \r$' "$E2E_WORK/UD" ||
        e2e_fail "$how: saved: $(od -c "$E2E_WORK/UD" | head -20)"
    e2e_send Escape
    e2e_wait_exit
    e2e_expect_eq "$how: exit status" 0 "$E2E_STATUS"
    e2e_expect_screen "$how: exit row 9" "" e2e_row 9

    # --help, --version and standard error.
    # shellcheck disable=SC2086
    out=$($E2E_WRAP "$E2E_BIN" --help) || e2e_fail "$how: --help failed"
    case $out in *"søgning i et register"*) ;; *) e2e_fail "$how: --help: $out" ;; esac
    # shellcheck disable=SC2086
    out=$($E2E_WRAP "$E2E_BIN" --version) || e2e_fail "$how: --version failed"
    case $out in "kveltaro "[0-9]*) ;; *) e2e_fail "$how: --version: $out" ;; esac
    # shellcheck disable=SC2086
    err=$($E2E_WRAP "$E2E_BIN" </dev/null 2>&1 >/dev/null)
    case $err in *"skal være en terminal"*) ;; *) e2e_fail "$how: standard error: $err" ;; esac
done
e2e_pass
