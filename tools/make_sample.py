#!/usr/bin/env python3
"""Writes the sample library in sample/: the two lookup lists (baneforv,
sogeord), the publications (*.DTA) and two groups (*.PRF).

Every file is code page 865 with CR LF line ends, as the program reads them.
The output is deterministic: the same script always writes the same bytes, so
the generated files are committed next to this script and a rerun shows no
difference.

    python3 tools/make_sample.py [SAMPLE_DIR]
    python3 tools/make_sample.py --check [SAMPLE_DIR]
"""

import argparse
import functools
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache folder beside the generator
import sample_facts as facts  # noqa: E402

# Railway administrations: the abbreviation a user types as the criterion, and
# the full name. The search tests the criterion as a case-sensitive substring
# of an entry's administration field, so no abbreviation here is part of
# another one, but for the one pair in OVERLAP that the list itself points out.
BANEFORV = [(abbr, name) for abbr, name, _, _ in facts.ADMINISTRATIONS]

# The years in which an administration ran trains, as far as the register
# reaches; an entry's year lies within them.
SIDSTE_AAR = facts.LAST_YEAR
ADM_AAR = {abbr: (lo, hi) for abbr, _, lo, hi in facts.ADMINISTRATIONS}

# Subject keywords. The criteria form takes no space or hyphen, so every word
# is letters and digits only; the texts of the index use them in lower case.
SOGEORD = [
    "banegård",
    "billet",
    "bro",
    "damplokomotiv",
    "diesellokomotiv",
    "drejeskive",
    "elektrificering",
    "færge",
    "godsvogn",
    "holdeplads",
    "kulkran",
    "køreplan",
    "lyntog",
    "motorvogn",
    "nedlæggelse",
    "overkørsel",
    "perron",
    "personvogn",
    "postvogn",
    "rangering",
    "remise",
    "sidespor",
    "signal",
    "skinnebus",
    "smalspor",
    "sporskifte",
    "stationsbygning",
    "tunnel",
    "ulykke",
    "vandtårn",
    "værksted",
    "åbning",
]


# Both abbreviations are the ones in use; a search for the shorter also finds
# the longer, and the list says so.
OVERLAP = {("SJ", "SJS")}


def aar_text(adm):
    lo, hi = ADM_AAR[adm]
    return f"fra {lo}" if hi == SIDSTE_AAR else f"{lo}-{hi}"


def baneforv_lines():
    lines = [
        "Baneforvaltninger i registret",
        "",
        "Skriv forkortelsen i feltet Baneforvaltning med store bogstaver",
        "og nøjagtig som her; der skelnes mellem store og små bogstaver.",
        "Årene viser, hvilke år registret har linier fra.",
        "",
        "Forkortelse  Baneforvaltning                                 Årene",
        "-----------  ---------------                                 -----",
    ]
    for abbr, name in BANEFORV:
        lines.append(f"{abbr:<13}{name:<48}{aar_text(abbr)}")
    lines += [
        "",
        "En forkortelse findes også inde i en længere: SJ finder både SJ og",
        "SJS. Staten drev selv banerne i Jylland og på Fyn fra 1867, og Det",
        "Sjællandske Jernbaneselskabs baner overgik til staten i 1880; statens",
        "baner blev samlet i De Danske Statsbaner i 1885.",
    ]
    return lines


def sogeord_lines():
    lines = [
        "Søgeord i registret",
        "",
        "Skriv søgeordet med små bogstaver, uden mellemrum og bindestreg.",
        "Et søgeord findes også inde i længere ord: færge finder færgeleje.",
        "",
    ]
    lines.extend(SOGEORD)
    return lines


def write_text(path, lines):
    """Writes lines in code page 865 with CR LF line ends."""
    for line in lines:
        assert len(line) <= 80, line
    data = "".join(line + "\r\n" for line in lines).encode("cp865")
    with open(path, "wb") as f:
        f.write(data)


