#!/usr/bin/env python3
"""Writes an index folder for benchmarks and tests: data files *.DTA and a group
file 1.PRF that selects them all, in code page 865 with CR LF line ends, and
prints how many lines the search reads and how many hits it finds for a few
named criteria, counted by the program's own rules:

  - a data file's first line is its title; every further line is an index entry
    "Side\\BaneForv\\Tekst\\Aar";
  - on reading, every CR is dropped and a Ctrl-Z (0x1A) ends the file;
  - a line longer than 148 characters is read in pieces of 149 bytes, each a
    line of its own; every line and piece is counted, the title included;
  - a line is a hit when the administration criterion is part of BaneForv and
    every keyword part of Tekst, byte for byte (case counts); the fields end at
    the first three backslashes, and a NUL byte ends the line's text.

The same options and seed always give the same bytes. With --awkward a share of
the index entries is replaced by awkward ones (a stray CR, a NUL, lines over 148
bytes, too few or too many backslashes, empty fields, bare LF line ends, blank
lines), and some files end in a Ctrl-Z, have bytes after a Ctrl-Z that the search
never reads, or lack the last line end.

  python3 bench/make_corpus.py --files 1000 --megabytes 1000 --seed 8 /tmp/corpus
"""

import argparse
import os
import random
import sys

CP = "cp865"
MAX_READ = 149  # bytes a line read takes at most (148 characters and the newline)

# (BaneForv, keywords...) with a label, in the order they are printed.
CRITERIA = [
    ("DSB alone", "DSB", ()),
    ("DSB + drejeskive", "DSB", ("drejeskive",)),
    ("one keyword", "", ("remise",)),
    ("three keywords", "DSB", ("lokomotiv", "litra", "E")),
    ("Danish letters", "DSB", ("færge",)),
    ("no hits", "DSB", ("luftskib",)),
]

# Railway administrations, most common first, with their weights.
ADMINISTRATIONS = [
    ("DSB", 140), ("DSB S-tog", 10), ("DSB Færgefart", 8), ("SJ", 50), ("NSB", 40),
    ("DB", 30), ("HHJ", 15), ("OHJ", 14), ("GDS", 12), ("LJ", 12), ("VLTJ", 10),
    ("Skagensbanen", 10), ("Hillerød-Frederiksværk-Banen", 8), ("ØSJS", 8),
    ("Lollandsbanen", 8), ("Odsherreds Jernbane", 7), ("Gribskovbanen", 7),
    ("Privatbaner", 12), ("KS", 6), ("Århus Sporveje", 5), ("Nørresundby", 3),
    ("dsb", 2), ("", 8),
]

SUBJECTS = [
    "damplokomotiv", "drejeskive", "remise", "færge", "perron", "signalpost",
    "stationsbygning", "godsvogn", "personvogn", "sovevogn", "skinnebus",
    "motorvogn", "sporskifte", "køreledning", "jernbanefærge", "billetter",
    "køreplan", "rangering", "banegård", "læsserampe", "vandtårn", "stikspor",
    "overkørsel", "baneterræn", "værksted", "lokomotivfører", "togfører",
    "stationsforstander", "banevogter", "ulykke", "åbning", "nedlæggelse",
    "elektrificering", "dobbeltspor", "bro", "tunnel", "færgeleje", "isbryder",
    "posttog", "lyntog", "godstog", "mælketog", "sukkerroer", "grusgrav",
]
QUALIFIERS = [
    "litra E", "litra MY", "litra MZ", "litra P", "litra R", "litra K", "litra Q",
    "ældre", "ny", "nyere", "gammel", "hurtig", "moderne", "første", "sidste",
    "ombygget", "restaureret", "ophugget",
]
PLACES = [
    "København H", "Århus H", "Aalborg", "Odense", "Esbjerg", "Fredericia",
    "Korsør", "Nyborg", "Gedser", "Helsingør", "Frederikshavn", "Struer",
    "Thisted", "Randers", "Vejle", "Kolding", "Tønder", "Næstved", "Roskilde",
    "Holbæk", "Kalundborg", "Slagelse", "Skjern", "Viborg", "Grenaa",
    "Storebælt", "Lillebælt", "Øresund", "Nørrebro", "Vesterport",
    "Thyborøn", "Gilleleje", "Rødby Færge", "Middelfart", "Hjørring",
]
NOTES = ["(fotografi)", "(tegning)", "(kort)", "(tabel)", "(plan)", "(omtale)"]

