#!/bin/bash
# The layer check: fails when a source file under src/ breaks the layering.
#   - A file includes only from its own folder and the folders it may use, a
#     graph:
#       front ends  menu, data, web (never each other)
#       screens     search > groups > help > ui
#       core        the search run, above the formats      console  screen
#       formats     the file formats                        (beside the core)
#       lines       the line list and its nodes
#       platform    files, threads, signals
#       codepage    code page 865
#       limits      the files' limits: constants alone, beneath lines, which
#                   every layer from lines up sizes its buffers by
#     The console (src/screen) stands on platform and codepage alone and is used
#     by the screens and by menu, the front end that draws; data and web and
#     everything below the screens never include it.
#   - Only src/screen includes curses.
#   - Only src/platform touches files: open, openat, fopen, mmap, rename*, unlink*,
#     remove, opendir, chdir and fchdir are called nowhere else (an anonymous
#     mapping, memory rather than a file, may stand anywhere).
#   - No source file is over 700 lines: one a person can hold.
# Comments and string literals do not count. Tests, tools and benchmarks are
# outside its scope.
#
#   bash tools/check_layers.sh [SRC]     (SRC: the folder to check, src/ by default)
set -uo pipefail

src=${1:-"$(dirname "${BASH_SOURCE[0]}")/../src"}
[ -d "$src" ] || {
  echo "check_layers: no folder $src" >&2
  exit 2
}

# The folder's level, for the messages: a folder includes only below its own.
rank() {
  case $1 in
    codepage | limits) echo 0 ;;
    platform) echo 1 ;;
    screen) echo 2 ;;
    lines) echo 3 ;;
    formats) echo 4 ;;
    core) echo 5 ;;
    ui) echo 6 ;;
    help) echo 7 ;;
    groups) echo 8 ;;
    search) echo 9 ;;
    menu | data | web) echo 10 ;;
    *) echo -1 ;;
  esac
}

# The folders a folder may include from besides its own.
below="core formats lines limits platform codepage"
screens="search groups help ui"
uses() {
  case $1 in
    codepage | limits) echo "" ;;
    platform) echo "codepage" ;;
    screen) echo "platform codepage" ;;
    lines) echo "limits platform codepage" ;;
    formats) echo "lines limits platform codepage" ;;
    core) echo "$below" ;;
    ui) echo "screen $below" ;;
    help) echo "ui screen $below" ;;
    groups) echo "help ui screen $below" ;;
    search) echo "$screens screen $below" ;;
    menu) echo "$screens screen $below" ;;
    data | web) echo "$below" ;;
  esac
}

# The longest source file a person can hold.
max_lines=700

faults=0
fault() {
  printf '%s\n' "$*" >&2
  faults=$((faults + 1))
}

# The file's code: string and character literals emptied, line comments cut,
# line numbers kept.
code_of() {
  sed -E -e 's/"([^"\\]|\\.)*"/""/g' -e "s/'([^'\\\\]|\\\\.)'/''/g" -e 's://.*$::' "$1"
}

# A call of one of the file functions: not a member (. or ->), not part of a
# longer name.
calls='(^|[^A-Za-z0-9_.>])(open|openat|fopen|mmap|rename[A-Za-z0-9_]*|unlink[A-Za-z0-9_]*|remove|opendir|chdir|fchdir)[[:space:]]*[(]'

files=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  rel=${f#"$src"/}
  folder=${rel%%/*}
  if [ "$folder" = "$rel" ]; then
    fault "src/$rel: a source file outside the layers' folders"
    continue
  fi
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    fault "src/$rel: src/$folder is not one of the layers"
    continue
  fi

  while IFS=: read -r line target; do
    case $target in */*) ;; *) continue ;; esac # beside the file itself
    to=${target%%/*}
    theirs=$(rank "$to")
    if [ "$theirs" -lt 0 ]; then
      fault "src/$rel:$line: includes \"$target\" from src/$to, which is not one of the layers"
    elif [ "$to" = "$folder" ] || [[ " $(uses "$folder") " == *" $to "* ]]; then
      :
    elif [ "$theirs" -gt "$own" ]; then
      fault "src/$rel:$line: includes \"$target\" from src/$to, a layer above src/$folder"
    elif [ "$theirs" -eq "$own" ]; then
      fault "src/$rel:$line: includes \"$target\": src/$folder and src/$to never include each other"
    elif [ "$to" = screen ]; then
      fault "src/$rel:$line: includes \"$target\": the console is the screens' and menu's alone, not src/$folder's"
    else
      fault "src/$rel:$line: includes \"$target\": src/$folder does not use src/$to"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$f" |
    sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')

  lines=$(wc -l <"$f")
  if [ "$lines" -gt "$max_lines" ]; then
    fault "src/$rel: $lines lines, more than $max_lines: split it along its sections"
  fi

  if [ "$folder" != screen ]; then
    while IFS=: read -r line _; do
      fault "src/$rel:$line: includes curses outside src/screen"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((n?cursesw?)/|(n?cursesw?|term)\.h)' "$f")
  fi

  if [ "$folder" != platform ]; then
    while IFS=: read -r line text; do
      call=$(grep -oE "$calls" <<<"$text" | head -n 1 | sed -E 's/^[^A-Za-z]*//; s/[[:space:]]*[(]$//')
      fault "src/$rel:$line: calls $call() outside src/platform"
    done < <(code_of "$f" | grep -nE "$calls" | grep -vE 'mmap[[:space:]]*[(].*MAP_ANONYMOUS')
  fi
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "check_layers: $faults fault(s) in $files files" >&2
  exit 1
fi
echo "check_layers: $files files, every include and file call in its layer"
