# The README's worked example on one's own data, as it stands there: its
# files (the text file as an editor writes it, UTF-8 with LF; the two CSVs as a
# spreadsheet saves them, with a byte order mark and CR LF) in a copy of the
# sample library, every command of its console block run with the output it
# shows, then the search in the screens that finds the imported entries, and
# the saved result read back through kveltaro-data eksporter.
source "$(dirname "$0")/lib.sh" "$@"

DATA_BIN=$(dirname "$E2E_BIN")/kveltaro-data
[ -x "$DATA_BIN" ] || e2e_fail "no kveltaro-data beside $E2E_BIN"
README=$E2E_SRC/README.md
cp -R "$E2E_SRC/sample/." "$E2E_WORK/"

# The fenced block after a marker line of the README.
block_after() {
    awk -v mark="$1" '
        $0 == mark { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$README"
}

text=$(block_after '<!-- example-file: damptog.txt -->')
[ -n "$text" ] || e2e_fail "README: no damptog.txt"
printf '%s\n' "$text" >"$E2E_WORK/damptog.txt"
# The sheets as a spreadsheet saves them: a byte order mark and CR LF.
for f in overfarter.csv modeller.csv; do
    csv=$(block_after "<!-- example-file: $f -->")
    [ -n "$csv" ] || e2e_fail "README: no $f"
    {
        printf '\357\273\277'
        printf '%s\n' "$csv" | sed 's/$/\r/'
    } >"$E2E_WORK/$f"
done

# Each "$ command" with the lines below it as its output (standard error and
# standard output as a terminal shows them; CRs and byte order marks are not
# shown).
mkdir -p "$E2E_TMP/databin"
ln -sf "$DATA_BIN" "$E2E_TMP/databin/kveltaro-data"
commands=0
run_one() {
    local actual
    actual=$(cd "$E2E_WORK" && PATH="$E2E_TMP/databin:$PATH" LC_ALL=C eval "$1" 2>&1 |
        tr -d '\r' | sed 's/\xEF\xBB\xBF//g')
    [ "$actual" = "$2" ] ||
        e2e_fail "README command [$1]: $(diff <(printf '%s\n' "$2") <(printf '%s\n' "$actual"))"
    commands=$((commands + 1))
}
run_block() {
    block_after "$1" >"$E2E_TMP/run"
    [ -s "$E2E_TMP/run" ] || e2e_fail "README: no block $1"
    local cmd= expected= have= line
    while IFS= read -r line; do
        case $line in
        '$ '*)
            [ -n "$have" ] && run_one "$cmd" "$expected"
            cmd=${line#'$ '} expected= have=1
            ;;
        *) expected=${expected:+$expected$'\n'}$line ;;
        esac
    done <"$E2E_TMP/run"
    [ -n "$have" ] && run_one "$cmd" "$expected"
}
run_block '<!-- example-run -->'
[ "$commands" -ge 5 ] || e2e_fail "README: only $commands commands in the example"

# The example at the end of kveltaro-data(1), as it stands there, on another
# copy of the sample with the same two files: it imports both and selects them
# in "Alle skrifter", after which tjek finds nothing.
man_work=$E2E_TMP/man
mkdir -p "$man_work"
cp -R "$E2E_SRC/sample/." "$man_work/"
cp "$E2E_WORK/damptog.txt" "$E2E_WORK/overfarter.csv" "$man_work/"
man_cmds=$(awk '/^som CSV, og få dem med/ { found = 1 } found && /^\.EX$/ { inside = 1; next }
    inside && /^\.EE$/ { exit } inside { print }' "$E2E_SRC/man/kveltaro-data.1" | sed 's/\\-/-/g; s/\\(en/–/g')
[ "$(printf '%s\n' "$man_cmds" | grep -c '^kveltaro-data ')" -eq 3 ] ||
    e2e_fail "kveltaro-data.1: no example of three commands: $man_cmds"
(cd "$man_work" && PATH="$E2E_TMP/databin:$PATH" bash -euo pipefail -c "$man_cmds") >"$E2E_TMP/man.out" 2>&1 ||
    e2e_fail "kveltaro-data.1's example failed: $(cat "$E2E_TMP/man.out")"
(cd "$man_work" && "$DATA_BIN" tjek) >"$E2E_TMP/man.tjek" 2>&1 ||
    e2e_fail "tjek after kveltaro-data.1's example: $(cat "$E2E_TMP/man.tjek")"
for f in DAMPTOG.DTA OVERFART.DTA; do
    LC_ALL=C awk -v f="\\$f" 'substr($0, 1, 2) == "* " && index($0, f "\r") == length($0) - length(f) { ok = 1 }
        END { exit !ok }' "$man_work/1.PRF" || e2e_fail "kveltaro-data.1's example left $f unselected"
done

# The search in the screens, as the README describes it.
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_send 2
e2e_wait_text "SKRIFTGRUPPE-OVERSIGT"
e2e_send Enter
e2e_wait_text "SØGEKRITERIER - Indtast søgekriterier"
e2e_type "DSB"
e2e_send Enter
e2e_type "Storebælt"
e2e_send Enter Enter Enter
e2e_wait_text "SØGE-RESULTAT"
e2e_wait_text '* Damptog på Fyn - "de sidste år"'
e2e_wait_text "12 DSB Damptog ved Storebæltsfærgen i Nyborg 1958"
e2e_wait_text '14 DSB Damptog fra Storebæltsfærgen til Odense - "på Fyn" 1962'
e2e_wait_text "* Færger over Bælterne 1950-1990"
e2e_wait_text '3 DSB Færgen "Dronning Ingrid" på Storebælt, Korsør-Nyborg 1980'
e2e_wait_text "3 hits"
e2e_send F3
e2e_wait_text "Gem som ==>"
e2e_type "RESULTAT"
e2e_send Enter
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"

saved=$("$DATA_BIN" eksporter "$E2E_WORK/RESULTAT") || e2e_fail "eksporter RESULTAT failed"
printf '%s\n' "$saved" | grep -qF '3 DSB Færgen "Dronning Ingrid" på Storebælt, Korsør-Nyborg 1980' ||
    e2e_fail "eksporter RESULTAT: $saved"
# Files from elsewhere: the two shown in UTF-8, made into the bytes a
# Danish-locale spreadsheet and an old DOS machine write by the README's own
# commands, then its console block.
for f in rutebiler.csv bornholm.txt; do
    text=$(block_after "<!-- example-file: $f -->")
    [ -n "$text" ] || e2e_fail "README: no $f"
    printf '%s\n' "$text" >"$E2E_WORK/$f"
done
command -v iconv >/dev/null || e2e_fail "iconv is missing"
block_after '<!-- example-bytes -->' >"$E2E_TMP/bytes"
[ -s "$E2E_TMP/bytes" ] || e2e_fail "README: no example-bytes block"
(cd "$E2E_WORK" && bash -e "$E2E_TMP/bytes") || e2e_fail "README: the commands that make the bytes failed"
tail -c 3 "$E2E_WORK/BORNHOLM.TXT" | od -An -tx1 | grep -q '0d 0a 1a' ||
    e2e_fail "BORNHOLM.TXT does not end in CR LF and Ctrl-Z"
before=$commands
run_block '<!-- example-run: files from elsewhere -->'
[ $((commands - before)) -ge 4 ] || e2e_fail "README: too few commands in the second example"
iconv -f UTF-8 -t UTF-8 "$E2E_WORK/RESULTAT.txt" >/dev/null || e2e_fail "RESULTAT.txt is no UTF-8"
e2e_pass