SERIES = [
    ("JHA", "Jernbanehistorisk Årbog"), ("JBB", "Jernbanebladet"),
    ("TOG", "Tog-Bogen"), ("LOK", "Lokomotivbogen"), ("BAN", "Banebogen"),
    ("SPV", "Sporvejshistorisk Tidsskrift"), ("PRV", "Privatbaner i Danmark"),
    ("FAE", "Færgefart over Storebælt"), ("DJK", "Meddelelser fra Dansk Jernbane-Klub"),
    ("MOD", "Modeljernbanen"), ("STA", "Stationer på Sjælland"),
    ("NOR", "Nordjyske baner"),
]

AWKWARD_KINDS = [
    "stray CR", "NUL", "over 148 bytes", "too few backslashes", "extra backslashes",
    "empty field", "bare LF", "blank line",
]


def enc(text):
    return text.encode(CP)


CRITERIA_BYTES = [(label, enc(b), tuple(enc(k) for k in kws)) for label, b, kws in CRITERIA]


def piece_hits(piece):
    """Per criterion, 1 when this line as read (at most 149 bytes) is a hit."""
    text = piece.split(b"\0", 1)[0]
    fields = text.split(b"\\", 3)
    if len(fields) < 4:
        return [0] * len(CRITERIA_BYTES)
    baneforv, tekst = fields[1], fields[2]
    return [int((not b or b in baneforv) and all(k in tekst for k in kws))
            for _, b, kws in CRITERIA_BYTES]


def read_pieces(raw):
    """The lines the search reads from these bytes (a line with its end, or the
    end of a file): CR dropped, cut at a Ctrl-Z, in pieces of 149 bytes."""
    raw = raw.split(b"\x1a", 1)[0].replace(b"\r", b"")
    pieces = []
    for line in raw.splitlines(keepends=True):
        pieces.extend(line[i:i + MAX_READ] for i in range(0, len(line), MAX_READ))
    return pieces


def count(raw):
    """(lines read, hits per criterion) for bytes that read as whole lines."""
    lines = 0
    hits = [0] * len(CRITERIA_BYTES)
    for p in read_pieces(raw):
        lines += 1
        for i, h in enumerate(piece_hits(p)):
            hits[i] += h
    return lines, hits


def make_entry_tail(rng):
    """BaneForv\\Tekst\\Aar of an ordinary entry, as text."""
    admins, weights = zip(*ADMINISTRATIONS)
    admin = rng.choices(admins, weights)[0]
    words = [rng.choice(SUBJECTS)]
    r = rng.random()
    if r < 0.35:
        words.insert(0, rng.choice(QUALIFIERS[7:]))
    elif r < 0.55:
        words.append(rng.choice(QUALIFIERS[:7]))
    if rng.random() < 0.2:
        words.append(rng.choice(["og", "ved", "på", "i"]) + " " + rng.choice(SUBJECTS))
    tekst = " ".join(words)
    if rng.random() < 0.5:
        tekst += (", " if rng.random() < 0.5 else " på ") + rng.choice(PLACES)
    if rng.random() < 0.15:
        tekst += " " + rng.choice(NOTES)
    if rng.random() < 0.1:
        tekst = tekst[0].upper() + tekst[1:]
    r = rng.random()
    if r < 0.8:
        aar = str(rng.randint(1847, 1995))
    elif r < 0.9:
        y = rng.randint(1847, 1990)
        aar = "%d-%02d" % (y, (y + rng.randint(1, 5)) % 100)
    elif r < 0.97:
        aar = "u.å."
    else:
        aar = ""
    return "%s\\%s\\%s" % (admin, tekst, aar)