def check_lookup_lists():
    for word in SOGEORD:
        assert word.isalnum() and word == word.lower(), word
    abbrs = [abbr for abbr, _ in BANEFORV]
    for a in abbrs:
        assert a.isalnum(), a
        assert a in ADM_AAR and any(PROVIDERS["p"](a, y) for y in range(*ADM_AAR[a])), a
        for b in abbrs:
            assert a == b or a not in b or (a, b) in OVERLAP, (a, b)
    for line in baneforv_lines() + sogeord_lines():
        assert "\\" not in line, line


# ---------------------------------------------------------------------------
# Numbers: a small linear congruential generator, so that every Python writes
# the same files (the standard module's methods have changed between versions).


class Rng:
    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = seed & self.MASK

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & self.MASK
        return (self.state >> 33) % n

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, weights):
        """weights: a list of (item, weight) pairs with integer weights."""
        r = self.below(sum(w for _, w in weights))
        for item, w in weights:
            if r < w:
                return item
            r -= w
        raise AssertionError("unreachable")


def seed_of(text):
    """A seed from a file name, independent of Python's hash randomisation."""
    h = 1469598103934665603
    for b in text.encode("ascii"):
        h = ((h ^ b) * 1099511628211) & Rng.MASK
    return h


# ---------------------------------------------------------------------------
# What the index entries are made of. A template's slots are filled from
# providers: each gives, for an administration and a year, the values the
# table allows (a station open then, a line that opened in that very year, a
# class in service...). "{name}" takes a provider's value, "{name.key}" one of
# several values that belong together, such as a line and its anniversary.
# The same templates and providers read an entry back in check_folder.

PRIVATBANER = ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB", "VLTJ", "HHJ", "ÅHJ", "SFJ"]
NABOBANER = ["SJ", "NSB", "DB", "DR"]
# The state's lines, whose depots TURNTABLES lists.
STATSBANER = ["SJS", "JFS", "DSB"]


def named(name, aar):
    """A place or line under the name it had in aar."""
    for new, (old, last) in facts.OLD_NAMES.items():
        if aar <= last:
            name = name.replace(new, old)
    return name


def lines_of(adm, aar):
    """The lines adm ran in aar, as (line, opened, closed)."""
    return [(line, opened, closed) for line, opened, closed, runs in facts.LINES
            if any(a == adm and lo <= aar <= hi for a, lo, hi in runs)
            and (opened is None or opened <= aar) and (closed is None or aar <= closed)]


def stations_of(adm, aar):
    found = []
    open_lines = [line for line, _, _ in lines_of(adm, aar)]
    for line in open_lines:
        for p in line.split("-"):
            if p not in found:
                found.append(p)
    for p, line in facts.STATIONS:
        if line in open_lines and p not in found:
            found.append(p)
    return found


def steam_in(adm, aar):
    return aar <= facts.STEAM_UNTIL.get(adm, 1950)


def classes_of(adm, aar, kind, first_year=False):
    return [(name, maker) for a, name, k, first, (lo, hi), maker in facts.CLASSES
            if a == adm and k == kind and
            (first == aar if first_year else lo <= aar <= hi)]


def anniversaries(year_of_event, aar):
    if year_of_event is None:
        return []
    n = aar - year_of_event
    return [str(n)] if n in (25, 50, 75, 100, 125) else []


def ferries_of(adm, aar, years_after):
    return [(f, route) for f, a, first, route in facts.FERRIES
            if a == adm and first <= aar <= first + years_after]


def routes_of(adm, aar):
    return [r for r, a, lo, hi in facts.ROUTES if a == adm and lo <= aar <= hi]


def one(key, values, aar):
    return [{key: named(v, aar)} for v in values]


