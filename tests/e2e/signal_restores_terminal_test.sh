# Ending signals restore the terminal before the program ends by the same
# signal: the normal screen is back, the settings are as at start, and the exit
# status tells the signal. Every signal whose default action ends a process is
# sent at idle (but SIGKILL, and the two the C library keeps for itself between
# SIGSYS and SIGRTMIN); Ctrl+C as a key. SIGPIPE and SIGXFSZ are ignored: the
# program goes on (a write to a closed pipe or past the size limit fails instead).
source "$(dirname "$0")/lib.sh" "$@"

rtmin=$(kill -l RTMIN)
rtmax=$(kill -l RTMAX)
cases=key-C-c:2
for num in $(seq 1 31) $(seq "$rtmin" "$rtmax"); do
    case $(kill -l "$num") in
        KILL | PIPE | XFSZ | CHLD | CONT | STOP | TSTP | TTIN | TTOU | URG | WINCH) continue ;;
    esac
    cases+=" $num:$num"
done

for case in $cases; do
    sig=${case%%:*}
    num=${case##*:}
    name=$sig
    [ "$sig" = key-C-c ] || name=SIG$(kill -l "$num")
    e2e_start
    e2e_wait_text "Vælg funktion:"
    if [ "$sig" = key-C-c ]; then
        e2e_send C-c
    else
        kill -n "$num" "$E2E_PID" || e2e_fail "kill -n $num $E2E_PID"
    fi
    e2e_wait_exit
    e2e_expect_eq "$name: exit status" $((128 + num)) "$E2E_STATUS"
    # The terminal shows what the program wrote a little later: wait for the
    # menu to go (a menu still there after the wait is the failure).
    e2e_wait_gone "KVELTARO"
    e2e_wait_gone "Vælg funktion"
    diff -u "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "$name: stty -a changed"
done

# SIGPIPE and SIGXFSZ are ignored for the whole run.
e2e_start
e2e_wait_text "Vælg funktion:"
e2e_signal PIPE
e2e_signal XFSZ
e2e_send H
e2e_wait_row 1 "^HJÆLP TIL KVELTARO"
e2e_send Escape
e2e_wait_text "Vælg funktion:"
e2e_send Escape
e2e_wait_exit
e2e_expect_eq "after SIGPIPE and SIGXFSZ: exit status" 0 "$E2E_STATUS"
e2e_pass
