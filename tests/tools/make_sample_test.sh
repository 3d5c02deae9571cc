#!/bin/bash
# make_sample.py --check on the sample library and on tiny data files, one
# entry each, that the table of facts allows or does not.
#   bash tests/tools/make_sample_test.sh SOURCE_DIR
set -uo pipefail

root=${1:-"$(dirname "${BASH_SOURCE[0]}")/../.."}
generator=$root/tools/make_sample.py
command -v python3 >/dev/null || { echo "no python3"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

python3 "$generator" --check "$root/sample" || { echo "FAIL: sample/ does not pass --check"; failures=$((failures + 1)); }

# case ENTRY EXPECTED: ENTRY is one line Side\BaneForv\Tekst\År (UTF-8);
# EXPECTED is "ok" or a text the problem line must show.
case_() {
  local entry=$1 expected=$2
  local folder=$scratch/folder
  rm -rf "$folder" && mkdir -p "$folder"
  printf 'Prøve\r\n%s\r\n' "$entry" | iconv -f UTF-8 -t CP865 >"$folder/PROEVE.DTA"
  local out rc
  out=$(python3 "$generator" --check "$folder" 2>&1)
  rc=$?
  if [ "$expected" = ok ]; then
    [ $rc -eq 0 ] || { echo "FAIL: [$entry] refused: $out"; failures=$((failures + 1)); }
  elif [ $rc -ne 1 ] || [[ $out != *"$expected"* ]]; then
    echo "FAIL: [$entry] gave $rc: $out (wanted: $expected)"
    failures=$((failures + 1))
  fi
}

case_ '1\HHJ\Odder-Hou: åbning af banen\1904' ok
case_ '1\HHJ\Odder-Hou: åbning af banen\1918' 'not in the table for HHJ in 1918'
case_ '1\JFS\Aarhus-Randers: åbning af banen\1862' 'JFS in 1862, outside 1867-1885'
case_ '1\NSB\Kristiania-Bergen: køreplan og togtider\1910' ok
case_ '1\NSB\Oslo-Bergen: køreplan og togtider\1910' 'not in the table for NSB in 1910'
case_ '1\HFHJ\Hundested: perronen, fotografi\1910' 'not in the table for HFHJ in 1910'
case_ '1\DSB\Korsør: drejeskive ved remisen\1930' ok
case_ '1\DSB\Skjern: drejeskive ved remisen\1930' 'not in the table for DSB in 1930'
case_ '1\DSB\Litra MX: diesellokomotiv i tjeneste\1952' 'not in the table for DSB in 1952'
case_ '1\DB\V 200: diesellokomotiv i tjeneste\1970' 'not in the table for DB in 1970'
case_ '1\DB\Großenbrode-Gedser: togfærgen Theodor Heuss indsat\1957' ok
case_ '1\DB\Puttgarden-Rødby: togfærgen Theodor Heuss indsat\1957' 'not in the table for DB in 1957'
case_ '1\DSB\Göteborg: stationsbygningen af H. Wenck, tegninger\1920' 'not in the table for DSB in 1920'
case_ '1\DSB\Køge-Faxe: åbning af banen\1942' 'not in the table for DSB in 1942'
case_ '1\XYZ\Køge: perronen, fotografi\1942' 'unknown administration XYZ'
case_ '1\\Læserbreve\1980' ok
case_ '1\\Generalforsamling i Hundested\1980' 'general entry not in the table'
case_ '1\DSB\kun to' 'not four fields'

[ $failures -eq 0 ] && echo "make_sample: ok" && exit 0
exit 1
