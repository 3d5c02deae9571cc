#!/bin/bash
# The quick loop: the g++ Release build in build/ (configured on first use)
# and its ctest run, the tmux journeys included; about 25 seconds once built.
# The whole test command, with the sanitizers, the fuzz targets, clang-tidy and
# the packages, is tests/run_all.sh.
#
#   bash tests/quick.sh [CTEST ARGUMENTS]     (e.g. -R Editor to run some)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${KVELTARO_BUILD:-build}
jobs=${KVELTARO_JOBS:-$(nproc 2>/dev/null || echo 2)}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@"
