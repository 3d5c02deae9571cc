# The installed program on a copy of the installed sample library: install the
# build into a temporary prefix, choose the second group in the group overview,
# search it for a railway administration (typed with a Danish letter) and a
# keyword, save the result, and compare the saved file with what the sample's
# own files say it must hold.
source "$(dirname "$0")/lib.sh" "$@"

prefix=$E2E_TMP/prefix
cmake --install "$(dirname "$E2E_BIN")" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "cmake --install: $(tail -5 "$E2E_TMP/install.log")"
E2E_BIN=$prefix/bin/kveltaro
sample=$prefix/share/kveltaro/sample
for f in "$E2E_BIN" "$sample/1.PRF" "$sample/2.PRF" "$sample/baneforv" "$sample/sogeord"; do
    [ -f "$f" ] || e2e_fail "not installed: $f"
done

# The criteria, as typed (UTF-8) and as the files hold them (code page 865).
adm_typed=ØSB
keyword=remise
adm=$(printf '%s' "$adm_typed" | iconv -f UTF-8 -t CP865) || e2e_fail "iconv"

# The saved result that the sample's 2.PRF and data files call for: the header
# with the group's name and the criteria, each selected publication that has
# hits under its group-file line, the hit lines, the totals; every line cut to
# 80 bytes and followed by two blanks and CR LF.
expected=$E2E_TMP/expected
LC_ALL=C awk -v dir="$sample" -v adm="$adm" -v k1="$keyword" '
function out(s) { printf "%s  \r\n", substr(s, 1, 80) }
BEGIN {
    group = dir "/2.PRF"
    getline name <group
    gsub(/\r/, "", name)
    sub(/\\.*/, "", name)
    close(group)
    out("S\233gning i skriftgruppe '\''" name "'\''")
    out(" ")
    out("S\233gekriterier:")
    out("- Baneforvaltning: " adm)
    out("- S\233geord: " k1 "  ")
    while ((getline line <group) > 0) {
        gsub(/\r/, "", line)
        b = index(line, "\\")
        if (substr(line, 1, 1) != "*" || b == 0) continue
        head = substr(line, 1, b - 1)
        file = dir "/" substr(line, b + 1)
        pending = 1
        while ((getline d <file) > 0) {
            read++
            gsub(/\r/, "", d)
            p1 = index(d, "\\"); if (!p1) continue
            r = substr(d, p1 + 1)
            p2 = index(r, "\\"); if (!p2) continue
            bf = substr(r, 1, p2 - 1); r = substr(r, p2 + 1)
            p3 = index(r, "\\"); if (!p3) continue
            tx = substr(r, 1, p3 - 1)
            if (!index(bf, adm) || !index(tx, k1)) continue
            if (pending) { out(" "); out(head); pending = 0; pubs++ }
            hits++
            out(substr(d, 1, p1 - 1) " " bf " " tx " " substr(r, p3 + 1))
        }
        close(file)
    }
    out(" ")
    out(" ")
    out(read " linier l\221st ")
    out(hits " hits ")
    # The journey is worth its name only with hits in more than one publication.
    exit !(pubs >= 2)
}' >"$expected" || e2e_fail "the sample's 2.PRF gives no hits in two publications"

e2e_start "$sample"
e2e_wait_text "Vælg funktion:"

# Choose the group on the overview's second line (2.PRF, "Privatbaner").
e2e_send 1
e2e_wait_text "SKRIFTGRUPPE-OVERSIGT - Vælg skriftgruppe"
e2e_wait_text "Privatbaner"
e2e_send Down Enter
e2e_wait_text "Vælg funktion:"

e2e_send 2
e2e_wait_text "SØGEKRITERIER - Indtast søgekriterier"
e2e_wait_row 3 "^Søgning i skriftgruppe 'Privatbaner'$"
e2e_type "$adm_typed"
e2e_send Enter
e2e_type "$keyword"
e2e_send Enter Enter Enter
e2e_wait_text "SØGE-RESULTAT"
e2e_wait_text "- Baneforvaltning: $adm_typed"

e2e_send F3
e2e_wait_text "Gem som ==>"
e2e_type RESULTAT
e2e_send Enter
e2e_wait_text "Vælg funktion:"
[ -f "$E2E_WORK/RESULTAT" ] || e2e_fail "no file RESULTAT in $(ls "$E2E_WORK")"
cmp -s "$expected" "$E2E_WORK/RESULTAT" ||
    e2e_fail "saved file differs: $(diff <(iconv -f CP865 -t UTF-8 "$expected" | cat -A) \
        <(iconv -f CP865 -t UTF-8 "$E2E_WORK/RESULTAT" | cat -A) | head -20)"

e2e_send Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_pass
