# SIGTERM and SIGHUP at random moments of a group save: the editor's F3 on a
# group file of 50,000 lines, the signal sent a random few milliseconds after
# the key, in a bounded loop of runs (E2E_SIGNAL_RUNS, default 30; E2E_SEED
# fixes the moments). Then as many runs again with signals that end the
# program just as well: SIGUSR1, SIGALRM, SIGIO, SIGPWR and a real-time one. After every run the group file is the old one or the new
# one, whole; no temporary file is left; the terminal's settings are as before.
source "$(dirname "$0")/lib.sh" "$@"

runs=${E2E_SIGNAL_RUNS:-30}
RANDOM=${E2E_SEED:-8}

old=$E2E_TMP/old.prf
new=$E2E_TMP/new.prf
perl -e 'print "Stor gruppe\\\r\n";
         printf "* Skrift %05d om damplokomotiver\\S%05d.DTA\r\n", $_, $_ for 0 .. 49999;' >"$old"
# Space on the first publication line takes away its mark.
sed '2s/^\*/ /' "$old" >"$new"

kept_old=0
kept_new=0
# The signals, one a run: TERM and HUP in turn, then the others in turn.
signals=()
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 0 ]; then signals+=(TERM); else signals+=(HUP); fi
done
others=(USR1 ALRM IO PWR RTMIN+2)
for run in $(seq "$runs"); do
    signals+=("${others[$((run % ${#others[@]}))]}")
done

for run in $(seq "${#signals[@]}"); do
    rm -rf "${E2E_WORK:?}"/* "$E2E_WORK"/.[!.]* 2>/dev/null
    cp "$old" "$E2E_WORK/1.PRF"
    e2e_start
    e2e_wait_text "Vælg funktion:"
    e2e_send 1
    e2e_wait_row 1 "^SKRIFTGRUPPE-OVERSIGT"
    e2e_send E
    e2e_wait_row 1 "^AJOURFØRING AF SKRIFTGRUPPE"
    e2e_wait_row 4 "^\* Skrift 00000"
    e2e_send Down Space
    e2e_wait_row 4 "^  Skrift 00000"
    sig=${signals[$((run - 1))]}
    num=$(kill -l "$sig")
    delay=$(awk -v r=$((RANDOM % 25)) 'BEGIN { printf "%.3f", r / 1000 }')
    e2e_send F3
    sleep "$delay"
    kill -n "$num" "$E2E_PID" || e2e_fail "kill -n $num $E2E_PID"
    e2e_wait_exit
    [ "$E2E_STATUS" = $((128 + num)) ] ||
        e2e_fail "run $run: SIG$sig after ${delay}s gave exit status $E2E_STATUS"
    if cmp -s "$E2E_WORK/1.PRF" "$old"; then
        kept_old=$((kept_old + 1))
    elif cmp -s "$E2E_WORK/1.PRF" "$new"; then
        kept_new=$((kept_new + 1))
    else
        e2e_fail "run $run: SIG$sig after ${delay}s left a group file that is neither old nor new"
    fi
    left=$(find "$E2E_WORK" -name '.kveltaro-*' | wc -l)
    [ "$left" -eq 0 ] || e2e_fail "run $run: SIG$sig after ${delay}s left a temporary file"
    cmp -s "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" ||
        e2e_fail "run $run: SIG$sig left the terminal settings changed"
done
echo "signal runs: ${#signals[@]}, group file old: $kept_old, new: $kept_new, lost: 0"
e2e_pass
