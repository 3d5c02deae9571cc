# Shared harness for the end-to-end scripts: the real kveltaro in tmux.
#
# A script is run by ctest as `bash script.sh BINARY SOURCE_DIR` and begins
#
#     source "$(dirname "$0")/lib.sh" "$@"
#
# Sourcing makes a fresh temporary folder, a tmux server of its own (unique -L
# socket, -f /dev/null) and an EXIT trap that kills the server and removes the
# folder (E2E_KEEP=1 keeps the folder and prints where it is).
#
# Variables
#   E2E_BIN           the program under test ($1)
#   E2E_SRC           the source tree ($2); relative fixture paths start here
#   E2E_WORK          the folder the program runs in (empty until you fill it)
#   E2E_LP_OUT        what the stand-in `lp` was sent, all jobs appended
#   E2E_LP_ARGS       one line per `lp` call: its arguments
#   E2E_STTY_BEFORE   `stty -a` of the pane just before the program started
#   E2E_STTY_AFTER    `stty -a` of the pane just after the program ended
#   E2E_STATUS        the exit status, set by e2e_wait_exit (128+n: signal n)
#   E2E_PID           the program's process id, set by e2e_start
#   E2E_TIMEOUT       seconds a wait may take (default 10), multiplied by
#   E2E_TIMEOUT_SCALE (default 1; set it to 5-10 for sanitizer/valgrind runs)
#   E2E_TERM          TERM inside the pane (default: tmux's own, tmux-256color)
#   E2E_ENV           extra NAME=value words for the program's environment
#   E2E_WRAP          a command word put in front of the program (valgrind ...)
#   E2E_KILL          process ids of the script's own helpers, ended on exit
#
# Functions (every wait fails the test with the screen printed on timeout)
#   e2e_start [FIXTURE...] [-- ARG...]
#                     copy fixtures into E2E_WORK (a folder's contents are
#                     copied, a file is copied by name) and start the program
#                     with ARGs in an 80x25 pane, LANG=C.UTF-8, status off,
#                     remain-on-exit on, `lp` stand-in first on PATH; a
#                     second call ends the first run and starts anew
#   e2e_bytes NAME FORMAT [ARG...]
#                     write printf FORMAT into E2E_WORK/NAME (exact bytes:
#                     "\r\n", "\032", "\\")
#   e2e_send KEY...   tmux key names: Escape F3 Enter Up BSpace C-z 1 ...
#   e2e_type TEXT     the text as literal keys (UTF-8 for Danish letters)
#   e2e_wait_keys_read  until the program has read every key sent so far (the
#                     terminal's input queue is empty; what it made of them is
#                     for the screen to show)
#   e2e_send_bytes FORMAT [ARG...]
#                     the printf FORMAT's bytes as they stand, in one write
#                     ("\033[[C" is the Linux console's F3)
#   e2e_screen        the pane as plain text, 25 rows
#   e2e_screen_colour the pane with its colour escapes (capture-pane -e -N)
#   e2e_colour N C    the colours of row N, column C (both from 1) as
#                     "FOREGROUND/BACKGROUND" with the names black, grey, white
#                     (bright white, also as bold white on 8 colours), default,
#                     or the terminal's SGR number for any other colour; the
#                     foreground of a blank cell is "blank". Cells that the
#                     terminal only erased (bce) are not in tmux's capture and
#                     give nothing: check colours under tmux's own TERM.
#   e2e_colour_row N  the same for each of the 80 columns of row N, one a line
#   e2e_row N         row N (1-25) as plain text, trailing blanks dropped
#   e2e_row_colour N  row N with its colour escapes
#   e2e_wait_text TEXT        until TEXT (fixed string) is on the screen
#   e2e_wait_gone TEXT        until TEXT is no longer on the screen
#   e2e_wait_row N REGEX      until row N matches the extended REGEX
#   e2e_wait_exit             until the program has ended; sets E2E_STATUS
#                     (the pane stays alive afterwards and shows the program's
#                     last picture unchanged)
#   e2e_cursor        the cursor as "COLUMN ROW", both counted from 0
#   e2e_resize W H    resize the window (and pane) to W x H; returns once the
#                     pane's terminal has that size (the program may still be
#                     redrawing: wait for the screen you expect)
#   e2e_signal SIG    send SIG (TERM, HUP, ...) to the program
#   e2e_stopped       true while the program is stopped (after Ctrl+Z)
#   e2e_resume        continue a stopped program in the foreground, as fg does
#   e2e_expect_eq WHAT EXPECTED ACTUAL   fail unless equal (for values that
#                     no longer change: files, exit statuses; never the screen)
#   e2e_expect_screen WHAT EXPECTED COMMAND [ARG...]
#                     until COMMAND's reading of the screen (e2e_row 3,
#                     e2e_cursor, e2e_colour 1 1, e2e_cells_not 5 REGEX ...) is
#                     EXPECTED; on timeout fail with the last reading. The
#                     terminal draws what the program wrote a little later, so
#                     every check of the screen waits like this, also after the
#                     program has ended
#   e2e_cells_not N REGEX  how many cells of row N have colours (as
#                     e2e_colour_row gives them) that do not match REGEX
#   e2e_cells N       how many cells row N has in the colour capture
#   e2e_fail MESSAGE  print MESSAGE and the screen, end the script with 1
#   e2e_pass          print "ok" with the script's name, end with 0
#   e2e_skip REASON   print why the journey cannot run here, end with 77
#                     (ctest reports it as skipped, never as passed)