PROVIDERS = {
    "p": lambda adm, aar: one("p", stations_of(adm, aar), aar),
    "s": lambda adm, aar: one("s", [l for l, _, _ in lines_of(adm, aar)], aar),
    # A line that opened in aar, and one that closed in aar.
    "aabnet": lambda adm, aar: one("aabnet", [l for l, o, _ in lines_of(adm, aar) if o == aar], aar),
    "lukket": lambda adm, aar: one("lukket", [l for l, _, c in lines_of(adm, aar) if c == aar], aar),
    "jub": lambda adm, aar: [{"s": named(l, aar), "n": n} for l, o, _ in lines_of(adm, aar)
                             for n in anniversaries(o, aar)],
    "el": lambda adm, aar: one("el", [l for l, _, _ in lines_of(adm, aar)
                                      if facts.ELECTRIFIED.get(l) == aar], aar),
    "eljub": lambda adm, aar: [{"s": l, "n": n} for l, _, _ in lines_of(adm, aar)
                               if l in facts.ELECTRIFIED
                               for n in anniversaries(facts.ELECTRIFIED[l], aar)],
    # The private lines, where halts were many.
    "privat": lambda adm, aar: one("privat", [l for l, _, _ in lines_of(adm, aar)]
                                   if adm in PRIVATBANER else [], aar),
    "drej": lambda adm, aar: one("drej", [p for p, lo, hi in facts.TURNTABLES
                                          if adm in STATSBANER and lo <= aar <= hi
                                          and p in stations_of(adm, aar)], aar),
    "skur": lambda adm, aar: one("skur", [p for p in facts.SHEDS
                                          if adm in PRIVATBANER and steam_in(adm, aar)
                                          and p in stations_of(adm, aar)], aar),
    "damp": lambda adm, aar: one("damp", [c for c, _ in classes_of(adm, aar, "damp")]
                                 if steam_in(adm, aar) else [], aar),
    "dampny": lambda adm, aar: one("dampny", [c for c, _ in classes_of(adm, aar, "damp", True)], aar),
    "diesel": lambda adm, aar: one("diesel", [c for c, _ in classes_of(adm, aar, "diesel")], aar),
    "dieselny": lambda adm, aar: [{"kl": c, "fra": m} for c, m in classes_of(adm, aar, "diesel", True)
                                  if m is not None and facts.MAKERS[m][0] <= aar <= facts.MAKERS[m][1]],
    "mv": lambda adm, aar: one("mv", [c for c, _ in classes_of(adm, aar, "motorvogn")], aar),
    "mvny": lambda adm, aar: one("mvny", [c for c, _ in classes_of(adm, aar, "motorvogn", True)], aar),
    "lyn": lambda adm, aar: one("lyn", [c for c, _ in classes_of(adm, aar, "lyntog")], aar),
    "lynny": lambda adm, aar: one("lynny", [c for c, _ in classes_of(adm, aar, "lyntog", True)], aar),
    "bus": lambda adm, aar: one("bus", [c for c, _ in classes_of(adm, aar, "skinnebus")], aar),
    "busny": lambda adm, aar: one("busny", [c for c, _ in classes_of(adm, aar, "skinnebus", True)], aar),
    # A station building taken into use in aar, and one standing in aar.
    "bygget": lambda adm, aar: [{"p": p, "ark": ark} for p, a, y, ark in facts.STATION_BUILDINGS
                                if a == adm and y == aar and
                                facts.ARCHITECTS[ark][0] <= y <= facts.ARCHITECTS[ark][1]],
    "bygning": lambda adm, aar: [{"p": p, "ark": ark} for p, a, y, ark in facts.STATION_BUILDINGS
                                 if a == adm and y <= aar],
    "rute": lambda adm, aar: one("rute", routes_of(adm, aar), aar),
    "havn": lambda adm, aar: one("havn", sorted({h for r in routes_of(adm, aar) for h in r.split("-")}), aar),
    "faergeny": lambda adm, aar: [{"f": f, "rute": r} for f, r in ferries_of(adm, aar, 0)],
    # A ferry in its first ten years.
    "faerge": lambda adm, aar: one("faerge", [f for f, _ in ferries_of(adm, aar, 10)], aar),
    "bro": lambda adm, aar: one("bro", [v for v, a, y in facts.BRIDGES if a == adm and y == aar], aar),
    "brostaar": lambda adm, aar: one("brostaar", [v for v, a, y in facts.BRIDGES if y <= aar and
                                                  (a == adm or adm == "DSB")], aar),
    "tunnel": lambda adm, aar: one("tunnel", [t for t, a, y in facts.TUNNELS if a == adm and y == aar], aar),
    "tunnelstaar": lambda adm, aar: one("tunnelstaar", [t for t, a, y in facts.TUNNELS
                                                        if a == adm and y <= aar], aar),
    "firma": lambda adm, aar: one("firma", ["mejeriet", "teglværket", "grusgraven", "savværket"], aar),
    "ende": lambda adm, aar: one("ende", ["nord", "syd", "øst", "vest"], aar),
    "aar": lambda adm, aar: [{"aar": str(aar)}],
}

