#!/bin/sh
# Writes the help texts sample/help1 ... sample/help6 from their UTF-8 sources
# here: code page 865, CR LF line ends. A help line may hold no backslash (the
# viewer hides what follows one) and at most 80 characters; the script refuses
# a source that breaks either rule and leaves the old file in place.
#
#     sh tools/helptext/make_help.sh [SAMPLE_DIR]
set -eu
case "${1:-}" in
  -h | --help)
    echo "usage: sh tools/helptext/make_help.sh [SAMPLE_DIR]"
    echo "Writes help1 ... help6 into SAMPLE_DIR (default: the repository's sample/)"
    echo "from tools/helptext/help1.txt ... help6.txt, in code page 865 with CR LF."
    exit 0
    ;;
  -*)
    echo "make_help.sh: unknown option $1 (try --help)" >&2
    exit 2
    ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../sample}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for n in 1 2 3 4 5 6; do
  src=$here/help$n.txt
  # One byte is one character in code page 865, so the checks run on its bytes.
  iconv -f UTF-8 -t CP865 "$src" > "$tmp/help$n"
  if LC_ALL=C grep -n '\\' "$tmp/help$n" >/dev/null; then
    echo "$src: a backslash (write it as a word)" >&2
    status=1
  fi
  if ! LC_ALL=C awk -v f="$src" 'length($0) > 80 { print f ":" FNR ": more than 80 characters"; bad = 1 }
                                  END { exit bad }' "$tmp/help$n" >&2; then
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1
for n in 1 2 3 4 5 6; do
  sed 's/$/\r/' "$tmp/help$n" > "$out/help$n.tmp"
  mv "$out/help$n.tmp" "$out/help$n"
done
