#!/bin/bash
# Long fuzzing: every fuzz target of the sanitizer build for MINUTES minutes,
# all at once, one core each.
#
#   bash tests/fuzz/run.sh MINUTES
#
# The build folder is build-fuzz (KVELTARO_BUILD_FUZZ names another), the one
# tests/run_all.sh fuzzes with; it is configured with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets when it does not exist yet
# (optimised, with debug information and asserts: long runs want the
# executions), and its fuzz targets are always brought up to date. Seeds come from sample/ and
# tests/fuzz/corpus/<target>/. What a run learns stays in
# <build>/fuzz-corpus/<target>/ for the next run; a crash, leak or hang is kept
# as <build>/fuzz-findings/<target>-crash-..., with the run's log beside it in
# <build>/fuzz-logs/. At the end one line per target gives its executions and
# findings; the exit status is 1 when any target found something.
set -uo pipefail

if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: $0 MINUTES" >&2
  exit 2
fi
minutes=$1
seconds=$((minutes * 60))

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$PWD
build=${KVELTARO_BUILD_FUZZ:-build-fuzz}
case "$build" in /*) ;; *) build=$root/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "configuring $build"
  # Optimised, with debug information and with the program's asserts.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKVELTARO_SANITIZE=ON -DKVELTARO_FUZZ=ON >/dev/null || exit 1
fi
# Brought up to date, so that the targets are those of the sources.
mkdir -p "$build/fuzz-logs"
if ! cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target kveltaro_fuzz \
  >"$build/fuzz-logs/build.log" 2>&1; then
  tail -n 30 "$build/fuzz-logs/build.log" >&2
  exit 1
fi

targets=()
for f in "$build"/fuzz/*_fuzz; do
  [ -f "$f" ] && [ -x "$f" ] && targets+=("$f")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

findings=$build/fuzz-findings
logs=$build/fuzz-logs
mkdir -p "$findings" "$logs"
# Findings newer than this stamp are this run's.
stamp=$logs/started
touch "$stamp"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target for the whole time: libFuzzer stops at a finding, so the target is
# started again (the finding kept) until its time is used up. The executions of
# every start are added up in <logs>/<target>.runs.
fuzz_target() {
    local t=$1 name corpus seeds end left rc starts=0 total=0 n
    name=$(basename "$t")
    corpus=$build/fuzz-corpus/$name
    mkdir -p "$corpus"
    seeds=("$root/sample")
    [ -d "$root/tests/fuzz/corpus/$name" ] && seeds+=("$root/tests/fuzz/corpus/$name")
    # Targets that take their input as keys need no long inputs.
    local extra=() cur=
    trap 'kill -TERM "$cur" 2>/dev/null; exit 130' TERM INT
    case $name in keydecoder_fuzz | listwindow_fuzz | screen_fuzz) extra=(-max_len=4096) ;; esac
    : >"$logs/$name.log"
    end=$(($(date +%s) + seconds))
    while left=$((end - $(date +%s))) && [ "$left" -gt 0 ] && [ "$starts" -lt 100 ]; do
        starts=$((starts + 1))
        # The first folder is the working corpus; the seed folders are only read.
        timeout -k 10 $((left + 120)) "$t" -max_total_time="$left" -timeout=20 \
            -rss_limit_mb=2048 -print_final_stats=1 "${extra[@]}" \
            -artifact_prefix="$findings/$name-" "$corpus" "${seeds[@]}" \
            >>"$logs/$name.log" 2>&1 &
        cur=$!
        wait "$cur"
        rc=$?
        n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" |
            tail -n 1 | grep -o '[0-9]*$')
        total=$((total + ${n:-0}))
        echo "start $starts: exit $rc" >>"$logs/$name.log"
        [ "$rc" -eq 0 ] && break
    done
    echo "$total" >"$logs/$name.runs"
}

# timeout runs each target in a process group of its own: an interrupted run
# ends them through their shells.
pids=()
trap 'kill -TERM "${pids[@]}" 2>/dev/null; wait; exit 130' TERM INT

echo "fuzzing ${#targets[@]} targets for $minutes min each, in parallel"
for t in "${targets[@]}"; do
  fuzz_target "$t" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  wait "${pids[$i]}"
  runs=$(cat "$logs/$name.runs" 2>/dev/null)
  found=$(find "$findings" -maxdepth 1 -name "$name-*" -newer "$stamp" | wc -l)
  echo "$name: $minutes min, ${runs:-?} executions, $found findings"
  [ "$found" -eq 0 ] || status=1
done
exit $status