def make_awkward(rng, kind, tail, page):
    """An awkward index line with its line end, as bytes."""
    line = b"%d\\" % page + enc(tail)
    end = b"\r\n"
    if kind == "stray CR":
        at = rng.randint(1, len(line) - 1)
        line = line[:at] + b"\r" + line[at:]
    elif kind == "NUL":
        at = rng.randint(0, len(line) - 1)
        line = line[:at] + b"\0" + line[at:]
    elif kind == "over 148 bytes":
        # Near the edge or far past it; a criterion may stand in a later piece.
        want = rng.choice([148, 149, 150, rng.randint(151, 600)])
        extra = b""
        while len(line) + len(extra) < want:
            extra += b" " + enc(rng.choice(SUBJECTS + PLACES + ["DSB", "\\"]))
        line = (line + extra)[:want]
    elif kind == "too few backslashes":
        n = rng.randint(1, 3)
        for _ in range(n):
            at = line.find(b"\\") if rng.random() < 0.5 else line.rfind(b"\\")
            if at >= 0:
                line = line[:at] + rng.choice([b"", b" ", b"/"]) + line[at + 1:]
    elif kind == "extra backslashes":
        parts = line.split(b"\\")
        at = rng.randint(1, len(parts) - 1)
        parts.insert(at, enc(rng.choice(SUBJECTS)))
        line = b"\\".join(parts)
    elif kind == "empty field":
        parts = line.split(b"\\", 3)
        parts[rng.choice([1, 2]) if len(parts) == 4 else 0] = b""
        line = b"\\".join(parts)
    elif kind == "bare LF":
        end = b"\n"
    elif kind == "blank line":
        line = b""
    return line + end