# Per keyword, the texts of entries about it; every text holds its keyword in
# lower case, and some hold a second keyword too.
EMNER = {
    "drejeskive": ["{drej}: drejeskive ved remisen",
                   "{drej}: remise og drejeskive, plan og fotografier",
                   "{drej}: opmåling af drejeskive og remise"],
    "remise": ["{skur}: remise, plan og fotografier",
               "{skur}: lokomotiver foran remisen",
               "{drej}: remise og drejeskive, plan og fotografier"],
    "sporskifte": ["{p}: sporskifter i stationens {ende}ende",
                   "{p}: sporplan med sporskifter"],
    "signal": ["{p}: indkørselssignal, fotografi",
               "{p}: signaler og sikringsanlæg"],
    "stationsbygning": ["{bygget.p}: stationsbygning af {bygget.ark} taget i brug",
                        "{bygning.p}: stationsbygningen af {bygning.ark}, tegninger",
                        "{p}: stationsbygning, fotografier"],
    "færge": ["{faergeny.rute}: togfærgen {faergeny.f} indsat",
              "Togfærgen {faerge}, tegninger og fotografier",
              "{havn}: færgeleje, plan og fotografier",
              "{rute}: færgeoverfarten, køreplan og takster"],
    "godsvogn": ["{p}: godsvogne på læssesporet",
                 "Oversigt over godsvognene"],
    "personvogn": ["Tegninger og mål af personvognene",
                   "{s}: personvogne i toget"],
    "postvogn": ["{s}: postvogn i toget",
                 "Oversigt over postvognene"],
    "køreplan": ["Sommerens køreplan {aar}",
                 "{s}: køreplan og togtider"],
    "billet": ["{p}: billetkontoret",
               "Priser og takster for billetter {aar}"],
    "banegård": ["{p}: banegård og sporplan",
                 "{p}: banegården, fotografier"],
    "perron": ["{p}: perron og ventesal",
               "{p}: perronen, fotografi"],
    "sidespor": ["{p}: sidespor til {firma}",
                 "{p}: sidespor og læssespor"],
    "rangering": ["{p}: rangering på stationen"],
    "holdeplads": ["{privat}: holdepladserne på strækningen"],
    "overkørsel": ["{s}: overkørsler og bomme",
                   "{p}: overkørsel ved stationen"],
    "ulykke": ["{s}: ulykker på strækningen, oversigt"],
    "nedlæggelse": ["{lukket}: nedlæggelse, sidste tog kørt",
                    "{lukket}: nedlæggelse af banen"],
    "åbning": ["{aabnet}: åbning af banen",
               "{aabnet}: åbning, festtog med indbudte",
               "{jub.s}: {jub.n} år siden banens åbning"],
    "elektrificering": ["{el}: elektrificering, S-tog i drift",
                        "{eljub.s}: {eljub.n} år siden elektrificeringen"],
    "bro": ["{bro}: jernbanebroen taget i brug",
            "{brostaar}: broen, tegninger og fotografier"],
    "tunnel": ["{tunnel}: tunnel taget i brug",
               "{tunnelstaar}: tunnel, tegninger og fotografier"],
    "vandtårn": ["{drej}: vandtårn ved remisen"],
    "værksted": ["{drej}: værksted ved remisen"],
    "damplokomotiv": ["{dampny}: første damplokomotiv leveret",
                      "{damp}: damplokomotiv i tjeneste",
                      "{damp}: damplokomotiv, tegninger og mål",
                      "{skur}: damplokomotiv i remisen"],
    "diesellokomotiv": ["{dieselny.kl}: første diesellokomotiv leveret fra {dieselny.fra}",
                        "{diesel}: diesellokomotiv i tjeneste"],
    "motorvogn": ["{mvny}: første motorvogn leveret",
                  "{mv}: motorvogn i tjeneste"],
    "lyntog": ["{lynny}: første lyntog leveret",
               "{lyn}: lyntog i drift"],
    "skinnebus": ["{busny}: første skinnebus leveret",
                  "{bus}: skinnebus i tjeneste"],
}

