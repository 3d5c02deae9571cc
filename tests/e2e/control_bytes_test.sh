# A help file that holds every byte 0x00-0xFF, shown in the help viewer. The
# program's raw output to the terminal is logged (the program runs under
# script(1)): outside the terminal's own escape sequences (tmux's sgr0 ends
# with a shift-in) only CR, LF, BS and HT may reach the terminal, and no C1
# control, so every byte of the file
# shows as a glyph. On the screen each file byte stands as one character
# between its brackets.
source "$(dirname "$0")/lib.sh" "$@"

raw=$E2E_TMP/raw.out

# Every byte but the five the reading treats as structure (0x00 ends a line's
# text, LF ends the line, CR is dropped, 0x1A ends the file, the backslash
# ends the shown part) in brackets, eight a line; then those five.
perl -e '
    my @b = grep { !($_ == 0x00 || $_ == 0x0A || $_ == 0x0D || $_ == 0x1A || $_ == 0x5C) } 0 .. 255;
    my $out = "";
    while (my @l = splice @b, 0, 8) { $out .= join("", map { "[" . chr($_) . "]" } @l) . "\r\n" }
    $out .= "nul\x00skjult\r\nslut\\skjult\r\n\x1a" . "efter slut\r\n";
    print $out;' >"$E2E_WORK/help1"
for n in 2 3 4 5 6; do printf '' >"$E2E_WORK/help$n"; done
cp "$E2E_SRC/sample/baneforv" "$E2E_SRC/sample/sogeord" "$E2E_WORK/"

# Rows FIRST-LAST of the work area: eight bracketed glyphs each (waited for:
# the terminal may still be drawing them).
eight_glyphs() { e2e_row $(($1 + 2)) | LC_ALL=C.UTF-8 grep -qP -- '^(\[.\]){8}$'; }
check_rows() {
    local first=$1 last=$2 r
    for r in $(seq "$first" "$last"); do
        e2e_poll "work area row $r as eight bracketed glyphs" eight_glyphs "$r"
    done
}
E2E_WRAP="script -q -f -e -O $raw -c"
# Under tmux's own terminal type and under xterm's. Lines 1-21 of the 34 on
# the first page, lines 21-34 after PgDn.
for term in "" xterm; do
    E2E_TERM=$term
    e2e_start
    e2e_wait_text "Vælg funktion:"
    e2e_send H
    e2e_wait_row 1 "^HJÆLP TIL KVELTARO"

    e2e_wait_row 3 '^\['
    check_rows 1 21
    e2e_send PageDown
    e2e_wait_row 16 '^slut$'
    check_rows 1 11
    LC_ALL=C.UTF-8 e2e_wait_row 14 '^(\[.\]){3}$'
    e2e_wait_row 15 '^nul$'
    e2e_wait_row 17 '^$'

    e2e_send Escape
    e2e_wait_text "Vælg funktion:"
    e2e_send Escape
    e2e_wait_exit
    e2e_expect_eq "exit status" 0 "$E2E_STATUS"

    # The raw output: escape sequences taken whole, then whatever is left must be
    # text. Prints the offending bytes and their offset.
    perl -e '
        local $/;
        open my $f, "<:raw", $ARGV[0] or die "no log\n";
        my $s = <$f>;
        my $bad = 0;
        pos($s) = 0;
        while (pos($s) < length $s) {
            next if $s =~ /\G\e\[[0-9;]*m\x0f/gc;                  # sgr0 with its shift-in
            next if $s =~ /\G\e\[[0-?]*[ -\/]*[@-~]/gc;          # CSI
            next if $s =~ /\G\e\][^\a\e]*(?:\a|\e\\)/gc;          # OSC
            next if $s =~ /\G\e[P_^][^\e]*\e\\/gc;                # DCS, APC, PM
            next if $s =~ /\G\e[()*+\-.\/][ -~]/gc;               # character set
            next if $s =~ /\G\e[ -\/]*[0-~]/gc;                   # other escapes
            next if $s =~ /\G[\r\n\b\t]/gc;
            next if $s =~ /\G[\x20-\x7e]+/gc;
            # UTF-8 text, but no C1 control (U+0080-U+009F).
            if ($s =~ /\G([\xc2-\xdf][\x80-\xbf]|[\xe0-\xef][\x80-\xbf]{2}|[\xf0-\xf4][\x80-\xbf]{3})/gc) {
                my ($t, $n) = ($1, length $1);
                utf8::decode($t);
                my $cp = ord $t;
                next unless $cp >= 0x80 && $cp <= 0x9f;
                printf STDERR "C1 control U+%04X at %d\n", $cp, pos($s) - $n;
                $bad++;
                next;
            }
            $s =~ /\G(.)/gcs;
            printf STDERR "control or stray byte 0x%02X at %d\n", ord $1, pos($s) - 1;
            $bad++;
        }
        exit($bad ? 1 : 0);' "$raw" || e2e_fail "bytes other than glyphs reached the terminal (TERM ${term:-tmux})"
done
e2e_pass