def title_of(i):
    code, name = SERIES[i % len(SERIES)]
    year = 1950 + (i // len(SERIES)) % 45
    number = i // (len(SERIES) * 45) + 1
    title = "%s %d" % (name, year) if number == 1 else "%s %d, nr. %d" % (name, year, number)
    return code, title


def main():
    ap = argparse.ArgumentParser(
        description="Writes a deterministic index folder (data files and 1.PRF) and "
        "prints the lines and hits the search finds for named criteria.")
    ap.add_argument("folder", help="the folder to write (made when missing)")
    ap.add_argument("--files", type=int, default=20, help="data files (default 20)")
    ap.add_argument("--lines-per-file", type=int, default=1000,
                    help="index lines per data file, the title not counted (default 1000)")
    ap.add_argument("--megabytes", type=float, default=None,
                    help="total size in MB (10^6 bytes), in place of --lines-per-file")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--awkward", type=float, default=0.0,
                    help="share of index lines that are awkward, 0 to 1 (default 0)")
    ap.add_argument("--verify", action="store_true",
                    help="read every file back by the rules above and check the counts")
    ap.add_argument("--quiet", action="store_true", help="no line per file on standard error")
    a = ap.parse_args()
    if a.files < 1 or a.files > 99999:
        ap.error("--files must be 1 to 99999")
    if not 0 <= a.awkward <= 1:
        ap.error("--awkward must be between 0 and 1")
    if a.lines_per_file < 0 or (a.megabytes is not None and a.megabytes <= 0):
        ap.error("sizes must be positive")
    os.makedirs(a.folder, exist_ok=True)

    # A pool of ordinary entries (administration, text, year) shared by all files;
    # a line is a page number and one of them.
    pool_rng = random.Random("pool:%d" % a.seed)
    pool_text = sorted({make_entry_tail(pool_rng) for _ in range(40000)})
    pool = [enc(t) for t in pool_text]
    flags = [piece_hits(b"1\\" + p + b"\n") for p in pool]
    crit_flags = [bytes(f[i] for f in flags) for i in range(len(CRITERIA_BYTES))]
    mean_line = sum(map(len, pool)) / len(pool) + len("123\\\r\n")
    if a.megabytes is not None:
        per_file = int(a.megabytes * 1e6 / a.files / mean_line)
    else:
        per_file = a.lines_per_file

    total_bytes = 0
    total_lines = 0
    hits = [0] * len(CRITERIA_BYTES)
    index_lines = 0
    awkward = dict.fromkeys(AWKWARD_KINDS, 0)
    ctrl_z_end = ctrl_z_inside = unread = no_last_end = 0
    group = [enc("Alle skrifter\\") + b"\r\n"]
    for f in range(a.files):
        rng = random.Random("file:%d:%d" % (a.seed, f))
        code, title = title_of(f)
        name = "%s%05d.DTA" % (code, f + 1)
        group.append(b"* " + enc(title) + b"\\" + name.encode() + b"\r\n")
        n = per_file
        idx = rng.choices(range(len(pool)), k=n)
        per_page = rng.randint(8, 40)
        first_page = rng.choice([1, 1, 1, rng.randint(2, 400)])
        lines = [b"%d\\%s\r\n" % (j // per_page + first_page, pool[k]) for j, k in enumerate(idx)]
        odd = {}
        stop = n  # the line that holds a Ctrl-Z: nothing after it is read
        tail_bytes = b""
        if a.awkward > 0 and n > 0:
            for j in rng.sample(range(n), round(n * a.awkward)):
                kind = rng.choice(AWKWARD_KINDS)
                odd[j] = kind
                lines[j] = make_awkward(rng, kind, pool_text[idx[j]], j // per_page + first_page)
            r = rng.random()
            if r < 0.25 and n >= 4:
                # A Ctrl-Z inside a line near the end: the rest is never read.
                stop = rng.randint(n - n // 4, n - 1)
                line = lines[stop]
                at = rng.randint(0, max(len(line) - 2, 0))
                lines[stop] = line[:at] + b"\x1a" + line[at:]
                ctrl_z_inside += 1
            elif r < 0.5:
                tail_bytes = b"\x1a"
                ctrl_z_end += 1
            elif r < 0.75:
                lines[-1] = lines[-1].rstrip(b"\r\n")
                no_last_end += 1
        head = enc(title) + b"\r\n"
        data = head + b"".join(lines) + tail_bytes
        with open(os.path.join(a.folder, name), "wb") as out:
            out.write(data)
        total_bytes += len(data)

        # The counts: ordinary lines from the pool's flags, the others by the rules
        # (the awkward ones, the one with the Ctrl-Z, a last one without its end).
        special = {j for j in odd if j < stop}
        if stop < n:
            special.add(stop)
            unread += n - stop - 1
        elif n > 0 and not lines[-1].endswith(b"\n"):
            special.add(n - 1)
        last = min(stop + 1, n)
        plain = [idx[j] for j in range(last) if j not in special]
        file_lines = 1 + len(plain)
        for i, cf in enumerate(crit_flags):
            hits[i] += sum(map(cf.__getitem__, plain))
        for j in special:
            c_lines, c_hits = count(lines[j])
            file_lines += c_lines
            for i, h in enumerate(c_hits):
                hits[i] += h
        index_lines += n
        for kind in odd.values():
            awkward[kind] += 1
        total_lines += file_lines
        if a.verify:
            v_lines, v_hits = count(data)
            if v_lines != file_lines:
                sys.exit("make_corpus: %s: %d lines read back, %d counted" % (name, v_lines,
                                                                               file_lines))
        if not a.quiet:
            print("wrote %s %9d bytes %7d lines  %s" % (name, len(data), file_lines, title),
                  file=sys.stderr)
    with open(os.path.join(a.folder, "1.PRF"), "wb") as out:
        out.write(b"".join(group))
    if a.verify:
        v_hits = [0] * len(CRITERIA_BYTES)
        for f in range(a.files):
            code, _ = title_of(f)
            with open(os.path.join(a.folder, "%s%05d.DTA" % (code, f + 1)), "rb") as inp:
                for i, h in enumerate(count(inp.read())[1]):
                    v_hits[i] += h
        if v_hits != hits:
            sys.exit("make_corpus: hits read back %s, counted %s" % (v_hits, hits))

    n_awkward = sum(awkward.values())
    print("folder %s: %d data files, %d bytes, group file 1.PRF selects them all" %
          (a.folder, a.files, total_bytes))
    print("lines=%d (read by the search: titles and pieces of long lines included)" %
          total_lines)
    for (label, b, kws), h in zip(CRITERIA, hits):
        args = " ".join("'%s'" % x for x in (b,) + kws)
        print("criteria %-18s %-32s lines=%d hits=%d" % (label + ":", args, total_lines, h))
    share = n_awkward / index_lines if index_lines else 0.0
    print("awkward=%d of %d index lines (%.2f %%): %s" %
          (n_awkward, index_lines, 100 * share,
           ", ".join("%s %d" % (k, v) for k, v in awkward.items())))
    print("files: %d end in a Ctrl-Z, %d have a Ctrl-Z inside (%d lines after it never read), "
          "%d lack the last line end" % (ctrl_z_end, ctrl_z_inside, unread, no_last_end))


if __name__ == "__main__":
    main()