# Entries about no administration in particular: an empty second field.
ALMENT_BLAD = ["Litteraturliste: {emne}", "Læserbreve", "Redaktionelt",
               "Generalforsamling i klubben", "Museumsbanen, årsberetning",
               "Modelbygning efter tegning", "Fotokonkurrence"]
ALMENT_BOG = ["Litteraturliste: {emne}", "Kort over banenettet",
              "Kilder og billedfortegnelse", "Tabel over strækningernes længde",
              "Normalspor og smalspor, oversigt",
              "Oversigt over kulkraner og vandtårne"]


ALLE_EMNER = [(k, {"drejeskive": 1, "remise": 2}.get(k, 4)) for k in EMNER]

PUBLICATIONS = [
    {"file": "JBK7079.DTA", "kind": "blad", "years": (1970, 1979), "count": 420,
     "title": "Jernbanen. Medlemsblad for Dansk Jernbane-Klub 1970-1979",
     "adm": [("DSB", 10)] + [(a, 2) for a in PRIVATBANER] + [(a, 1) for a in NABOBANER],
     "emner": ALLE_EMNER},
    {"file": "JBK8089.DTA", "kind": "blad", "years": (1980, 1989), "count": 400,
     "title": "Jernbanen. Medlemsblad for Dansk Jernbane-Klub 1980-1989",
     "adm": [("DSB", 12)] + [(a, 2) for a in PRIVATBANER] + [(a, 1) for a in NABOBANER],
     "emner": ALLE_EMNER},
    {"file": "DSBAARB.DTA", "kind": "blad", "years": (1950, 1969), "count": 300,
     "title": "DSB Årbog 1950-1969",
     "adm": [("DSB", 1)],
     "emner": [("køreplan", 4), ("lyntog", 4), ("færge", 4), ("elektrificering", 2),
               ("personvogn", 3), ("godsvogn", 3), ("diesellokomotiv", 4),
               ("motorvogn", 3), ("stationsbygning", 2), ("billet", 2),
               ("værksted", 2), ("signal", 2), ("bro", 2), ("ulykke", 1)]},
    {"file": "PRIVSJ.DTA", "kind": "bog", "years": (1870, 1975), "count": 280,
     "title": "Danske privatbaner, bind 1: Sjælland og Lolland-Falster",
     "adm": [(a, 1) for a in ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB"]],
     "emner": [("åbning", 4), ("nedlæggelse", 3), ("stationsbygning", 4),
               ("holdeplads", 3), ("motorvogn", 3), ("skinnebus", 3),
               ("damplokomotiv", 3), ("remise", 2), ("sidespor", 3),
               ("køreplan", 2), ("overkørsel", 2)]},
    {"file": "PRIVJF.DTA", "kind": "bog", "years": (1880, 1972), "count": 260,
     "title": "Danske privatbaner, bind 2: Fyn og Jylland",
     "adm": [(a, 1) for a in ["VLTJ", "HHJ", "ÅHJ", "SFJ"]],
     "emner": [("åbning", 4), ("nedlæggelse", 3), ("stationsbygning", 4),
               ("holdeplads", 3), ("motorvogn", 3), ("skinnebus", 2),
               ("damplokomotiv", 3), ("remise", 2), ("sidespor", 3),
               ("bro", 1), ("ulykke", 1)]},
    {"file": "DAMPLOK.DTA", "kind": "bog", "years": (1847, 1970), "count": 300,
     "title": "Damplokomotiver i Danmark 1847-1970",
     "adm": [("SJS", 2), ("JFS", 2), ("DSB", 6)] + [(a, 1) for a in PRIVATBANER],
     "emner": [("damplokomotiv", 12), ("remise", 2), ("drejeskive", 1),
               ("vandtårn", 3), ("værksted", 4), ("ulykke", 1)]},
    {"file": "FAERGER.DTA", "kind": "bog", "years": (1872, 1997), "count": 220,
     "title": "Jernbanefærger over Bælt og Sund",
     "adm": [("JFS", 1), ("DSB", 8), ("SJ", 2), ("DB", 2), ("DR", 2)],
     "emner": [("færge", 12), ("køreplan", 2), ("godsvogn", 2), ("ulykke", 1),
               ("rangering", 1), ("banegård", 1)]},
    {"file": "STATION.DTA", "kind": "bog", "years": (1847, 1940), "count": 240,
     "title": "Stationsbygninger og banegårde 1847-1940",
     "adm": [("SJS", 2), ("JFS", 2), ("DSB", 5)] + [(a, 1) for a in PRIVATBANER],
     "emner": [("stationsbygning", 8), ("banegård", 4), ("perron", 3),
               ("holdeplads", 2), ("vandtårn", 1), ("signal", 1), ("tunnel", 1)]},
    {"file": "SIGNAL.DTA", "kind": "bog", "years": (1870, 1990), "count": 220,
     "title": "Signaler, sporskifter og sikringsanlæg",
     "adm": [("SJS", 1), ("JFS", 1), ("DSB", 6)] + [(a, 1) for a in PRIVATBANER[:5]],
     "emner": [("signal", 8), ("sporskifte", 5), ("overkørsel", 3),
               ("ulykke", 2), ("rangering", 2)]},
    {"file": "MOTORVGN.DTA", "kind": "bog", "years": (1925, 1990), "count": 230,
     "title": "Motorvogne, skinnebusser og lyntog 1925-1990",
     "adm": [("DSB", 6)] + [(a, 1) for a in PRIVATBANER] + [("DB", 1)],
     "emner": [("motorvogn", 6), ("skinnebus", 4), ("lyntog", 4),
               ("diesellokomotiv", 4), ("værksted", 2), ("elektrificering", 1)]},
    {"file": "NABOBANE.DTA", "kind": "bog", "years": (1856, 1990), "count": 200,
     "title": "Jernbaner i nabolandene. Sverige, Norge og Tyskland",
     "adm": [(a, 1) for a in NABOBANER],
     "emner": ALLE_EMNER},
]

# Group files: name line, and the data files that are selected ("*").
GROUPS = {
    "1.PRF": ("Alle skrifter", None),
    "2.PRF": ("Privatbaner", {"PRIVSJ.DTA", "PRIVJF.DTA", "DAMPLOK.DTA"}),
}


SLOT = re.compile(r"\{(\w+)(?:\.(\w+))?\}")


def providers_of(template):
    """The providers a template's slots name, each once."""
    names = []
    for m in SLOT.finditer(template):
        if m.group(1) not in names:
            names.append(m.group(1))
    return names


def slot_key(m):
    return m.group(2) or m.group(1)


@functools.lru_cache(maxsize=None)
def choices(name, adm, aar):
    return PROVIDERS[name](adm, aar)


def fill(template, adm, rng, aar):
    """Fills a template's slots with values the table allows for adm in aar,
    or gives None when it allows none."""
    values = {}
    for name in providers_of(template):
        found = choices(name, adm, aar)
        if not found:
            return None
        values[name] = rng.pick(found)
    text = SLOT.sub(lambda m: values[m.group(1)][slot_key(m)], template)
    return text[0].upper() + text[1:]


def pattern_of(template):
    """A template as a pattern that gives back each slot's value."""
    out, pos, seen = "", 0, set()
    for m in SLOT.finditer(template):
        out += re.escape(template[pos:m.start()])
        group = m.group(1) + "__" + slot_key(m)
        out += f"(?P={group})" if group in seen else f"(?P<{group}>.*?)"
        seen.add(group)
        pos = m.end()
    return re.compile(out + re.escape(template[pos:]) + "$")


TEMPLATES = [(t, pattern_of(t[0].upper() + t[1:])) for ts in EMNER.values() for t in ts]


def allowed(text, adm, aar):
    """Whether the table allows text as an entry of adm in aar: it is one of
    the templates with values every provider gives for adm in aar."""
    for template, pattern in TEMPLATES:
        m = pattern.match(text)
        if not m:
            continue
        found = {}
        for group, value in m.groupdict().items():
            name, key = group.split("__")
            found.setdefault(name, {})[key] = value
        # A text's first letter is a capital, whatever the value it begins with.
        if all(capitals(found[name]) in [capitals(c) for c in choices(name, adm, aar)]
               for name in providers_of(template)):
            return True
    return False


def capitals(values):
    return {k: v[:1].upper() + v[1:] for k, v in values.items()}


def general(text):
    """Whether text is an entry about no administration in particular."""
    return any(text == t.format(emne=e) for t in ALMENT_BLAD + ALMENT_BOG for e in SOGEORD)


def make_entry(pub, rng, used, aar=None):
    """One entry as (administration, text, year). A magazine passes its
    volume's year; a book's entry draws one of the years, within its own, in
    which the table allows the text. An entry already in used (text and year)
    is drawn again, up to a point."""
    tries = 0
    while True:
        tries += 1
        adm, text, year = draw_entry(pub, rng, aar)
        if (text, year) not in used or tries > 50:
            used.add((text, year))
            return adm, text, year


def draw_entry(pub, rng, aar):
    if rng.below(25) == 0:
        emne = rng.pick(SOGEORD)
        if pub["kind"] == "blad":
            text = rng.pick(ALMENT_BLAD).format(emne=emne)
        else:
            text = rng.pick(ALMENT_BOG).format(emne=emne)
        if aar is None:
            aar = pub["years"][0] + rng.below(pub["years"][1] - pub["years"][0] + 1)
        return "", text, aar
    while True:
        adm = rng.weighted(pub["adm"])
        template = rng.pick(EMNER[rng.weighted(pub["emner"])])
        lo = max(pub["years"][0], ADM_AAR[adm][0])
        hi = min(pub["years"][1], ADM_AAR[adm][1])
        if aar is not None:
            years = [aar] if lo <= aar <= hi else []
        else:
            years = [y for y in range(lo, hi + 1)
                     if all(choices(n, adm, y) for n in providers_of(template))]
        if not years:
            continue
        year = rng.pick(years)
        text = fill(template, adm, rng, year)
        # The hit line (page, administration, text and year joined by
        # blanks) fits one screen row.
        if text is not None and len(text) + len(adm) + 12 <= 80:
            return adm, text, year


def publication_lines(pub):
    rng = Rng(seed_of(pub["file"]))
    lo, hi = pub["years"]
    count = pub["count"]
    used = set()
    if pub["kind"] == "blad":
        # A magazine's volumes follow the years, each a share of the entries.
        entries = [make_entry(pub, rng, used, lo + i * (hi - lo + 1) // count)
                   for i in range(count)]
    else:
        # A book tells its history in order: the entries follow the years.
        entries = sorted((make_entry(pub, rng, used) for _ in range(count)), key=lambda e: e[2])
    lines = [pub["title"]]
    side = 1
    for i, (adm, text, year) in enumerate(entries):
        if pub["kind"] == "blad" and i > 0 and year != entries[i - 1][2]:
            side = 1  # every volume starts on page 1
        side += rng.below(3)
        lines.append(f"{side}\\{adm}\\{text}\\{year}")
    return lines


def title_key(title):
    # Group creation sorts the title followed by its backslash, byte by byte.
    return (title + "\\").encode("cp865")


def group_lines(name, titles, selected):
    lines = [name + "\\"]
    for fil in sorted(titles, key=lambda f: title_key(titles[f])):
        mark = "* " if selected is None or fil in selected else "  "
        lines.append(f"{mark}{titles[fil]}\\{fil}")
    return lines


def check_examples(entries):
    """The examples of the help texts, manual and README find what they say."""

    def hits(adm, *words, files=None):
        n = 0
        for fil, lines in entries.items():
            if files is not None and fil not in files:
                continue
            for line in lines:
                side, bf, text, aar = line.split("\\", 3)
                if adm in bf and all(w in text for w in words):
                    n += 1
        return n

    n = hits("DSB", "drejeskive")
    assert 3 <= n <= 15, f"DSB + drejeskive gives {n} hits"
    assert 1 <= hits("DSB", "remise", "drejeskive") <= n
    assert hits("", "færge") > 20
    assert hits("HFHJ", "", files=GROUPS["2.PRF"][1]) > 10
    # The installed program's journey searches the second group for ØSB and
    # remise and wants hits in two of its publications.
    assert sum(1 for f in GROUPS["2.PRF"][1] if hits("ØSB", "remise", files={f})) >= 2
    for pub in PUBLICATIONS:
        assert len(pub["title"]) <= 78 and "\\" not in pub["title"], pub["title"]
        base, ext = pub["file"].split(".")
        assert len(base) <= 8 and ext == "DTA", pub["file"]
    total = sum(len(lines) for lines in entries.values())
    assert 2000 <= total <= 5000, total
    for word in SOGEORD:
        assert hits("", word) > 0, f"no entry holds {word}"
    # The keyword list tells the user to type keywords in lower case; so the
    # texts hold them in lower case only.
    for lines in entries.values():
        for line in lines:
            text = line.split("\\")[2]
            for word in SOGEORD:
                assert word.capitalize() not in text, (word, line)
    for abbr, _ in BANEFORV:
        assert hits(abbr) > 0, f"no entry for {abbr}"

def check_folder(folder):
    """Every entry of every data file in folder agrees with the table: its
    administration ran trains in its year, and its text names only places,
    lines, classes, makers, architects and ferries the table has for that
    administration and year, with the events the table dates to that year.
    Gives the problems found, one line each."""
    problems = []
    names = sorted(n for n in os.listdir(folder) if n.upper().endswith(".DTA"))
    if not names:
        problems.append(f"{folder}: no data files")
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            lines = f.read().decode("cp865").split("\r\n")
        for nr, line in enumerate(lines[1:], start=2):
            if line == "":
                continue
            fields = line.split("\\")
            if len(fields) != 4:
                problems.append(f"{name}:{nr}: not four fields")
                continue
            adm, text, year = fields[1], fields[2], fields[3]
            if adm == "":
                if not general(text):
                    problems.append(f"{name}:{nr}: general entry not in the table: {text}")
                continue
            if adm not in ADM_AAR:
                problems.append(f"{name}:{nr}: unknown administration {adm}")
            elif not year.isdigit() or not ADM_AAR[adm][0] <= int(year) <= ADM_AAR[adm][1]:
                lo, hi = ADM_AAR[adm]
                problems.append(f"{name}:{nr}: {adm} in {year}, outside {lo}-{hi}")
            elif not allowed(text, adm, int(year)):
                problems.append(f"{name}:{nr}: not in the table for {adm} in {year}: {text}")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        description="Writes the sample library (lookup lists, data files, groups) "
        "into SAMPLE_DIR, or checks a folder's data files against the table of facts.")
    parser.add_argument("folder", metavar="SAMPLE_DIR", nargs="?",
                        default=os.path.join(here, "..", "sample"),
                        help="the folder to write (default: the repository's sample/)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; check every entry of every data file in "
                        "SAMPLE_DIR against the table of facts in sample_facts.py: the "
                        "administration's years, and the places, lines, classes, makers, "
                        "architects, ferries and events its text names (exit status 1 "
                        "and one line per problem when not)")
    args = parser.parse_args()
    out = args.folder
    if args.check:
        problems = check_folder(out)
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(out, exist_ok=True)
    check_lookup_lists()
    write_text(os.path.join(out, "baneforv"), baneforv_lines())
    write_text(os.path.join(out, "sogeord"), sogeord_lines())
    titles = {}
    entries = {}
    for pub in PUBLICATIONS:
        lines = publication_lines(pub)
        titles[pub["file"]] = pub["title"]
        entries[pub["file"]] = lines[1:]
        write_text(os.path.join(out, pub["file"]), lines)
    for name, (group, selected) in GROUPS.items():
        write_text(os.path.join(out, name), group_lines(group, titles, selected))
    check_examples(entries)
    problems = check_folder(out)
    assert not problems, problems
    return 0


if __name__ == "__main__":
    sys.exit(main())
