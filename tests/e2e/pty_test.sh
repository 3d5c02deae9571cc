# The program on a bare pseudo-terminal with TERM=xterm, every byte it writes
# kept by script(1): keypad transmit on and off, F3 as xterm sends it, the exit
# status. And the ways it refuses to start: no terminal, an unusable TERM (a
# one-line message, status 1, no escape codes), and end of input on the
# keyboard, which ends it with status 1.
source "$(dirname "$0")/lib.sh" "$@"

command -v script >/dev/null || e2e_fail "script(1) is missing"
PTY=$E2E_TMP/pty
mkdir -p "$PTY"

# run_on_pty NAME TERM [HUP] [FDS]: starts the program on a new pty of 80x25 in
# the background; bytes written to $PTY/NAME.in reach it as typed, all it writes
# is in $PTY/NAME.log and its exit status in $PTY/NAME.status. With HUP, the
# program starts with SIGHUP ignored; with FDS, with at most that many open
# descriptors (ulimit -n). PTY_PID is script's process id.
run_on_pty() {
    local name=$1 term=$2 hup=${3:-} fds=${4:-}
    mkfifo "$PTY/$name.in"
    local inner
    inner="stty rows 25 cols 80; ${hup:+trap '' HUP;} cd '$E2E_WORK' &&"
    # The limit holds for the program alone (the shell needs descriptors of its
    # own to write the status), and with nothing but the pty open.
    inner+=" ${fds:+python3 '$PTY/limit.py' $fds}"
    inner+=" env TERM=$term LANG=C.UTF-8 LC_ALL= '$E2E_BIN'; echo \$? >'$PTY/$name.status'"
    script -qfc "$inner" "$PTY/$name.log" <"$PTY/$name.in" >/dev/null 2>&1 &
    PTY_PID=$!
    disown "$PTY_PID"
    E2E_KILL="$E2E_KILL $PTY_PID"
    eval "exec {PTY_FD}>'$PTY/$name.in'"
}

# limit.py N COMMAND...: COMMAND with descriptors 0-2 alone open and at most N.
cat >"$PTY/limit.py" <<'EOF'
import os, resource, sys
os.closerange(3, 1 << 16)
n = int(sys.argv[1])
resource.setrlimit(resource.RLIMIT_NOFILE, (n, n))
os.execvp(sys.argv[2], sys.argv[2:])
EOF

log_has() { grep -qF -- "$2" "$PTY/$1.log" 2>/dev/null; }
has_status() { [ -s "$PTY/$1.status" ]; }

# --- xterm on a pty: F3 ends the program.
run_on_pty xterm xterm
e2e_poll "the menu on the pty" log_has xterm "Vælg funktion:"
log_has xterm $'\e[?1h\e=' || e2e_fail "keypad transmit was not sent"
printf '\033OR' >&"$PTY_FD"
e2e_poll "the program on the pty to end" has_status xterm
exec {PTY_FD}>&-
e2e_expect_eq "exit status after F3 on the pty" 0 "$(cat "$PTY/xterm.status")"
# script may still be copying the last bytes (and may add a line of its own):
# the exit picture ends with the key bar, the attributes reset and the cursor
# home.
log_ends_home() { perl -0777 -ne 'exit(/Esc=Afslut +\e\(B\e\[m\e\[1;1H/ ? 0 : 1)' "$PTY/xterm.log"; }
e2e_poll "the cursor home at the end" log_ends_home
log_has xterm $'\e[?1l\e>' || e2e_fail "keypad transmit was not turned off"

# --- end of input: the pty goes away under a program that ignores SIGHUP.
run_on_pty eof xterm hup
e2e_poll "the menu on the pty" log_has eof "Vælg funktion:"
kill -KILL "$PTY_PID" || e2e_fail "no script to end"
exec {PTY_FD}>&-
e2e_poll "the program to see the end of input" has_status eof
e2e_expect_eq "exit status at end of input" 1 "$(cat "$PTY/eof.status")"

# --- refusals to start: one line, status 1, no escape codes. An unusable
# terminal type; and no free file descriptor, where the system's reason is
# given, not the terminal type: with 4 the one free descriptor is too few for
# the self-pipe, with 5 curses finds none left for the terminal's description.
# (With 3 the dynamic loader itself cannot open the libraries, before the
# program runs.)
while IFS='|' read -r name term fds message; do
    run_on_pty "$name" "$term" "" "$fds"
    e2e_poll "the refusal $name" has_status "$name"
    exec {PTY_FD}>&-
    e2e_expect_eq "exit status, $name" 1 "$(cat "$PTY/$name.status")"
    grep -q $'\e' "$PTY/$name.log" && e2e_fail "escape codes written, $name"
    log_has "$name" "$message" || e2e_fail "no message, $name: $(cat -v "$PTY/$name.log")"
done <<'EOF'
term-dumb|dumb||kveltaro: terminaltypen kan ikke bruges: TERM=dumb
term-no-such|no-such-terminal||kveltaro: terminaltypen kan ikke bruges: TERM=no-such-terminal
fds-4|xterm|4|kveltaro: kan ikke starte: Too many open files
fds-5|xterm|5|kveltaro: kan ikke starte: Too many open files
EOF

# --- no terminal at all.
status=0
(cd "$E2E_WORK" && LANG=C.UTF-8 "$E2E_BIN" </dev/null >"$PTY/out" 2>"$PTY/err") || status=$?
e2e_expect_eq "exit status without a terminal" 1 "$status"
e2e_expect_eq "standard output without a terminal" "" "$(cat "$PTY/out")"
e2e_expect_eq "lines on standard error" 1 "$(wc -l <"$PTY/err")"
grep -q $'\e' "$PTY/err" && e2e_fail "escape codes on standard error"

# --- arguments: --help and --version alone exit 0; an unknown argument, or one
# after them, is named on standard error before the usage line, status 2.
for arg in --help --version; do
    "$E2E_BIN" "$arg" >"$PTY/out" 2>&1 || e2e_fail "$arg failed"
    [ -s "$PTY/out" ] || e2e_fail "$arg printed nothing"
done
usage="brug: kveltaro [--help | --version]"
while IFS='|' read -r args first; do
    status=0
    # shellcheck disable=SC2086
    LANG=C.UTF-8 LC_ALL= "$E2E_BIN" $args >"$PTY/out" 2>"$PTY/err" </dev/null || status=$?
    e2e_expect_eq "exit status for [$args]" 2 "$status"
    e2e_expect_eq "standard output for [$args]" "" "$(cat "$PTY/out")"
    e2e_expect_eq "standard error for [$args]" "$(printf '%s\n%s' "$first" "$usage")" \
        "$(cat "$PTY/err")"
done <<'EOF'
--foo|kveltaro: ukendt argument »--foo«
--nonsense --help|kveltaro: ukendt argument »--nonsense«
-h|kveltaro: ukendt argument »-h«
--HELP|kveltaro: ukendt argument »--HELP«
--help x|kveltaro: overflødigt argument »x«
--version --help|kveltaro: overflødigt argument »--help«
--help --help|kveltaro: overflødigt argument »--help«
a b c|kveltaro: ukendt argument »a«
EOF
status=0
LANG=C.UTF-8 LC_ALL= "$E2E_BIN" "" >"$PTY/out" 2>"$PTY/err" </dev/null || status=$?
e2e_expect_eq "exit status for an empty argument" 2 "$status"
e2e_expect_eq "an empty argument" "kveltaro: ukendt argument »«" "$(head -n 1 "$PTY/err")"
e2e_pass
