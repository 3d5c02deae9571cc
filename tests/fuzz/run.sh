#!/bin/bash
# Long fuzzing: every fuzz target of the sanitizer build for MINUTES minutes,
# all at once, one core each.
#
#   bash tests/fuzz/run.sh MINUTES
#
# The build folder is build-asan (KVELTARO_BUILD_ASAN names another); it is
# configured and built with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzz targets when it has none yet. Seeds come from sample/ and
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
asan=${KVELTARO_BUILD_ASAN:-build-asan}
case "$asan" in /*) ;; *) asan=$root/$asan ;; esac

if ! ls "$asan"/fuzz/*_fuzz >/dev/null 2>&1; then
  echo "building the fuzz targets in $asan"
  CC=clang CXX=clang++ cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKVELTARO_SANITIZE=ON -DKVELTARO_FUZZ=ON >/dev/null || exit 1
  cmake --build "$asan" -j "$(nproc 2>/dev/null || echo 2)" || exit 1
fi

targets=()
for f in "$asan"/fuzz/*_fuzz; do
  [ -f "$f" ] && [ -x "$f" ] && targets+=("$f")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $asan/fuzz" >&2
  exit 1
fi

findings=$asan/fuzz-findings
logs=$asan/fuzz-logs
mkdir -p "$findings" "$logs"
# Findings newer than this stamp are this run's.
stamp=$logs/started
touch "$stamp"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "fuzzing ${#targets[@]} targets for $minutes min each, in parallel"
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=$asan/fuzz-corpus/$name
  mkdir -p "$corpus"
  seeds=("$root/sample")
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds+=("$root/tests/fuzz/corpus/$name")
  # The first folder is the working corpus; the seed folders are only read.
  # -fork=1 keeps the run going after a finding, each one kept.
  timeout -k 10 $((seconds + 120)) "$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$corpus" "${seeds[@]}" >"$logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  wait "${pids[$i]}"
  rc=$?
  log=$logs/$name.log
  # In fork mode the parent prints the executions of all its children.
  runs=$(grep -o '#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  found=$(find "$findings" -maxdepth 1 -name "$name-*" -newer "$stamp" | wc -l)
  echo "$name: $minutes min, ${runs:-?} executions, $found findings (exit $rc)"
  [ "$found" -eq 0 ] || status=1
done
exit $status
