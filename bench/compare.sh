#!/usr/bin/env bash
# bench/compare.sh FOLDER BANEFORV [KEYWORD]
#
# Times whole processes, start to exit, over the data files selected in the group
# file (1.PRF, or $GROUPFILE) of FOLDER:
#   kveltaro-bench      the search run of src/core/ without a screen, including
#                       reading the group file and freeing the result list
#   bench --no-list     the core's run that keeps no list (every line handed on
#                       and dropped), as søg runs it, without the writing
#   kveltaro-data søg   the run without a list from the command line, each line
#                       written as text as it is found
#   grep -F -c          LC_ALL=C
#   rg -j1 -F -c        ripgrep on one thread
#   rg -F -c            ripgrep with its own threads
#   rg -F | cat         ripgrep printing every matching line: søg's peer
#   kveltaro-bench --bredt, kveltaro-data søg --bredt
#                       the forgiving search (case, æ/ä=ae, ø/ö=oe, å=aa ... as one)
#   rg -j1 -i -F -c, rg -i -F -c
#                       ripgrep's case-insensitive literal search: its peers
# The word for grep and rg is the keyword, or the administration when no keyword
# is given. Every tool writes into a pipe (GNU grep stops at the first match when
# its output is /dev/null). Where the names of the selected files would pass the
# limit of a command line (99,999 names do), grep and rg are handed the folder
# instead and search its *.DTA files (the table's header says so). A tool that
# fails (grep or rg with a status above 1, søg above 1 or with status 3, the
# benchmark with any) stops the script; where rg is not installed, the script
# says so and leaves it out.
#
# With $FLOOR set to criteria that find nothing ("DSB luftskib"), the table gains
# kveltaro-floor: the bench's result nodes filled and freed, then the search of
# those criteria (its binary $FLOOR_BIN, else build/kveltaro-floor), and the
# ratio of kveltaro-bench to it.
#
# The corpora of the README's figures: make_corpus.py --files 1000 --megabytes
# 1000 --seed 8 (large files) and --files 99999 --megabytes 100 --seed 8 (many
# small ones); DSB alone is the search with 37 % hits.
#
# Four settings: back to back and fresh (a pause of $PAUSE seconds, default 5,
# before every command, so that a process starts on memory the machine has not
# just handed out), each on one core (taskset -c $CORE, default the last core
# this script may use) and on all cores. In each, the tools take turns, $ROUNDS
# rounds (default 5); the table shows the median of each, its GB/s, its ratio
# to rg -j1 and to rg, and the highest peak of its resident memory over the
# rounds (GNU time's %M; "-" where /usr/bin/time is missing). $SETTINGS picks
# some ("warm-one warm-all fresh-one fresh-all" is all four).
#
# The benchmark binary: $BENCH, else build/kveltaro-bench beside this folder;
# the companion command: $DATA, else build/kveltaro-data. After each table a
# line gives the forgiving search's ratios: to the exact search (the same
# program), to rg -i -F -c on one thread and with its own (the goals, at 1 %
# hits: at most 1.3 x the exact search and 1.0 x rg -i).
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
floor=${FLOOR_BIN:-$here/../build/kveltaro-floor}
if [ -n "${FLOOR-}" ]; then
    [ -x "$floor" ] || { echo "no kveltaro-floor at $floor (set FLOOR_BIN)" >&2; exit 1; }
    floor=$(cd "$(dirname "$floor")" && pwd)/$(basename "$floor")
fi
[ -x "$data" ] || { echo "no kveltaro-data at $data (set DATA)" >&2; exit 1; }
data=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")
cd "$folder"
[ -f "$group" ] || { echo "no group file $group in $folder" >&2; exit 1; }

