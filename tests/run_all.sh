#!/bin/bash
# Builds and tests everything, as CI does:
#   0. the format of src/, tests/ and bench/ (clang-format 14), the layer check
#      over src/ and the sample library;
#   1. the g++ Release build in build/ and its tests, each alone (ctest) and all
#      in one process in a shuffled order, then clang-tidy's naming check over
#      src/ with that build's compile_commands.json;
#   2. the clang Debug build with AddressSanitizer and UndefinedBehaviorSanitizer
#      in build-asan/ and its tests, the same two ways;
#   3. the threaded tests in a clang ThreadSanitizer build of their own in
#      build-tsan/;
#   4. the fuzz targets in an optimised clang sanitizer build of their own in
#      build-fuzz/ (-O2, asserts on), each run for a short while, all at once;
#   5. installing into a temporary prefix, the manual pages, the Debian package,
#      and two more clean builds whose packages must be byte for byte the same.
# Any failure ends the script with a non-zero status.
#
#   bash tests/run_all.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
# The build folders; other names keep a developer's own folders apart.
build=${KVELTARO_BUILD:-build}
asan=${KVELTARO_BUILD_ASAN:-build-asan}
fuzz=${KVELTARO_BUILD_FUZZ:-build-fuzz}
tsan=${KVELTARO_BUILD_TSAN:-build-tsan}
jobs=${KVELTARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
fuzz_seconds=${FUZZ_SECONDS:-45}

step() { printf '\n=== %s\n' "$*"; }
fail() {
  printf 'run_all: %s\n' "$*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
started=$SECONDS

# The test binary of a build folder run once as one process, every test after
# others in a shuffled order, in the background (its output in a log): a test
# that depends on what ran before, or leaves the process changed for the next,
# fails here. The seed is printed, so that a failing order can be run again
# with --gtest_random_seed=SEED.
one_process_start() {
  local dir=$1 seed=$(((RANDOM << 15 | RANDOM) % 99999 + 1))
  echo "one process, shuffled: $dir/tests/kveltaro_tests --gtest_shuffle --gtest_random_seed=$seed"
  (cd "$dir/tests" && exec ./kveltaro_tests --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_brief=1) >"$scratch/one-process-${dir//\//_}.log" 2>&1 &
  one_process_pid=$!
  one_process_seed=$seed
}
one_process_wait() {
  local dir=$1 log
  log=$scratch/one-process-${dir//\//_}.log
  if wait "$one_process_pid"; then
    echo "one process, shuffled ($dir, seed $one_process_seed): $(grep -m1 -E '^\[==========\] [0-9]+ tests' "$log")"
  else
    cat "$log" >&2
    fail "the tests of $dir as one process failed (seed $one_process_seed)"
  fi
}

# --- 0. the format ------------------------------------------------------
step "format (clang-format 14)"
format=""
for f in clang-format-14 clang-format; do
  if command -v "$f" >/dev/null 2>&1 && "$f" --version | grep -q 'version 14\.'; then
    format=$f
    break
  fi
done
[ -n "$format" ] || fail "clang-format 14 is missing (Debian 12's clang-format)"
find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 "$format" --dry-run -Werror || fail "files above are not formatted: $format -i FILE"

# --- 0. the layers, and the sample library is what its script writes -----
step "layer check"
bash tools/check_layers.sh

# --- 0. the sample library is what its script writes ---------------------
step "sample library"
python3 tools/make_sample.py "$scratch/sample"
for f in "$scratch"/sample/*; do
  cmp "$f" "sample/$(basename "$f")" || fail "sample/$(basename "$f") differs from tools/make_sample.py's output"
done
# And nothing else but the help texts (tools/helptext/make_help.sh writes
# those): any other file (a fuzz target's input left in its seed folder, say)
# would be installed and packaged as part of the sample.
extra=$(comm -13 <({ ls "$scratch/sample"; printf 'help%d\n' 1 2 3 4 5 6; } | sort) \
  <(ls -A sample | sort) | head -5)
[ -z "$extra" ] || fail "sample/ holds files that tools/make_sample.py does not write: $extra"
# Every entry agrees with the table of facts beside the script (tools/sample_facts.py).
python3 tools/make_sample.py --check sample || fail "sample/ holds entries that the table of facts does not allow"

# --- 1. g++ Release -------------------------------------------------------
step "g++ Release build ($build/)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
cmake --build "$build" -j "$jobs"
one_process_start "$build"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
one_process_wait "$build"

# --- 1. the naming rule: clang-tidy over src/ -----------------------------
# readability-identifier-naming alone, as .clang-tidy sets it, over every
# source file of src/ in the Release build's compile_commands.json; any
# warning fails.
step "clang-tidy: names in src/"
command -v clang-tidy >/dev/null 2>&1 || fail "clang-tidy is not installed"
python3 - "$build/compile_commands.json" "$root/src/" >"$scratch/tidy.files" <<'PY'
import json, sys
print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1])) if e["file"].startswith(sys.argv[2])})))
PY
[ -s "$scratch/tidy.files" ] || fail "no source of src/ in $build/compile_commands.json"
if ! xargs -P "$jobs" -n 2 clang-tidy -p "$build" --quiet \
  --checks='-*,readability-identifier-naming' --warnings-as-errors='*' \
  <"$scratch/tidy.files" >"$scratch/tidy.log" 2>&1; then
  grep -v -e '^[0-9]* warnings\? generated' -e '^Error while processing' "$scratch/tidy.log" >&2 || true
  fail "clang-tidy: a name in src/ breaks the naming rule (README, For developers: Names)"
fi
echo "clang-tidy: $(wc -l <"$scratch/tidy.files") files, names as the rule says"

# --- 2. clang with sanitizers -------------------------------------------
step "clang sanitizer build ($asan/)"
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKVELTARO_SANITIZE=ON -DKVELTARO_FUZZ=OFF
cmake --build "$asan" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
one_process_start "$asan"
# The tmux journeys wait longer for a sanitized binary.
E2E_TIMEOUT_SCALE=4 ctest --test-dir "$asan" -j "$jobs" --output-on-failure
one_process_wait "$asan"

# --- 3. ThreadSanitizer -----------------------------------------------------
step "clang ThreadSanitizer build of the threaded tests ($tsan/)"
# Optimised a little, so that the races are looked for at a bearable speed.
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKVELTARO_TSAN=ON
cmake --build "$tsan" -j "$jobs" --target kveltaro_tsan_tests
ctest --test-dir "$tsan" -j "$jobs" --output-on-failure

# --- 4. fuzz targets ------------------------------------------------------
step "clang sanitizer build of the fuzz targets ($fuzz/)"
# Optimised, so that a short run covers something; with the program's asserts.
cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKVELTARO_SANITIZE=ON -DKVELTARO_FUZZ=ON
cmake --build "$fuzz" -j "$jobs" --target kveltaro_fuzz

step "fuzz targets (${fuzz_seconds} s, in parallel)"
targets=()
if [ -d "$fuzz/fuzz" ]; then
  for f in "$fuzz"/fuzz/*; do
    [ -f "$f" ] && [ -x "$f" ] && targets+=("$f")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built"
else
  mkdir -p "$fuzz/fuzz-artifacts"
  pids=()
  for t in "${targets[@]}"; do
    name=$(basename "$t")
    corpus=$scratch/corpus-$name
    mkdir -p "$corpus"
    # Seeds: the target's own corpus where it has one (a target fed with keys
    # gains nothing from data files), else the sample library, whose files
    # are what the readers meet; cut to 4 KiB so that every run stays short.
    if [ -d "$root/tests/fuzz/corpus/$name" ]; then
      seeds=("$root/tests/fuzz/corpus/$name")
    else
      seeds=("$root/sample")
    fi
    # The first folder is the working corpus; the seed folder is only read.
    timeout -k 5 $((fuzz_seconds + 15)) "$t" -max_total_time="$fuzz_seconds" \
      -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$root/$fuzz/fuzz-artifacts/$name-" \
      "$corpus" "${seeds[@]}" >"$scratch/$name.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for i in "${!targets[@]}"; do
    name=$(basename "${targets[$i]}")
    if wait "${pids[$i]}"; then
      runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" |
        grep -o '[0-9]*$' || echo 0)
      # Fewer inputs than this in the time given: the target has become slow.
      low=""
      [ "$runs" -ge $((fuzz_seconds * 2000 / 45)) ] || low=" (few: a target should run 2,000 in 45 s)"
      echo "fuzz $name: ok ($runs inputs in ${fuzz_seconds} s)$low"
    else
      echo "fuzz $name: FAILED" >&2
      tail -n 60 "$scratch/$name.log" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || fail "a fuzz target failed (inputs in $fuzz/fuzz-artifacts/)"
fi

# --- 5. install, manual pages, package -------------------------------------
# The companion command and its manual page, where the project has them.
programs=(kveltaro)
[ -x "$build/kveltaro-data" ] && programs+=(kveltaro-data)
pages=(kveltaro)
[ -f man/kveltaro-data.1 ] && pages+=(kveltaro-data)
[ -x "$build/kveltaro-web" ] && programs+=(kveltaro-web)
[ -f man/kveltaro-web.1 ] && pages+=(kveltaro-web)

step "install into a temporary prefix"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix"
for f in "${programs[@]/#/bin/}" "${pages[@]/#/share/man/man1/}" \
  share/doc/kveltaro/README.md share/doc/kveltaro/copyright \
  share/doc/kveltaro/changelog.gz \
  share/kveltaro/sample/baneforv share/kveltaro/sample/sogeord; do
  case "$f" in share/man/*) f=$f.1 ;; esac
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
done
ls "$prefix"/share/kveltaro/sample/*.DTA >/dev/null 2>&1 || fail "no sample *.DTA installed"
ls "$prefix"/share/kveltaro/sample/*.PRF >/dev/null 2>&1 || fail "no sample *.PRF installed"
(cd sample && find . -type f | sort) >"$scratch/sample.src"
(cd "$prefix/share/kveltaro/sample" && find . -type f | sort) >"$scratch/sample.inst"
diff -u "$scratch/sample.src" "$scratch/sample.inst" || fail "installed sample folder differs"
while IFS= read -r f; do
  case "$f" in
    "$prefix"/*) ;;
    *) fail "installed outside the prefix: $f" ;;
  esac
done <"$build/install_manifest.txt"
gzip -t "$prefix/share/doc/kveltaro/changelog.gz" || fail "changelog.gz is not gzip"
version=$(sed -n 's/^project(kveltaro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for p in "${programs[@]}"; do
  "$prefix/bin/$p" --version | grep -q "$version" ||
    fail "$p --version does not print the project's version"
  "$prefix/bin/$p" --help >/dev/null || fail "$p --help failed"
done

step "manual pages"
for page in "${pages[@]}"; do
  src=$prefix/share/man/man1/$page.1
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$src" \
    >"$scratch/man.txt" 2>"$scratch/man.err" || fail "man -l $page.1 failed"
  LC_ALL=C.UTF-8 groff -ww -man -K utf8 -T utf8 -z "$src" 2>>"$scratch/man.err" ||
    fail "groff $page.1 failed"
  if [ -s "$scratch/man.err" ]; then
    cat "$scratch/man.err" >&2
    fail "$page.1 renders with warnings"
  fi
  [ -s "$scratch/man.txt" ] || fail "$page.1 renders empty"
  grep -q -e "$page $version" -e "kveltaro $version" "$src" ||
    fail "$page.1 does not name version $version"
done

step "Debian package"
rm -f "$build"/kveltaro_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kveltaro_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" | tee "$scratch/deb.contents"
for f in "${programs[@]/#/./usr/bin/}" "${pages[@]/#/./usr/share/man/man1/}" \
  ./usr/share/doc/kveltaro/copyright ./usr/share/doc/kveltaro/changelog.gz \
  ./usr/share/doc/kveltaro/README.md ./usr/share/kveltaro/sample/baneforv; do
  case "$f" in ./usr/share/man/*) f=$f.1.gz ;; esac
  grep -q " $f\$" "$scratch/deb.contents" || fail "not in the package: $f"
done
if [ -x "$build/kveltaro-web" ]; then
  # The web page's service, not enabled, and its settings, a conffile.
  for f in ./usr/lib/systemd/system/kveltaro-web.service ./etc/default/kveltaro-web; do
    grep -q " $f\$" "$scratch/deb.contents" || fail "not in the package: $f"
  done
  dpkg-deb --info "$deb" conffiles | grep -qx /etc/default/kveltaro-web ||
    fail "/etc/default/kveltaro-web is not a conffile"
fi
dpkg-deb --field "$deb" Depends | grep -q libncursesw ||
  fail "the package's dependencies were not computed from the binary"
dpkg-deb --field "$deb" Suggests | grep -q cups-client || fail "cups-client is not suggested"
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb"
else
  echo "lintian not available; package not linted"
fi

step "Debian package: two clean builds give the same bytes"
# Two fresh build folders of this tree, as two maintainers would build it:
# their packages must be identical, and no packaged program may hold the path
# of the source or the build folder.
for side in a b; do
  cmake -S . -B "$scratch/repro-$side" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DKVELTARO_TESTS=OFF >/dev/null
  cmake --build "$scratch/repro-$side" -j "$jobs" >/dev/null
  (cd "$scratch/repro-$side" && cpack -G DEB >/dev/null)
done
deb_a=$(ls "$scratch"/repro-a/kveltaro_*.deb)
deb_b=$(ls "$scratch"/repro-b/kveltaro_*.deb)
cmp "$deb_a" "$deb_b" || fail "two builds of the same tree give different packages"
dpkg-deb -x "$deb_a" "$scratch/repro-files"
for p in "${programs[@]}"; do
  if grep -a -q -e "$root" -e "$scratch/repro-a" "$scratch/repro-files/usr/bin/$p"; then
    fail "the packaged $p holds a build path"
  fi
done
echo "identical: $(basename "$deb_a") ($(stat -c %s "$deb_a") bytes, $(sha256sum "$deb_a" | cut -c1-16))"

# On a CI machine (root, package not yet there) install and remove it for real.
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && ! dpkg -s kveltaro >/dev/null 2>&1; then
  dpkg -i "$deb"
  /usr/bin/kveltaro --version
  dpkg -r kveltaro
  for d in /usr/share/kveltaro /usr/share/doc/kveltaro /usr/bin/kveltaro /usr/bin/kveltaro-data; do
    [ ! -e "$d" ] || fail "left after dpkg -r: $d"
  done
fi

step "all tests passed ($((SECONDS - started)) s)"
