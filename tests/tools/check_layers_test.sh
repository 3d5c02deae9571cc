#!/bin/bash
# The layer check on small made-up source trees, one rule broken or kept in
# each, and on the real src/.
#   bash tests/tools/check_layers_test.sh SOURCE_DIR
set -uo pipefail

root=${1:-"$(dirname "${BASH_SOURCE[0]}")/../.."}
check=$root/tools/check_layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# case FILE CONTENT EXPECTED: EXPECTED is "ok" or a text the failure must show.
case_() {
  local file=$1 content=$2 expected=$3
  local tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$content" >"$tree/$file"
  local out rc
  out=$(bash "$check" "$tree" 2>&1)
  rc=$?
  if [ "$expected" = ok ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL: $file should pass: $out"
      failures=$((failures + 1))
    fi
  elif [ $rc -ne 1 ] || ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL: $file: expected \"$expected\" and status 1, got $rc: $out"
    failures=$((failures + 1))
  fi
}

case_ lines/a.cpp '#include "groups/groups.h"' 'lines/a.cpp:1: includes "groups/groups.h" from src/groups, a layer above src/lines'
case_ screen/a.h '#include "lines/lines.h"' 'a layer above src/screen'
case_ search/a.cpp '#include "menu/menu.h"' 'a layer above src/search'
case_ search/a.cpp $'#include "search/x.h"\n#include "groups/g.h"\n#include "help/h.h"\n#include "lines/l.h"\n#include "screen/s.h"' ok
case_ menu/a.cpp '#include "data/data.h"' 'src/menu and src/data never include each other'
case_ data/a.cpp '#include "menu/menu.h"' 'src/data and src/menu never include each other'
case_ data/a.cpp $'#include "core/search.h"\n#include "platform/platform.h"' ok
case_ data/a.cpp '#include "search/search.h"' 'src/data does not use src/search'
case_ data/a.cpp '#include "screen/console.h"' "the console is the screens' and menu's alone, not src/data's"
case_ web/a.cpp $'#include "core/query.h"\n#include "core/output.h"\n#include "formats/groupfile.h"' ok
case_ web/a.cpp '#include "data/cli.h"' 'src/web and src/data never include each other'
case_ web/a.cpp '#include "ui/notices.h"' 'src/web does not use src/ui'
case_ core/a.cpp '#include "screen/console.h"' "core/a.cpp:1: includes \"screen/console.h\": the console is the screens' and menu's alone, not src/core's"
case_ core/a.cpp '#include "search/search.h"' 'includes "search/search.h" from src/search, a layer above src/core'
case_ core/a.cpp '#include "ui/notices.h"' 'a layer above src/core'
case_ core/a.cpp '#include <ncurses.h>' 'core/a.cpp:1: includes curses outside src/screen'
case_ lines/a.cpp '#include "screen/console.h"' "not src/lines's"
case_ formats/a.cpp $'#include "lines/lines.h"\n#include "platform/platform.h"\n#include "codepage/cp865.h"' ok
case_ menu/a.cpp $'#include "search/search.h"\n#include "screen/console.h"\n#include "core/search.h"' ok
case_ menu/a.cpp '#include "web/html.h"' 'src/menu and src/web never include each other'
case_ search/a.cpp '#include "tools/x.h"' 'not one of the layers'
case_ search/a.cpp '#include <curses.h>' 'search/a.cpp:1: includes curses outside src/screen'
case_ lines/a.cpp '#  include <ncursesw/ncurses.h>' 'includes curses outside src/screen'
case_ groups/a.cpp '#include <term.h>' 'includes curses outside src/screen'
case_ screen/a.cpp $'#include <curses.h>\n#include <term.h>' ok
case_ search/a.cpp $'int f() {\n    return ::open("x", 0);\n}' 'search/a.cpp:2: calls open() outside src/platform'
case_ groups/a.cpp 'void f() { std::rename("a", "b"); }' 'calls rename() outside src/platform'
case_ help/a.cpp 'void f(int d) { unlinkat(d, "n", 0); }' 'calls unlinkat() outside src/platform'
case_ screen/a.cpp 'FILE* f = fopen("x", "r");' 'calls fopen() outside src/platform'
case_ menu/a.cpp 'void f() { chdir ("x"); fchdir(3); }' 'calls chdir() outside src/platform'
case_ search/a.cpp 'void* p = mmap(nullptr, 1, 0, 0, -1, 0);' 'calls mmap() outside src/platform'
case_ lines/a.cpp 'void* p = mmap(nullptr, 1, 3, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);' ok
case_ groups/a.cpp 'DIR* d = opendir(".");' 'calls opendir() outside src/platform'
case_ groups/a.cpp 'int r = remove("x");' 'calls remove() outside src/platform'
case_ search/a.cpp $'// open("x") and chdir(".") in a comment\nconst char* s = "unlink(x)";\nchar c = \x27(\x27;\nint f() { text_open("a"); file_remove("b"); v.remove(1); p->open(2); return reopen_x(3); }' ok
case_ platform/a.cpp 'int fd = openat(d, "x", 0); rename("a", "b"); chdir("/");' ok
case_ lines/a.h '#include "limits/limits.h"' ok
case_ platform/a.h '#include "limits/limits.h"' 'src/platform does not use src/limits'
case_ limits/a.h '#include "lines/lines.h"' 'a layer above src/limits'
case_ lines/a.h '#include "formats/entry.h"' 'a layer above src/lines'
case_ sound/a.cpp 'int x;' 'src/sound is not one of the layers'
case_ core/a.cpp "$(printf 'int x;\n%.0s' $(seq 700))" ok
case_ core/a.cpp "$(printf 'int x;\n%.0s' $(seq 701))" '701 lines, more than 700'
case_ a.cpp 'int x;' "a source file outside the layers' folders"

# The program's own sources.
if ! out=$(bash "$check" "$root/src" 2>&1); then
  echo "FAIL: src/ breaks the layering: $out"
  failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check_layers: every case as expected"