# The selected data files: lines that begin with '*', the name after the first
# backslash, without the line end.
mapfile -t files < <(LC_ALL=C sed -n 's/\r$//; /^\*/{s/^[^\\]*\\//;p}' "$group")
[ ${#files[@]} -gt 0 ] || { echo "no selected data files in $group" >&2; exit 1; }
# Their bytes, and the files are warm; the peers take the names as they stand.
bytes=$(printf '%s\0' "${files[@]}" | xargs -0 cat -- | wc -c) || {
    echo "the selected files cannot all be read by their names in $group (grep and rg take them as they stand)" >&2
    exit 1
}

# The peers' file arguments: the names, or the folder where the names do not
# fit on one command line (tried with env, as the peers are started).
peer_files=("${files[@]}")
grep_opts=() rg_opts=() handed="the selected files"
if ! env true "${files[@]}" 2> /dev/null; then
    peer_files=(.)
    grep_opts=(-r --include='*.DTA')
    rg_opts=(-g '*.DTA')
    handed="the folder's *.DTA files ($(ls | grep -c '\.DTA$'); the names would pass the argument limit)"
fi

calc() { awk "BEGIN {print $1}"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

args=("$baneforv")
[ -n "$keyword" ] && args+=("$keyword")

tools=(kveltaro-bench "bench --no-list" "kveltaro-data søg" "grep -F -c")
have_rg=0
if command -v rg > /dev/null 2>&1; then
    have_rg=1
    tools+=("rg -j1 -F -c" "rg -F -c" "rg -F | cat")
else
    echo "rg (ripgrep) is not installed: the table lacks it and its ratios" >&2
fi
tools+=("kveltaro-bench --bredt" "kveltaro-data søg --bredt")
[ $have_rg = 1 ] && tools+=("rg -j1 -i -F -c" "rg -i -F -c")
if [ -n "${FLOOR-}" ]; then
    # The floor's nodes: the bench's hits, a header and a blank line for every
    # file (as if every file had a hit) and the list's nine lines of its own.
    read -r -a floor_args <<< "$FLOOR"
    out=$("$bench" . "$group" "${args[@]}") || { echo "kveltaro-bench failed" >&2; exit 1; }
    hits=$(printf '%s\n' "$out" | tail -n 1 | sed 's/.*hits=\([0-9]*\).*/\1/')
    floor_nodes=$((hits + 2 * ${#files[@]} + 9))
    tools+=(floor)
fi

# A tool's place in the table.
at() {
    local t
    for ((t = 0; t < ${#tools[@]}; ++t)); do
        [ "${tools[$t]}" = "$1" ] && { echo "$t"; return; }
    done
    echo "no tool $1" >&2
    exit 1
}

# The peak memory of the tool itself (not of the cat it writes into), where GNU
# time is installed: it execs the command and writes the peak in KB to $peak.
last=$(mktemp)
floor_last=$(mktemp)
peak=$(mktemp)
trap 'rm -f "$last" "$last.bredt" "$floor_last" "$peak"' EXIT
mem=()
[ -x /usr/bin/time ] && mem=(/usr/bin/time -f %M -o "$peak")

# One run of tool number $1 under the prefix in $pin; its wall seconds and its
# peak in KB (or -) on stdout, the benchmark's last line in $last. A tool that
# fails ends the script.
failed() {
    echo "${tools[$1]} failed (status $2): its times would be bogus" >&2
    exit 1
}
run() {
    local t0 t1 out st=0
    : > "$peak"
    t0=$EPOCHREALTIME
    case ${tools[$1]} in
    kveltaro-bench)
        out=$("${mem[@]}" "${pin[@]}" "$bench" . "$group" "${args[@]}") || failed "$1" $?
        printf '%s\n' "$out" | tail -n 1 > "$last"
        ;;
    "bench --no-list")
        "${mem[@]}" "${pin[@]}" "$bench" --no-list . "$group" "${args[@]}" > /dev/null || failed "$1" $?
        ;;
    "kveltaro-data søg")
        "${mem[@]}" "${pin[@]}" "$data" søg -g "$group" -b "${args[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "kveltaro-bench --bredt")
        out=$("${mem[@]}" "${pin[@]}" "$bench" --bredt . "$group" "${args[@]}") || failed "$1" $?
        printf '%s\n' "$out" | tail -n 1 > "$last.bredt"
        ;;
    "kveltaro-data søg --bredt")
        "${mem[@]}" "${pin[@]}" "$data" søg --bredt -g "$group" -b "${args[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "rg -j1 -i -F -c")
        "${mem[@]}" "${pin[@]}" rg "${rg_opts[@]}" -j1 -i -F -c -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "rg -i -F -c")
        "${mem[@]}" "${pin[@]}" rg "${rg_opts[@]}" -i -F -c -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "grep -F -c")
        LC_ALL=C "${mem[@]}" "${pin[@]}" grep "${grep_opts[@]}" -F -c -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "rg -j1 -F -c")
        "${mem[@]}" "${pin[@]}" rg "${rg_opts[@]}" -j1 -F -c -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "rg -F -c")
        "${mem[@]}" "${pin[@]}" rg "${rg_opts[@]}" -F -c -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    "rg -F | cat")
        "${mem[@]}" "${pin[@]}" rg "${rg_opts[@]}" -F -- "$word" "${peer_files[@]}" | cat > /dev/null || st=$?
        [ "$st" -le 1 ] || failed "$1" "$st"
        ;;
    floor)
        out=$("${mem[@]}" "${pin[@]}" "$floor" . "$group" "$floor_nodes" "${floor_args[@]}") || failed "$1" $?
        printf '%s\n' "$out" | tail -n 1 > "$floor_last"
        ;;
    esac
    t1=$EPOCHREALTIME
    echo "$(calc "$t1 - $t0") $(tail -n 1 "$peak" | grep -E '^[0-9]+$' || echo -)"
}