set -u

E2E_BIN=${1:?usage: script BINARY SOURCE_DIR}
E2E_SRC=${2:?usage: script BINARY SOURCE_DIR}
case $E2E_BIN in /*) ;; *) E2E_BIN=$PWD/$E2E_BIN ;; esac
case $E2E_SRC in /*) ;; *) E2E_SRC=$PWD/$E2E_SRC ;; esac

E2E_NAME=$(basename "$0" .sh)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kveltaro-e2e.XXXXXX")
E2E_WORK=$E2E_TMP/work
E2E_LP_OUT=$E2E_TMP/lp.out
E2E_LP_ARGS=$E2E_TMP/lp.args
E2E_STTY_BEFORE=$E2E_TMP/stty.before
E2E_STTY_AFTER=$E2E_TMP/stty.after
E2E_STATUS=
E2E_PID=
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_TIMEOUT_SCALE=${E2E_TIMEOUT_SCALE:-1}
E2E_TERM=${E2E_TERM:-}
E2E_ENV=${E2E_ENV:-}
E2E_WRAP=${E2E_WRAP:-}
E2E_KILL=
E2E_SOCKET=kveltaro-$E2E_NAME-$$-$RANDOM
mkdir -p "$E2E_WORK" "$E2E_TMP/bin"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1
    # shellcheck disable=SC2086
    [ -n "$E2E_KILL" ] && kill $E2E_KILL >/dev/null 2>&1
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "e2e: kept $E2E_TMP" >&2
    else
        rm -rf "$E2E_TMP"
    fi
}
trap e2e_cleanup EXIT

# The stand-in printer: the job's bytes to E2E_LP_OUT, its arguments to
# E2E_LP_ARGS.
cat >"$E2E_TMP/bin/lp" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>'$E2E_LP_ARGS'
cat >>'$E2E_LP_OUT'
EOF
chmod +x "$E2E_TMP/bin/lp"

# Seconds to wait, the scale applied (whole tenths, for the polling loop).
e2e_tenths() {
    awk -v t="$E2E_TIMEOUT" -v s="$E2E_TIMEOUT_SCALE" 'BEGIN { printf "%d", t * s * 10 }'
}

e2e_screen() { e2e_tmux capture-pane -p -t e2e 2>/dev/null; }
e2e_screen_colour() { e2e_tmux capture-pane -p -e -N -t e2e 2>/dev/null; }
e2e_row() { e2e_screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
e2e_row_colour() { e2e_screen_colour | sed -n "${1}p"; }

# The colours of every cell of the rows asked for, from the colour capture; the
# attribute state runs on from row to row as tmux writes it.
e2e_colours_of() {
    e2e_screen_colour | perl -CSD -e '
        my %want = map { $_ => 1 } @ARGV;
        my ($fg, $bg, $bold) = ("default", "default", 0);
        sub name {
            my ($c, $isfg) = @_;
            return "default" if $c eq "default";
            my %n = $isfg
              ? ("30" => "black", "38;5;0" => "black", "37" => "grey", "38;5;7" => "grey",
                 "97" => "white", "38;5;15" => "white")
              : ("40" => "black", "48;5;0" => "black", "47" => "grey", "48;5;7" => "grey",
                 "107" => "white", "48;5;15" => "white");
            return $n{$c} // $c;
        }
        my $row = 0;
        while (my $line = <STDIN>) {
            chomp $line;
            ++$row;
            my $col = 0;
            while (length $line) {
                if ($line =~ s/^\e\[([0-9;]*)m//) {
                    my @p = split /;/, ($1 eq "" ? "0" : $1);
                    while (@p) {
                        my $v = shift @p;
                        if ($v eq "0") { ($fg, $bg, $bold) = ("default", "default", 0) }
                        elsif ($v eq "1") { $bold = 1 }
                        elsif ($v eq "22") { $bold = 0 }
                        elsif ($v eq "39") { $fg = "default" }
                        elsif ($v eq "49") { $bg = "default" }
                        elsif (($v eq "38" || $v eq "48") && @p >= 2 && $p[0] eq "5") {
                            my $c = "$v;5;" . $p[1]; splice @p, 0, 2;
                            if ($v eq "38") { $fg = $c } else { $bg = $c }
                        }
                        elsif (($v >= 30 && $v <= 37) || ($v >= 90 && $v <= 97)) { $fg = $v }
                        elsif (($v >= 40 && $v <= 47) || ($v >= 100 && $v <= 107)) { $bg = $v }
                    }
                    next;
                }
                if ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) { next }
                $line =~ s/^(.)//s;
                my $ch = $1;
                ++$col;
                next unless $want{$row};
                my $f = name($fg, 1);
                $f = "white" if $bold && $f eq "grey";
                $f = "blank" if $ch eq " ";
                print "$row $col $f/" . name($bg, 0) . "\n";
            }
        }' "$@"
}

e2e_colour() { e2e_colours_of "$1" | awk -v c="$2" '$2 == c { print $3 }'; }
e2e_colour_row() { e2e_colours_of "$1" | awk '$2 <= 80 { print $3 }'; }

e2e_fail() {
    echo "FAIL $E2E_NAME: $*" >&2
    echo "---- screen ----" >&2
    e2e_screen | cat -A | sed 's/^/|/' >&2
    echo "----------------" >&2
    exit 1
}

e2e_pass() {
    echo "ok $E2E_NAME"
    exit 0
}

e2e_skip() {
    echo "skip $E2E_NAME: $*"
    exit 77
}

e2e_expect_eq() {
    [ "$2" = "$3" ] || e2e_fail "$1: expected [$2], got [$3]"
}

e2e_expect_screen() {
    local what=$1 want=$2 got n=0 limit
    shift 2
    limit=$(($(e2e_tenths) * 2))
    got=$("$@")
    while [ "$got" != "$want" ]; do
        n=$((n + 1))
        [ $n -gt "$limit" ] && e2e_fail "$what: expected [$want], got [$got]"
        sleep 0.05
        got=$("$@")
    done
}

e2e_cells_not() { e2e_colour_row "$1" | grep -cvE -- "$2"; }
e2e_cells() { e2e_colour_row "$1" | wc -l; }

e2e_bytes() {
    local name=$1 format=$2
    shift 2
    # shellcheck disable=SC2059
    printf "$format" "$@" >"$E2E_WORK/$name"
}

e2e_start() {
    local path
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        path=$1
        case $path in /*) ;; *) path=$E2E_SRC/$path ;; esac
        if [ -d "$path" ]; then
            cp -R "$path/." "$E2E_WORK/"
        else
            cp "$path" "$E2E_WORK/"
        fi
        shift
    done
    [ "${1:-}" = -- ] && shift
    # A second start in the same script replaces the first run.
    e2e_tmux kill-session -t e2e >/dev/null 2>&1
    rm -f "$E2E_TMP/pid" "$E2E_TMP/status" "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER"
    E2E_STATUS=
    # The pane runs a small launcher: it notes the terminal's settings around
    # the program and hands the program its process id through a file. Like an
    # interactive shell it runs the program as a foreground job of its own
    # (job control on), so that Ctrl+Z stops it; a stopped program goes on
    # when the test calls e2e_resume.
    rm -f "$E2E_TMP/resume"
    {
        echo '#!/bin/bash'
        echo 'set -m'
        # A program ended by Ctrl+C would end bash too; a trap (reset for the
        # program) keeps the launcher going.
        echo 'trap : INT QUIT'
        echo "cd '$E2E_WORK' || exit 99"
        echo "stty -a >'$E2E_STTY_BEFORE'"
        printf 'sh -c '\''echo $$ >"$0"; exec "$@"'\'' %q' "$E2E_TMP/pid"
        printf ' env LANG=C.UTF-8 LC_ALL= LANGUAGE= PATH=%q' "$E2E_TMP/bin:$PATH"
        [ -n "$E2E_TERM" ] && printf ' TERM=%q' "$E2E_TERM"
        [ -n "$E2E_ENV" ] && printf ' %s' "$E2E_ENV"
        [ -n "$E2E_WRAP" ] && printf ' %s' "$E2E_WRAP"
        printf ' %q' "$E2E_BIN" "$@"
        echo
        echo 'status=$?'
        echo 'while [ -n "$(jobs -s)" ]; do'
        echo "    while [ ! -e '$E2E_TMP/resume' ]; do sleep 0.05; done"
        echo "    rm -f '$E2E_TMP/resume'"
        echo '    fg >/dev/null'
        echo '    status=$?'
        echo 'done'
        echo "stty -a >'$E2E_STTY_AFTER'"
        echo "echo \$status >'$E2E_TMP/status'"
        # Stay alive so that the pane keeps the program's last picture (a
        # dead pane scrolls it up by a line for its own notice).
        echo 'exec sleep 86400'
    } >"$E2E_TMP/launch.sh"
    chmod +x "$E2E_TMP/launch.sh"
    # Options first, in the same command list, so that they hold before the
    # program can draw or end.
    e2e_tmux set-option -g exit-empty off \; \
        set-option -g status off \; \
        set-option -g remain-on-exit on \; \
        new-session -d -s e2e -x 80 -y 25 "$E2E_TMP/launch.sh" ||
        e2e_fail "tmux did not start"
    local n=0 limit
    limit=$(e2e_tenths)
    while [ ! -s "$E2E_TMP/pid" ]; do
        n=$((n + 1))
        [ $n -gt "$limit" ] && e2e_fail "the program did not start"
        sleep 0.1
    done
    E2E_PID=$(cat "$E2E_TMP/pid")
}

e2e_send() { e2e_tmux send-keys -t e2e "$@" || e2e_fail "send-keys $*"; }
e2e_send_bytes() {
    local format=$1 hex
    shift
    # shellcheck disable=SC2059
    hex=$(printf "$format" "$@" | od -An -v -tx1)
    # shellcheck disable=SC2086
    e2e_tmux send-keys -t e2e -H $hex || e2e_fail "send-keys -H $hex"
}
e2e_type() { e2e_tmux send-keys -t e2e -l "$1" || e2e_fail "send-keys -l $1"; }

# e2e_poll DESCRIPTION COMMAND...: run COMMAND every 50 ms until it succeeds.
e2e_poll() {
    local what=$1 n=0 limit
    shift
    limit=$(($(e2e_tenths) * 2))
    until "$@"; do
        n=$((n + 1))
        [ $n -gt "$limit" ] && e2e_fail "timed out waiting for $what"
        sleep 0.05
    done
}

e2e_has_text() { e2e_screen | grep -qF -- "$1"; }
e2e_lacks_text() { ! e2e_screen | grep -qF -- "$1"; }
e2e_row_matches() { e2e_row "$1" | grep -qE -- "$2"; }
e2e_ended() { [ -s "$E2E_TMP/status" ]; }

e2e_wait_text() { e2e_poll "text [$1]" e2e_has_text "$1"; }
e2e_wait_gone() { e2e_poll "text [$1] to go" e2e_lacks_text "$1"; }
e2e_wait_row() { e2e_poll "row $1 to match [$2]" e2e_row_matches "$1" "$2"; }

e2e_wait_exit() {
    e2e_poll "the program to end" e2e_ended
    E2E_STATUS=$(cat "$E2E_TMP/status")
}

e2e_cursor() { e2e_tmux display-message -p -t e2e '#{cursor_x} #{cursor_y}'; }

# The size of the pane's terminal itself, as the program sees it: "ROWS COLUMNS".
e2e_tty_size_is() {
    [ "$(stty size -F "$(e2e_tmux display-message -p -t e2e '#{pane_tty}')" 2>/dev/null)" = "$1" ]
}
# Nothing typed is waiting in the pane's terminal: the program has read it all.
e2e_input_empty() {
    perl -MFcntl -e '
        sysopen(my $t, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
        my $n = pack("i", 0);
        ioctl($t, 0x541B, $n) or exit 1;    # FIONREAD
        exit(unpack("i", $n) == 0 ? 0 : 1);' "$(e2e_tmux display-message -p -t e2e '#{pane_tty}')"
}
e2e_wait_keys_read() { e2e_poll "the program to read the keys sent" e2e_input_empty; }
e2e_resize() {
    e2e_tmux resize-window -t e2e -x "$1" -y "$2" || e2e_fail "resize $1x$2"
    # tmux tells the pane's terminal a little later.
    e2e_poll "the terminal to be $1x$2" e2e_tty_size_is "$2 $1"
}

e2e_stopped() { [ "$(ps -o stat= -p "$E2E_PID" | cut -c1)" = T ]; }
e2e_resume() { : >"$E2E_TMP/resume"; }

e2e_signal() { kill -s "$1" "$E2E_PID" || e2e_fail "kill -s $1 $E2E_PID"; }
