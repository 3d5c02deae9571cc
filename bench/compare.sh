#!/usr/bin/env bash
# bench/compare.sh FOLDER BANEFORV [KEYWORD]
#
# Times whole processes, start to exit, over the data files selected in the group
# file (1.PRF, or $GROUPFILE) of FOLDER:
#   kveltaro-bench      the search run of src/core/ without a screen, including
#                       reading the group file and freeing the result list
#   kveltaro-data søg   the same run from the command line, its list written as text
#   grep -F -c          LC_ALL=C
#   rg -j1 -F -c        ripgrep on one thread (where installed)
#   rg -F -c            ripgrep with its own threads
# The word for grep and rg is the keyword, or the administration when no keyword
# is given. Every tool writes into a pipe (GNU grep stops at the first match when
# its output is /dev/null).
#
# Four settings: back to back and fresh (a pause of $PAUSE seconds, default 5,
# before every command, so that a process starts on memory the machine has not
# just handed out), each on one core (taskset -c $CORE, default the last core
# this script may use) and on all cores. In each, the tools take turns, $ROUNDS
# rounds (default 5); the table shows the median of each, its GB/s and its ratio
# to rg -j1 and to rg. $SETTINGS picks some ("warm-one warm-all fresh-one
# fresh-all" is all four).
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
pause=${PAUSE:-5}
settings=${SETTINGS:-warm-one warm-all fresh-one fresh-all}
word=${keyword:-$baneforv}
core=${CORE:-$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')}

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
bytes=$(cat -- "${files[@]}" | wc -c) # and the files are warm

calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

args=("$baneforv")
[ -n "$keyword" ] && args+=("$keyword")

tools=(kveltaro-bench "kveltaro-data søg" "grep -F -c")
command -v rg > /dev/null 2>&1 && tools+=("rg -j1 -F -c" "rg -F -c")

# One run of tool number $1 under the prefix in $pin; its wall seconds on
# stdout, the benchmark's last line in $last.
last=$(mktemp)
trap 'rm -f "$last"' EXIT
run() {
    local t0 t1 out
    t0=$EPOCHREALTIME
    case $1 in
    0)
        out=$("${pin[@]}" "$bench" . "$group" "${args[@]}")
        printf '%s\n' "$out" | tail -n 1 > "$last"
        ;;
    1) "${pin[@]}" "$data" søg -g "$group" -b "${args[@]}" | cat > /dev/null || true ;;
    2) LC_ALL=C "${pin[@]}" grep -F -c -- "$word" "${files[@]}" | cat > /dev/null || true ;;
    3) "${pin[@]}" rg -j1 -F -c -- "$word" "${files[@]}" | cat > /dev/null || true ;;
    4) "${pin[@]}" rg -F -c -- "$word" "${files[@]}" | cat > /dev/null || true ;;
    esac
    t1=$EPOCHREALTIME
    calc "$t1 - $t0"
}

echo "files: ${#files[@]}  bytes: $bytes  rounds: $rounds  word: $word  criteria: ${args[*]}"
echo "cores: $(nproc) (one core: $core)  load: $(cut -d' ' -f1-3 /proc/loadavg)"
for setting in $settings; do
    case $setting in
    warm-one | fresh-one) pin=(taskset -c "$core") ;;
    warm-all | fresh-all) pin=(env) ;;
    *) echo "unknown setting $setting" >&2; exit 2 ;;
    esac
    wait_s=0
    case $setting in fresh-*) wait_s=$pause ;; esac
    declare -A times=()
    for ((r = 0; r < rounds; ++r)); do
        for ((t = 0; t < ${#tools[@]}; ++t)); do
            [ "$wait_s" != 0 ] && sleep "$wait_s"
            times[$t]+="$(run $t) "
        done
    done
    declare -A med=()
    for ((t = 0; t < ${#tools[@]}; ++t)); do
        med[$t]=$(printf '%s\n' ${times[$t]} | median)
    done
    echo
    echo "== $setting (load $(cut -d' ' -f1 /proc/loadavg))  kveltaro-bench: $(cat "$last")"
    printf '%-20s %9s %8s %10s %8s\n' tool seconds GB/s "÷ rg -j1" "÷ rg"
    for ((t = 0; t < ${#tools[@]}; ++t)); do
        rj1=- rall=-
        [ ${#tools[@]} -gt 3 ] && rj1=$(calc "${med[$t]} / ${med[3]}") rall=$(calc "${med[$t]} / ${med[4]}")
        printf '%-20s %9.3f %8.2f %10s %8s\n' "${tools[$t]}" "${med[$t]}" \
            "$(calc "$bytes / ${med[$t]} / 1000000000")" "$(printf '%.2f' "$rj1" 2> /dev/null || echo -)" \
            "$(printf '%.2f' "$rall" 2> /dev/null || echo -)"
    done
    unset times med
done
