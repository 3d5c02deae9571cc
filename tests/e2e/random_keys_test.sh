# Keys in any order: a bounded run of random keys (E2E_KEYS, default 3000;
# E2E_SEED fixes them) through the real program over the sample folder, in
# batches, across every screen. After every batch the program is alive or has
# ended cleanly (status 0, terminal settings as before), and then it starts
# again. At the end every group file parses: every line holds the backslash
# that ends the group name or the title (a typed name may hold backslashes of
# its own, and the editor keeps 12 characters after the first one, so the
# name line need not end with one); no temporary file is left.
source "$(dirname "$0")/lib.sh" "$@"

total=${E2E_KEYS:-3000}
seed=${E2E_SEED:-865}
RANDOM=$seed

# The keys the screens know, some more often than others; Escape is rare, so
# that the deeper screens are reached.
keys=(1 1 2 2 H h N E E e Enter Enter Enter F1 F3 F3 F4 F7 F8 Up Down Down Down
    PageUp PageDown DC DC Space Space BSpace Tab BTab Home End Left Right IC F2
    a x D S B '\' ':' '*' '.' 'æ' 'Ø' 0 9)

ended_ok() {
    e2e_wait_exit
    e2e_expect_eq "exit status after $sent keys (seed $seed)" 0 "$E2E_STATUS"
    cmp -s "$E2E_STTY_BEFORE" "$E2E_STTY_AFTER" || e2e_fail "terminal settings changed"
}

keys_read_or_ended() { e2e_ended || ! kill -0 "$E2E_PID" 2>/dev/null || e2e_input_empty; }

declare -A seen
sent=0
starts=1
e2e_start sample
e2e_wait_text "Vælg funktion:"
while [ "$sent" -lt "$total" ]; do
    batch=()
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        if [ $((RANDOM % 60)) -eq 0 ]; then
            batch+=(Escape)
        else
            batch+=("${keys[RANDOM % ${#keys[@]}]}")
        fi
    done
    e2e_send "${batch[@]}"
    sent=$((sent + ${#batch[@]}))
    # The batch read (or the program gone) before the screen is looked at.
    e2e_poll "the batch to be read" keys_read_or_ended
    title=$(e2e_row 1 | cut -c1-12)
    # Ended (or ending): it must have ended cleanly. (Keys that came after the
    # end were echoed by the terminal: the title is then not the program's.)
    if e2e_ended || ! kill -0 "$E2E_PID" 2>/dev/null; then
        ended_ok
        starts=$((starts + 1))
        e2e_start
        e2e_wait_text "Vælg funktion:"
        continue
    fi
    seen[${title:-blank}]=1
done

# Out: a typed line ends with x and Enter, every screen leaves on Escape.
for _ in $(seq 100); do
    e2e_ended && break
    e2e_send x Enter Escape Escape Escape
    e2e_poll "the keys to be read" keys_read_or_ended
done
ended_ok

for f in "$E2E_WORK"/*.PRF "$E2E_WORK"/*.prf; do
    [ -e "$f" ] || continue
    perl -e '
        local $/;
        open my $fh, "<:raw", $ARGV[0] or exit 2;
        my $s = <$fh>;
        $s =~ s/\x1a.*//s;
        my @l = split /\r?\n/, $s;
        exit 0 unless @l;
        for (@l) { exit 1 unless /\\/ }
        exit 0;' "$f" || e2e_fail "group file $(basename "$f") does not parse (seed $seed)"
done
[ -z "$(find "$E2E_WORK" -name '.kveltaro-*')" ] || e2e_fail "a temporary file was left"

echo "random keys: $sent (seed $seed), program runs: $starts, screens seen: ${!seen[*]}"
e2e_pass
