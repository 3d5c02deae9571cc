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

# case ENTRY EXPECTED [TITLE]: ENTRY is one line Side\BaneForv\Tekst\År
# (UTF-8), or several joined by newlines; EXPECTED is "ok" or a text the
# problem lines must show; TITLE is the data file's first line (a title the
# generator knows gives the publication its kind).
case_() {
  local entry=$1 expected=$2 title=${3:-Prøve}
  local folder=$scratch/folder
  rm -rf "$folder" && mkdir -p "$folder"
  { printf '%s\n' "$title"; printf '%s\n' "$entry"; } | sed 's/$/\r/' |
    iconv -f UTF-8 -t CP865 >"$folder/PROEVE.DTA"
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

# The facts: administrations and their years, lines, stations, classes,
# ferries and bridges as the table has them.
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
case_ '1\DSB\Gedser-Großenbrode: togfærgen Kong Frederik IX indsat\1954' ok
case_ '1\DSB\Korsør-Nyborg: togfærgen Kong Frederik IX indsat\1954' 'not in the table for DSB in 1954'
case_ '1\JFS\Fredericia-Strib: togfærgen Lillebelt indsat\1872' ok
case_ '1\DSB\Göteborg: stationsbygningen af H. Wenck, tegninger\1920' 'not in the table for DSB in 1920'
case_ '1\DSB\Køge-Faxe: åbning af banen\1942' 'not in the table for DSB in 1942'
case_ '1\XYZ\Køge: perronen, fotografi\1942' 'unknown administration XYZ'
case_ '1\AHJ\Gistrup: perronen, fotografi\1950' ok
case_ '1\AHJ\Gistrup: perronen, fotografi\1970' 'AHJ in 1970, outside 1900-1969'
case_ '1\ÅHJ\Gistrup: perronen, fotografi\1950' 'unknown administration ÅHJ'
case_ '1\MBJ\Maribo-Bandholm: åbning af banen\1869' ok
case_ '1\DSB\Lillebæltsbroen: åbnet for togtrafik\1935' ok
case_ '1\DSB\Storstrømsbroen: åbnet for togtrafik\1935' 'not in the table for DSB in 1935'
# A class's first is the first of that class, never the administration's.
case_ '1\DSB\Litra MA, lyntog: første tog af litraen leveret\1963' ok
case_ '1\DSB\Litra MA: første lyntog leveret\1963' 'not in the table for DSB in 1963'
case_ '1\DSB\Litra MP, motorvogn: første tog af litraen leveret\1933' ok
case_ '1\DSB\Litra MO, motorvogn: flere vogne af litraen leveret\1952' ok
case_ '1\DSB\Litra MO, motorvogn: flere vogne af litraen leveret\1945' 'not in the table for DSB in 1945'
# No goods siding and no level crossing on the S-train line.
case_ '1\DSB\Roskilde: sidespor og læssespor\1950' ok
case_ '1\DSB\Klampenborg: sidespor og læssespor\1950' 'not in the table for DSB in 1950'
case_ '1\DSB\København-Klampenborg: hver overkørsel på strækningen, oversigt\1950' 'not in the table for DSB in 1950'
# General entries: the club's matter in its magazine only, the museum line
# from 1962, a dated text in its own year.
case_ '1\\Læserbreve 1980\1980' ok
case_ '1\\Læserbreve 1980\1981' 'general entry not in the table'
case_ '1\\Generalforsamling i Hundested\1980' 'general entry not in the table'
case_ '1\\Museumsbanen, årsberetning 1961\1961' 'general entry not in the table'
case_ '1\\Generalforsamling i klubben 1975\1975' ok 'Jernbanen. Medlemsblad for Dansk Jernbane-Klub 1970-1979'
case_ '1\\Generalforsamling i klubben 1960\1960' 'general entry not in the table for aarbog' 'DSB Årbog 1950-1969'
case_ '1\DSB\Litra MY: modelbygning efter tegning af diesellokomotivet\1960' 'modelbygning is not a topic of aarbog' 'DSB Årbog 1950-1969'
# A publication carries the topics of its kind.
case_ '1\DSB\Litra MA: lyntog i drift\1970' ok 'Motorvogne, skinnebusser og lyntog 1925-1990'
case_ '1\DSB\Korsør: drejeskive ved remisen\1930' 'drejeskive is not a topic of motorvognsbog' 'Motorvogne, skinnebusser og lyntog 1925-1990'
# Repetition: a pair at most three times, nine in ten entries distinct.
case_ $'1\\DSB\\Korsør: drejeskive ved remisen\\1930\n2\\DSB\\Korsør: drejeskive ved remisen\\1931\n3\\DSB\\Korsør: drejeskive ved remisen\\1932\n4\\DSB\\Korsør: drejeskive ved remisen\\1933' \
  'DSB and Korsør: drejeskive ved remisen stand 4 times, at most 3'
case_ $'1\\DSB\\Korsør: drejeskive ved remisen\\1930\n2\\DSB\\Korsør: drejeskive ved remisen\\1931\n3\\DSB\\Aarhus: drejeskive ved remisen\\1932\n4\\DSB\\Aarhus: drejeskive ved remisen\\1933' \
  '2 distinct entries of 4, fewer than 90%'
# Back matter: once, at the end of the book.
book='Damplokomotiver i Danmark 1847-1970'
case_ $'5\\DSB\\Korsør: drejeskive ved remisen\\1930\n9\\\\Litteraturliste\\\n10\\\\Stikordsregister\\' ok "$book"
case_ $'5\\\\Litteraturliste\\\n9\\DSB\\Korsør: drejeskive ved remisen\\1930' 'back matter before the end of the publication' "$book"
case_ $'5\\DSB\\Korsør: drejeskive ved remisen\\1930\n9\\\\Litteraturliste\\\n10\\\\Litteraturliste\\' 'back matter twice: Litteraturliste' "$book"
case_ '1\DSB\kun to' 'not four fields'

[ $failures -eq 0 ] && echo "make_sample: ok" && exit 0
exit 1