echo "files: ${#files[@]}  bytes: $bytes  rounds: $rounds  word: $word  criteria: ${args[*]}"
echo "grep and rg are handed $handed"
echo "cores: $(nproc) (one core: $core)  load: $(cut -d' ' -f1-3 /proc/loadavg)"
for setting in $settings; do
    case $setting in
    warm-one | fresh-one) pin=(taskset -c "$core") ;;
    warm-all | fresh-all) pin=(env) ;;
    *) echo "unknown setting $setting" >&2; exit 2 ;;
    esac
    wait_s=0
    case $setting in fresh-*) wait_s=$pause ;; esac
    declare -A times=() peaks=()
    for ((r = 0; r < rounds; ++r)); do
        for ((t = 0; t < ${#tools[@]}; ++t)); do
            [ "$wait_s" != 0 ] && sleep "$wait_s"
            read -r tm kb < <(run $t) || exit 1
            [ -n "$tm" ] || exit 1
            times[$t]+="$tm "
            if [ "$kb" != - ] && { [ -z "${peaks[$t]-}" ] || [ "$kb" -gt "${peaks[$t]}" ]; }; then
                peaks[$t]=$kb
            fi
        done
    done
    declare -A med=()
    for ((t = 0; t < ${#tools[@]}; ++t)); do
        med[$t]=$(printf '%s\n' ${times[$t]} | median)
    done
    bench_at=$(at kveltaro-bench) soeg_at=$(at "kveltaro-data søg")
    if [ $have_rg = 1 ]; then
        rj1_at=$(at "rg -j1 -F -c") rg_at=$(at "rg -F -c") cat_at=$(at "rg -F | cat")
    fi
    echo
    echo "== $setting (load $(cut -d' ' -f1 /proc/loadavg))  kveltaro-bench: $(cat "$last")"
    echo "   kveltaro-bench --bredt: $(cat "$last.bredt")"
    [ -n "${FLOOR-}" ] && echo "floor: $(cat "$floor_last")"
    printf '%-20s %9s %8s %10s %8s %9s\n' tool seconds GB/s "÷ rg -j1" "÷ rg" "peak MB"
    for ((t = 0; t < ${#tools[@]}; ++t)); do
        rj1=- rall=- mb=-
        if [ $have_rg = 1 ]; then
            rj1=$(calc "${med[$t]} / ${med[$rj1_at]}") rall=$(calc "${med[$t]} / ${med[$rg_at]}")
        fi
        [ "$rj1" = - ] || rj1=$(printf '%.2f' "$rj1")
        [ "$rall" = - ] || rall=$(printf '%.2f' "$rall")
        [ -n "${peaks[$t]-}" ] && mb=$(printf '%.1f' "$(calc "${peaks[$t]} / 1024")")
        printf '%-20s %9.3f %8.2f %10s %8s %9s\n' "${tools[$t]}" "${med[$t]}" \
            "$(calc "$bytes / ${med[$t]} / 1000000000")" "$rj1" "$rall" "$mb"
    done
    printf 'kveltaro-data søg ÷ kveltaro-bench: %.2f' "$(calc "${med[$soeg_at]} / ${med[$bench_at]}")"
    [ $have_rg = 1 ] && printf ',  ÷ rg -F | cat: %.2f' "$(calc "${med[$soeg_at]} / ${med[$cat_at]}")"
    echo
    [ -n "${FLOOR-}" ] &&
        printf 'kveltaro-bench ÷ floor: %.2f\n' "$(calc "${med[$bench_at]} / ${med[$(at floor)]}")"
    b=$(at "kveltaro-bench --bredt")
    printf 'kveltaro-bench --bredt ÷ kveltaro-bench: %.2f' "$(calc "${med[$b]} / ${med[$bench_at]}")"
    if [ $have_rg = 1 ]; then
        case $setting in
        *-one) printf ',  ÷ rg -j1 -i -F -c: %.2f' "$(calc "${med[$b]} / ${med[$(at "rg -j1 -i -F -c")]}")" ;;
        *) printf ',  ÷ rg -i -F -c: %.2f' "$(calc "${med[$b]} / ${med[$(at "rg -i -F -c")]}")" ;;
        esac
    fi
    echo
    unset times med peaks
done
