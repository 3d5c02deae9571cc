# The README's search from the shell, run exactly as its commands stand: the
# sh block after the marker "soeg-example" in README.md, in a scratch home
# holding a copy of the sample library as ~/jernbaneregister, with the built
# kveltaro-data first on PATH. Then what they wrote is checked: the text in
# less is the list that --cp865 gives, in UTF-8 without the two blanks and the
# CR; the CSV file has its header row and one row per hit, with CR LF.
#
# less copies its input unchanged when its output is no terminal, as here;
# where less is not installed, a stand-in that does only that (cat) takes its
# place.
#
#   bash tests/e2e/readme_soeg_test.sh BUILD/kveltaro SOURCE_DIR
set -euo pipefail

fail() {
    echo "readme_soeg: $*" >&2
    exit 1
}

data=$(cd "$(dirname "$1")" && pwd)/kveltaro-data
src=$(cd "$2" && pwd)
[ -x "$data" ] || fail "no kveltaro-data beside $1"
command -v iconv >/dev/null || { echo "iconv is missing: skipped"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin" "$tmp/home"
ln -s "$data" "$tmp/bin/kveltaro-data"
if ! command -v less >/dev/null; then
    printf '#!/bin/sh\nexec cat "$@"\n' >"$tmp/bin/less"
    chmod +x "$tmp/bin/less"
fi
cp -r "$src/sample" "$tmp/home/jernbaneregister"
folder=$tmp/home/jernbaneregister

cmds=$(awk '/<!-- soeg-example/ { m = 1; next }
            m && /^```sh/ { b = 1; next }
            b && /^```/ { exit }
            b { print }' "$src/README.md")
[ -n "$cmds" ] || fail "no commands after the soeg-example marker in README.md"
grep -q 'søg .*| less' <<<"$cmds" || fail "the README's commands do not pipe søg into less"
grep -q 'søg .*--csv' <<<"$cmds" || fail "the README's commands do not save a CSV file"

(cd "$tmp/home" && HOME=$tmp/home PATH=$tmp/bin:$PATH bash -euo pipefail -c "$cmds") \
    >"$tmp/out" 2>"$tmp/err" || fail "the README's commands failed: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "standard error: $(cat "$tmp/err")"

# The text through less: the list of --cp865 in UTF-8, without "  " CR.
(cd "$folder" && "$data" søg --cp865 -b DSB drejeskive) |
    iconv -f CP865 -t UTF-8 | sed 's/  \r$//' >"$tmp/expected"
grep -q "^209 DSB København: remise og drejeskive, plan og fotografier 1887\$" "$tmp/expected" ||
    fail "the sample's search no longer finds its first hit"
cmp "$tmp/out" "$tmp/expected" || fail "the text through less is not the list: $(diff "$tmp/out" "$tmp/expected" | head)"

# The CSV file: the header row, one row per hit of the group, CR LF throughout.
csv=$folder/drejeskiver.csv
[ -f "$csv" ] || fail "drejeskiver.csv was not written"
[ "$(head -n 1 "$csv")" = $'titel,side,baneforvaltning,tekst,år\r' ] || fail "header row: $(head -n 1 "$csv")"
hits=$(cd "$folder" && "$data" søg -g "Alle skrifter" -b DSB drejeskive | sed -n 's/^\([0-9]*\) hits $/\1/p')
[ -n "$hits" ] && [ "$hits" -gt 0 ] || fail "no hit count in the group's list"
rows=$(($(wc -l <"$csv") - 1))
[ "$rows" -eq "$hits" ] || fail "$rows rows for $hits hits"
[ "$(grep -c $'\r$' "$csv")" -eq "$((rows + 1))" ] || fail "not every row ends in CR LF"
grep -q $'^Damplokomotiver i Danmark 1847-1970,209,DSB,"København: remise og drejeskive, plan og fotografier",1887\r$' "$csv" ||
    fail "the quoted row is missing: $(head -n 4 "$csv")"
echo "readme_soeg: ok ($rows rows)"
