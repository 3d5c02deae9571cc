#!/usr/bin/env bash
# bench/case_lookup.sh [COUNT ...]
#
# Times the lookup of data file names in another letter case. For each COUNT
# (default 1000 10000 100000) it makes a folder of COUNT tiny data files named
# in upper case (D1.DTA ...) and two groups naming every one of them: UPPER.PRF
# in the case they have on disk, LOWER.PRF in lower case. It then times, as
# whole processes:
#   search      kveltaro-bench over the group (the program's search run)
#   tjek        kveltaro-data tjek over the folder
#   opdater     kveltaro-data opdater on a copy of the group
# and prints one row per count and group, with the ratio of lower to upper
# case. The folder lies under $TMPDIR (default /tmp) and is removed afterwards.
#
# The binaries: $BENCH, else build/kveltaro-bench beside this folder; $DATA,
# else build/kveltaro-data.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH:-$here/build/kveltaro-bench}
data=${DATA:-$here/build/kveltaro-data}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
for b in "$bench" "$data"; do
    [ -x "$b" ] || { echo "case_lookup: no $b (build first)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kveltaro-case-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Seconds of one command, its output thrown away.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

printf '%8s %-6s %9s %9s %9s\n' files group search tjek opdater
for n in "${counts[@]}"; do
    dir=$work/$n
    mkdir -p "$dir"
    python3 - "$dir" "$n" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
upper = ["Alle\\\r\n"]
lower = ["Alle\\\r\n"]
for i in range(1, n + 1):
    name = "D%d.DTA" % i
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"Titel %d\r\n1\\DSB\\Drejeskive\\1900\r\n" % i)
    upper.append("* Titel %d\\%s\r\n" % (i, name))
    lower.append("* Titel %d\\%s\r\n" % (i, name.lower()))
for group, lines in (("UPPER.PRF", upper), ("LOWER.PRF", lower)):
    with open(os.path.join(folder, group), "w", newline="") as f:
        f.write("".join(lines))
PY
    declare -A t=()
    for g in UPPER LOWER; do
        t[$g.search]=$(seconds "$bench" "$dir" "$g.PRF" DSB Drejeskive)
        t[$g.tjek]=$(seconds "$data" -C "$dir" tjek)
        cp "$dir/$g.PRF" "$dir/X$g.PRF"
        t[$g.opdater]=$(seconds "$data" -C "$dir" opdater "X$g.PRF")
        rm -f "$dir/X$g.PRF"
        printf '%8d %-6s %9.3f %9.3f %9.3f\n' "$n" "$g" "${t[$g.search]}" "${t[$g.tjek]}" \
            "${t[$g.opdater]}"
    done
    printf '%8s %-6s %9.2f %9s %9.2f\n' "" "ratio" \
        "$(echo "${t[LOWER.search]} / ${t[UPPER.search]}" | bc -l)" "" \
        "$(echo "${t[LOWER.opdater]} / ${t[UPPER.opdater]}" | bc -l)"
    rm -rf "$dir"
    unset t
done
