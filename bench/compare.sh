#!/usr/bin/env bash
# bench/compare.sh FOLDER BANEFORV [KEYWORD]
#
# Times the program's search run (kveltaro-bench) and the same run from the
# command line (kveltaro-data søg, its list written as text) against LC_ALL=C
# grep -F -c and, where installed, rg -j1 -F -c over the same data files: the ones selected in the
# group file (1.PRF, or $GROUPFILE) of FOLDER. The word for grep and rg is the
# keyword, or the administration when no keyword is given. Every tool writes into
# a pipe (GNU grep stops at the first match when its output is /dev/null). Prints
# the median of $ROUNDS rounds (default 5) of each and the ratios.
#
# The benchmark binary: $BENCH, else build/kveltaro-bench beside this folder;
# the companion command: $DATA, else build/kveltaro-data.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: bench/compare.sh FOLDER BANEFORV [KEYWORD]" >&2
    exit 2
fi
folder=$1
baneforv=$2
keyword=${3-}
here=$(cd "$(dirname "$0")" && pwd)
bench=${BENCH:-$here/../build/kveltaro-bench}
data=${DATA:-$here/../build/kveltaro-data}
group=${GROUPFILE:-1.PRF}
rounds=${ROUNDS:-5}
word=${keyword:-$baneforv}

[ -x "$bench" ] || { echo "no benchmark binary at $bench (set BENCH)" >&2; exit 1; }
bench=$(cd "$(dirname "$bench")" && pwd)/$(basename "$bench")
[ -x "$data" ] || { echo "no kveltaro-data at $data (set DATA)" >&2; exit 1; }
data=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")
cd "$folder"
[ -f "$group" ] || { echo "no group file $group in $folder" >&2; exit 1; }

# The selected data files: lines that begin with '*', the name after the first
# backslash, without the line end.
mapfile -t files < <(LC_ALL=C sed -n 's/\r$//; /^\*/{s/^[^\\]*\\//;p}' "$group")
[ ${#files[@]} -gt 0 ] || { echo "no selected data files in $group" >&2; exit 1; }

now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

args=("$baneforv")
[ -n "$keyword" ] && args+=("$keyword")

# Warm the files once.
cat -- "${files[@]}" > /dev/null

have_rg=0
command -v rg > /dev/null 2>&1 && have_rg=1
bench_t=() bench_wall=() soeg_t=() grep_t=() rg_t=()
last=""
for ((r = 0; r < rounds; ++r)); do
    t0=$(now)
    out=$("$bench" . "$group" "${args[@]}")
    t1=$(now)
    last=$(printf '%s\n' "$out" | tail -n 1)
    bench_t+=("$(printf '%s\n' "$last" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')")
    bench_wall+=("$(calc "$t1 - $t0")")

    t0=$(now)
    "$data" søg -g "$group" -b "${args[@]}" | cat > /dev/null || true
    t1=$(now)
    soeg_t+=("$(calc "$t1 - $t0")")

    t0=$(now)
    LC_ALL=C grep -F -c -- "$word" "${files[@]}" | cat > /dev/null || true
    t1=$(now)
    grep_t+=("$(calc "$t1 - $t0")")

    if [ $have_rg = 1 ]; then
        t0=$(now)
        rg -j1 -F -c -- "$word" "${files[@]}" | cat > /dev/null || true
        t1=$(now)
        rg_t+=("$(calc "$t1 - $t0")")
    fi
done

b=$(printf '%s\n' "${bench_t[@]}" | median)
bw=$(printf '%s\n' "${bench_wall[@]}" | median)
s=$(printf '%s\n' "${soeg_t[@]}" | median)
g=$(printf '%s\n' "${grep_t[@]}" | median)
bytes=$(printf '%s\n' "$last" | sed -n 's/.*bytes=\([0-9]*\).*/\1/p')
echo "files: ${#files[@]}  bytes: $bytes  rounds: $rounds  cores: $(nproc)  word: $word"
echo "last run: $last"
printf 'kveltaro-bench  run %.3f s (%.2f GB/s)  process %.3f s\n' "$b" "$(calc "$bytes / $b / 1000000000")" "$bw"
printf 'kveltaro-data søg  process %.3f s (the list written as text)\n' "$s"
printf 'grep -F -c      %.3f s   ratio kveltaro/grep %.2f\n' "$g" "$(calc "$b / $g")"
if [ $have_rg = 1 ]; then
    rgm=$(printf '%s\n' "${rg_t[@]}" | median)
    printf 'rg -j1 -F -c    %.3f s   ratio kveltaro/rg %.2f\n' "$rgm" "$(calc "$b / $rgm")"
else
    echo "rg -j1 -F -c    (ripgrep is not installed)"
fi
