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

PRIVATBANER = ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB", "VLTJ", "HHJ", "AHJ", "SFJ", "MBJ"]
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


def stations_of(adm, aar, lines=None):
    """The stations on adm's lines in aar (on the given lines only, if any).
    A private line's station where a state line meets it in that year is
    the state's, and not among the private line's."""
    found = []
    open_lines = [line for line, _, _ in lines_of(adm, aar)]
    if lines is not None:
        open_lines = [line for line in open_lines if line in lines]
    for line in open_lines:
        for p in line.split("-"):
            if p not in found:
                found.append(p)
    for p, line in facts.STATIONS:
        if line in open_lines and p not in found:
            found.append(p)
    if adm in PRIVATBANER:
        state = {p for a in STATSBANER for p in stations_of(a, aar)}
        found = [p for p in found if p not in state]
    return found


def not_s_train(adm, aar):
    """adm's lines in aar but the S-train line, and the stations on them."""
    lines = [l for l, _, _ in lines_of(adm, aar) if l not in facts.ELECTRIFIED]
    return lines, stations_of(adm, aar, lines)


def steam_in(adm, aar):
    return aar <= facts.STEAM_UNTIL.get(adm, 1950)


def class_word(name):
    """What a class is called in a text: a litra at home, a type abroad."""
    return "litraen" if name.startswith("litra") else "typen"


def classes_of(adm, aar, kind, first_year=False):
    return [(name, maker) for a, name, k, first, (lo, hi), maker in facts.CLASSES
            if a == adm and k == kind and
            (first == aar if first_year else lo <= aar <= hi)]


def delivered(adm, aar, kind):
    """The classes of which more came in aar, after the class's first year."""
    return [name for a, name, k, first, _, _ in facts.CLASSES
            if a == adm and k == kind and aar != first and
            any(lo <= aar <= hi for lo, hi in facts.DELIVERIES.get((a, name), []))]


def firsts(adm, aar, kind):
    return [{"kl": c, "ord": class_word(c)} for c, _ in classes_of(adm, aar, kind, True)]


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


def home_ports(adm, aar):
    """The ports of adm's routes in aar that lie in its own country."""
    return sorted({h for r in routes_of(adm, aar)
                   for h in (r.split("-") if r in facts.DOMESTIC_ROUTES else r.split("-")[:1])})


def route_start(route):
    """The first year any administration sailed route, or its reverse."""
    ends = route.split("-")
    return min(lo for r, _, lo, _ in facts.ROUTES if r.split("-") in (ends, ends[::-1]))


def one(key, values, aar):
    return [{key: named(v, aar)} for v in values]


PROVIDERS = {
    "p": lambda adm, aar: one("p", stations_of(adm, aar), aar),
    "s": lambda adm, aar: one("s", [l for l, _, _ in lines_of(adm, aar)], aar),
    # Goods sidings and level crossings: never on the S-train line, and no
    # level crossing at the capital's station.
    "pgods": lambda adm, aar: one("pgods", not_s_train(adm, aar)[1], aar),
    "px": lambda adm, aar: one("px", [p for p in not_s_train(adm, aar)[1] if p != "København"], aar),
    "sx": lambda adm, aar: one("sx", not_s_train(adm, aar)[0], aar),
    # A line that opened in aar, and one that closed in aar.
    "aabnet": lambda adm, aar: one("aabnet", [l for l, o, _ in lines_of(adm, aar) if o == aar], aar),
    "lukket": lambda adm, aar: one("lukket", [l for l, _, c in lines_of(adm, aar) if c == aar], aar),
    "jub": lambda adm, aar: [{"s": named(l, aar), "n": n} for l, o, _ in lines_of(adm, aar)
                             for n in anniversaries(o, aar)],
    "el": lambda adm, aar: one("el", [l for l, _, _ in lines_of(adm, aar)
                                      if facts.ELECTRIFIED.get(l) == aar], aar),
    "elstaar": lambda adm, aar: one("elstaar", [l for l, _, _ in lines_of(adm, aar)
                                                if facts.ELECTRIFIED.get(l, aar + 1) <= aar], aar),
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
    # A private line in the years of steam.
    "dampstr": lambda adm, aar: one("dampstr", [l for l, _, _ in lines_of(adm, aar)]
                                    if adm in PRIVATBANER and steam_in(adm, aar) else [], aar),
    "dampny": lambda adm, aar: firsts(adm, aar, "damp"),
    "diesel": lambda adm, aar: one("diesel", [c for c, _ in classes_of(adm, aar, "diesel")], aar),
    "dieselny": lambda adm, aar: [{"kl": c, "ord": class_word(c), "fra": m}
                                  for c, m in classes_of(adm, aar, "diesel", True)
                                  if m is not None and facts.MAKERS[m][0] <= aar <= facts.MAKERS[m][1]],
    "mv": lambda adm, aar: one("mv", [c for c, _ in classes_of(adm, aar, "motorvogn")], aar),
    "mvny": lambda adm, aar: firsts(adm, aar, "motorvogn"),
    "mvlev": lambda adm, aar: one("mvlev", delivered(adm, aar, "motorvogn"), aar),
    # A private line's railcar at one of its stations: the small lines ran
    # their railcars everywhere on their own track.
    "mvp": lambda adm, aar: [{"kl": c, "p": p} for c, _ in classes_of(adm, aar, "motorvogn")
                             if adm in PRIVATBANER for p in stations_of(adm, aar)],
    "lyn": lambda adm, aar: one("lyn", [c for c, _ in classes_of(adm, aar, "lyntog")], aar),
    "lynny": lambda adm, aar: firsts(adm, aar, "lyntog"),
    "bus": lambda adm, aar: one("bus", [c for c, _ in classes_of(adm, aar, "skinnebus")], aar),
    "busny": lambda adm, aar: firsts(adm, aar, "skinnebus"),
    # A station building taken into use in aar, and one standing in aar.
    "bygget": lambda adm, aar: [{"p": p, "ark": ark} for p, a, y, ark in facts.STATION_BUILDINGS
                                if a == adm and y == aar and
                                facts.ARCHITECTS[ark][0] <= y <= facts.ARCHITECTS[ark][1]],
    "bygning": lambda adm, aar: [{"p": p, "ark": ark} for p, a, y, ark in facts.STATION_BUILDINGS
                                 if a == adm and y <= aar],
    "rute": lambda adm, aar: one("rute", routes_of(adm, aar), aar),
    "rutejub": lambda adm, aar: [{"r": r, "n": n} for r in routes_of(adm, aar)
                                 for n in anniversaries(route_start(r), aar)],
    "rutesidst": lambda adm, aar: one("rutesidst", [r for r, a, y in facts.ROUTE_ENDS
                                                    if a == adm and y == aar], aar),
    "havn": lambda adm, aar: one("havn", home_ports(adm, aar), aar),
    "faergeny": lambda adm, aar: [{"f": f, "rute": r} for f, r in ferries_of(adm, aar, 0)],
    # A ferry in its first ten years.
    "faerge": lambda adm, aar: one("faerge", [f for f, _ in ferries_of(adm, aar, 10)], aar),
    "bro": lambda adm, aar: one("bro", [v for v, a, y in facts.BRIDGES if a == adm and y == aar], aar),
    "brostaar": lambda adm, aar: one("brostaar", [v for v, a, y in facts.BRIDGES if y <= aar and
                                                  (a == adm or adm == "DSB")], aar),
    "brofaerge": lambda adm, aar: one("brofaerge", [v for v, a, y in facts.BRIDGES
                                                    if a == adm and y == aar and
                                                    v in facts.FERRY_BRIDGES], aar),
    "brojub": lambda adm, aar: [{"b": v, "n": n} for v, a, y in facts.BRIDGES
                                if a == adm or adm == "DSB" for n in anniversaries(y, aar)],
    "tunnel": lambda adm, aar: one("tunnel", [t for t, a, y in facts.TUNNELS if a == adm and y == aar], aar),
    "tunnelstaar": lambda adm, aar: one("tunnelstaar", [t for t, a, y in facts.TUNNELS
                                                        if a == adm and y <= aar], aar),
    "aar": lambda adm, aar: [{"aar": str(aar)}],
}

# The topics of the index, each with the texts of its entries. Every text
# holds a keyword of SOGEORD in lower case (most the topic's own), and no text
# belongs to two topics.
EMNER = {
    "drejeskive": ["{drej}: drejeskive ved remisen",
                   "{drej}: remise og drejeskive, plan og fotografier",
                   "{drej}: opmåling af drejeskive og remise",
                   "{drej}: drejeskiven, tegning med mål",
                   "{drej}: lokomotiv på drejeskiven, fotografi"],
    "remise": ["{skur}: remise, plan og fotografier",
               "{skur}: lokomotiver foran remisen",
               "{skur}: remisen og dens spor",
               "{drej}: remisen, tegninger",
               "{drej}: remisen set fra sporene, fotografi"],
    "vandtårn": ["{drej}: vandtårn ved remisen",
                 "{drej}: vandtårnet, tegning",
                 "{skur}: vandtårnet ved remisen"],
    "kulkran": ["{drej}: kulkran ved remisen",
                "{drej}: kulkranen og kulgården"],
    "værksted": ["{drej}: værksted ved remisen",
                 "{drej}: værkstedet, plan og fotografier",
                 "{skur}: det lille værksted ved remisen"],
    "damplokomotiv": ["{dampny.kl}, damplokomotiv: første tog af {dampny.ord} leveret",
                      "{damp}: damplokomotiv i tjeneste",
                      "{damp}: damplokomotiv, tegninger og mål",
                      "{damp}: damplokomotiv, fotografier",
                      "{damp}: damplokomotivets kedel og cylindre",
                      "{skur}: damplokomotiv i remisen",
                      "{skur}: damplokomotiv foran vandtårnet",
                      "{dampstr}: damplokomotiver på strækningen",
                      "{dampstr}: damptog på strækningen, fotografier af damplokomotiverne",
                      "{damp}: damplokomotiv, fotografi {aar}"],
    "diesellokomotiv": ["{dieselny.kl}: diesellokomotiv fra {dieselny.fra}, første tog af "
                        "{dieselny.ord}",
                        "{diesel}: diesellokomotiv i tjeneste",
                        "{diesel}: diesellokomotiv, tegninger og mål",
                        "{diesel}: diesellokomotiv, fotografier",
                        "{diesel}: diesellokomotivets motor og førerrum"],
    "motorvogn": ["{mvny.kl}, motorvogn: første tog af {mvny.ord} leveret",
                  "{mvlev}, motorvogn: flere vogne af litraen leveret",
                  "{mv}: motorvogn i tjeneste",
                  "{mv}: motorvogn, tegninger og mål",
                  "{mv}: motorvogn, fotografier",
                  "{mv}: motorvognens indretning",
                  "{mv}: motorvognens motor og transmission",
                  "{mv}: motorvognens bogier og undervogn",
                  "{mv}: motorvogn, farver og påskrifter",
                  "{mv}: førerrummet i motorvognen",
                  "{mv}: motorvogn, fotografi {aar}",
                  "{mvp.kl}: motorvogn i {mvp.p}, fotografi"],
    "lyntog": ["{lynny.kl}, lyntog: første tog af {lynny.ord} leveret",
               "{lyn}: lyntog i drift",
               "{lyn}: lyntog, tegninger og mål",
               "{lyn}: lyntogets indretning",
               "{lyn}: lyntog, fotografier",
               "{lyn}: lyntogets motorer og transmission",
               "{lyn}: lyntog, farver og påskrifter",
               "{lyn}: førerrummet i lyntoget",
               "{lyn}: lyntog, fotografi {aar}"],
    "skinnebus": ["{busny.kl}, skinnebus: første tog af {busny.ord} leveret",
                  "{bus}: skinnebus i tjeneste",
                  "{bus}: skinnebus, tegninger og mål",
                  "{bus}: skinnebus, fotografier",
                  "{bus}: skinnebussens motor og indretning",
                  "{bus}: skinnebus med bivogn, fotografi",
                  "{bus}: skinnebus, fotografi {aar}"],
    "motorvognsværksted": ["{mv}: motorvogn på værkstedet",
                           "{lyn}: lyntog på værkstedet, eftersyn",
                           "{bus}: skinnebus på værkstedet"],
    "stationsbygning": ["{bygget.p}: stationsbygning af {bygget.ark} taget i brug",
                        "{bygning.p}: stationsbygningen af {bygning.ark}, tegninger",
                        "{bygning.p}: stationsbygningen af {bygning.ark}, fotografier",
                        "{p}: stationsbygning, fotografier",
                        "{p}: stationsbygningen, plan og facade",
                        "{p}: stationsbygningen set fra vejsiden"],
    "banegård": ["{p}: banegård og sporplan",
                 "{p}: banegården, fotografier",
                 "{p}: banegårdens spor og bygninger"],
    "perron": ["{p}: perron og ventesal",
               "{p}: perronen, fotografi",
               "{p}: perronen med tog, fotografi",
               "{p}: perrontag og ventesal"],
    "holdeplads": ["{privat}: holdepladserne på strækningen",
                   "{privat}: holdepladser, oversigt med kilometertal",
                   "{privat}: holdepladsernes læskure",
                   "{privat}: holdepladser og trinbrætter"],
    "sidespor": ["{pgods}: sidespor og læssespor",
                 "{pgods}: sidespor, sporplan",
                 "{pgods}: godsvogne på sidesporet"],
    "godsvogn": ["{pgods}: godsvogne på læssesporet",
                 "Oversigt over godsvognene",
                 "Tegninger og mål af godsvognene",
                 "Litra og numre på godsvognene"],
    "personvogn": ["Tegninger og mål af personvognene",
                   "{s}: personvogne i toget",
                   "Litra og numre på personvognene",
                   "Indretning af personvognenes kupeer"],
    "postvogn": ["{s}: postvogn i toget",
                 "Oversigt over postvognene",
                 "Tegninger og mål af postvognene"],
    "køreplan": ["Sommerens køreplan {aar}",
                 "Vinterens køreplan {aar}",
                 "{s}: køreplan og togtider",
                 "{s}: køreplanen {aar}"],
    "billet": ["{p}: billetkontoret",
               "Priser og takster for billetter {aar}",
               "Oversigt over billettyper",
               "{p}: billetsalg og ventesal"],
    "rangering": ["{pgods}: rangering på stationen",
                  "{pgods}: rangering med godsvogne"],
    "overkørsel": ["{sx}: overkørselsbomme på strækningen",
                   "{px}: overkørsel ved stationen",
                   "{sx}: hver overkørsel på strækningen, oversigt",
                   "{px}: overkørsel med bomme, fotografi"],
    "signal": ["{p}: indkørselssignal, fotografi",
               "{p}: signaler og sikringsanlæg",
               "{p}: udkørselssignal, fotografi",
               "{s}: signaler på strækningen",
               "{p}: signalpost og stillebord"],
    "sporskifte": ["{p}: sporplan med sporskifter",
                   "{p}: sporskifterne, opmåling",
                   "{p}: sporskifter og sikringsanlæg",
                   "Typer og mål af sporskifter"],
    "ulykke": ["{s}: ulykker på strækningen, oversigt",
               "{s}: ulykker og uheld på strækningen"],
    "nedlæggelse": ["{lukket}: nedlæggelse, sidste tog kørt",
                    "{lukket}: nedlæggelse af banen",
                    "{lukket}: banens sidste dag før nedlæggelsen, fotografier"],
    "åbning": ["{aabnet}: åbning af banen",
               "{aabnet}: åbning, festtog med indbudte",
               "{aabnet}: banen åbnet for drift, åbningen beskrevet",
               "{jub.s}: {jub.n} år siden banens åbning",
               "{jub.s}: jubilæum, {jub.n} år efter åbningen"],
    "elektrificering": ["{el}: elektrificering, S-tog i drift",
                        "{el}: elektrificering, de første S-tog",
                        "{eljub.s}: {eljub.n} år siden elektrificeringen",
                        "{elstaar}: elektrificeringen, køreledning og master"],
    "bro": ["{bro}: åbnet for togtrafik",
            "{bro}: første tog over broen",
            "{brostaar}: konstruktion, tegninger og fotografier",
            "{brostaar}: tog på broen, fotografi",
            "{brojub.b}: {brojub.n} år siden broen blev åbnet"],
    "tunnel": ["{tunnel}: tunnel taget i brug",
               "{tunnelstaar}: tunnel, tegninger og fotografier",
               "{tunnelstaar}: tunnelen, opmåling"],
    "færge": ["{faergeny.rute}: togfærgen {faergeny.f} indsat",
              "Togfærgen {faerge}, tegninger og fotografier",
              "Togfærgen {faerge}, indretning og maskineri",
              "{havn}: færgeleje, plan og fotografier",
              "{havn}: færgelejet og sporene",
              "{rute}: togfærgerne på overfarten",
              "{rutejub.r}: {rutejub.n} år med togfærger",
              "{rutesidst}: sidste overfart med togfærge"],
    "færgebro": ["{brofaerge}: åbnet for togtrafik, færgerne afløst",
                 "{brofaerge}: første tog over broen i stedet for færgen"],
    "færgekøreplan": ["{rute}: færgeoverfarten, køreplan og takster",
                      "{rute}: færgernes køreplan {aar}"],
    "færgegods": ["{havn}: godsvogne i færgelejet",
                  "{rute}: godsvogne over med færgen"],
    "færgerangering": ["{havn}: rangering af vogne til færgen",
                       "{havn}: rangering på færgelejets spor"],
    "færgebanegård": ["{havn}: banegården ved færgelejet",
                      "{havn}: færgebanegård, sporplan"],
    "modelbygning": ["{diesel}: modelbygning efter tegning af diesellokomotivet",
                     "{mv}: modelbygning efter tegning af motorvognen",
                     "{damp}: modelbygning efter tegning af damplokomotivet"],
}

# Entries about no administration in particular, with an empty second field:
# the text, where it stands ("bind": a volume's first entry; "foran": a book's
# first; "bag": a book's back matter, once each and in this order at its end;
# "inde": anywhere in between) and the first year it can be dated to. A text
# with {aar} is dated by its volume; the others carry no year.
ALMENT = {
    "klubblad": [("Redaktionelt {aar}", "bind", None),
                 ("Læserbreve {aar}", "inde", None),
                 ("Generalforsamling i klubben {aar}", "inde", None),
                 ("Fotokonkurrence {aar}", "inde", None),
                 ("Klubbens sommerudflugt {aar}", "inde", None),
                 ("Nye bøger om jernbaner {aar}", "inde", None),
                 ("Museumsbanen, årsberetning {aar}", "inde", 1962)],
    "aarbog": [("Forord {aar}", "bind", None),
               ("Årets gang ved statsbanerne {aar}", "inde", None),
               ("Trafikken i tal {aar}", "inde", None),
               ("Personale og uddannelse {aar}", "inde", None)],
    "bog": [("Forord", "foran", None),
            ("Litteraturliste", "bag", None),
            ("Kilder og billedfortegnelse", "bag", None),
            ("Stikordsregister", "bag", None)],
    "privatbanebog": [("Kort over banenettet", "inde", None),
                      ("Tabel over strækningernes længde", "inde", None),
                      ("Normalspor og smalspor, oversigt", "inde", None)],
    "damplokbog": [("Oversigt over kulkraner og vandtårne", "inde", None),
                   ("Tabel over lokomotivernes litra og numre", "inde", None)],
    "færgebog": [("Kort over overfarterne", "inde", None)],
    "stationsbog": [("Kort over banenettet", "inde", None)],
    "signalbog": [("Oversigt over signalerne i signalreglementet", "inde", None)],
    "motorvognsbog": [("Tabel over motorvognenes litra og numre", "inde", None)],
    "nabobog": [("Kort over banenettet", "inde", None),
                ("Normalspor og smalspor, oversigt", "inde", None)],
}

# The kinds of publication: the topics each would carry, and whether it comes
# in yearly volumes. A book's kind takes the general entries of every book too.
ALLE_TEKNISKE = [k for k in EMNER if k != "modelbygning"]
KINDS = {
    "klubblad": {"emner": list(EMNER), "serie": True},
    "aarbog": {"emner": ["køreplan", "lyntog", "færge", "færgekøreplan", "elektrificering",
                         "personvogn", "godsvogn", "postvogn", "diesellokomotiv", "motorvogn",
                         "stationsbygning", "billet", "værksted", "signal", "bro", "ulykke"],
               "serie": True},
    "privatbanebog": {"emner": ["åbning", "nedlæggelse", "stationsbygning", "holdeplads",
                                "motorvogn", "skinnebus", "damplokomotiv", "remise", "sidespor",
                                "køreplan", "overkørsel", "bro", "ulykke", "perron", "godsvogn"],
                      "serie": False},
    "damplokbog": {"emner": ["damplokomotiv", "remise", "drejeskive", "vandtårn", "kulkran",
                             "værksted"], "serie": False},
    "færgebog": {"emner": ["færge", "færgekøreplan", "færgegods", "færgerangering",
                           "færgebanegård", "færgebro"], "serie": False},
    "stationsbog": {"emner": ["stationsbygning", "banegård", "perron", "holdeplads", "vandtårn",
                              "tunnel", "billet"], "serie": False},
    "signalbog": {"emner": ["signal", "sporskifte", "overkørsel", "rangering", "ulykke"],
                  "serie": False},
    "motorvognsbog": {"emner": ["motorvogn", "skinnebus", "lyntog", "motorvognsværksted"],
                      "serie": False},
    "nabobog": {"emner": ALLE_TEKNISKE, "serie": False},
}


def general_of(kind):
    """The general entries a publication of kind may hold."""
    if kind is None:
        return [g for gs in ALMENT.values() for g in gs]
    return ALMENT[kind] + ([] if KINDS[kind]["serie"] else ALMENT["bog"])


def running(admins, years):
    """Those of admins that ran trains in some of the years."""
    return [a for a in admins if ADM_AAR[a][0] <= years[1] and years[0] <= ADM_AAR[a][1]]


PUBLICATIONS = [
    {"file": "JBK7079.DTA", "kind": "klubblad", "years": (1970, 1979), "count": 420,
     "title": "Jernbanen. Medlemsblad for Dansk Jernbane-Klub 1970-1979",
     "adm": [("DSB", 10)] + [(a, 2) for a in running(PRIVATBANER, (1970, 1979))] +
            [(a, 1) for a in NABOBANER],
     "emner": [(k, {"drejeskive": 1, "remise": 2, "modelbygning": 2}.get(k, 4)) for k in EMNER]},
    {"file": "JBK8089.DTA", "kind": "klubblad", "years": (1980, 1989), "count": 400,
     "title": "Jernbanen. Medlemsblad for Dansk Jernbane-Klub 1980-1989",
     "adm": [("DSB", 12)] + [(a, 2) for a in running(PRIVATBANER, (1980, 1989))] +
            [(a, 1) for a in NABOBANER],
     "emner": [(k, {"remise": 2, "modelbygning": 2}.get(k, 4)) for k in EMNER]},
    {"file": "DSBAARB.DTA", "kind": "aarbog", "years": (1950, 1969), "count": 300,
     "title": "DSB Årbog 1950-1969",
     "adm": [("DSB", 1)],
     "emner": [("køreplan", 4), ("lyntog", 3), ("færge", 4), ("færgekøreplan", 2),
               ("elektrificering", 2), ("personvogn", 3), ("godsvogn", 3), ("postvogn", 2),
               ("diesellokomotiv", 4), ("motorvogn", 3), ("stationsbygning", 2), ("billet", 2),
               ("værksted", 2), ("signal", 2), ("bro", 2), ("ulykke", 1)]},
    {"file": "PRIVSJ.DTA", "kind": "privatbanebog", "years": (1869, 1975), "count": 280,
     "title": "Danske privatbaner, bind 1: Sjælland og Lolland-Falster",
     "adm": [(a, 2) for a in ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB"]] + [("MBJ", 1)],
     "emner": [("åbning", 4), ("nedlæggelse", 3), ("stationsbygning", 4),
               ("holdeplads", 3), ("motorvogn", 3), ("skinnebus", 3),
               ("damplokomotiv", 3), ("remise", 2), ("sidespor", 3), ("perron", 2),
               ("køreplan", 2), ("overkørsel", 2), ("godsvogn", 1)]},
    {"file": "PRIVJF.DTA", "kind": "privatbanebog", "years": (1876, 1972), "count": 260,
     "title": "Danske privatbaner, bind 2: Fyn og Jylland",
     "adm": [(a, 1) for a in ["VLTJ", "HHJ", "AHJ", "SFJ"]],
     "emner": [("åbning", 4), ("nedlæggelse", 3), ("stationsbygning", 4),
               ("holdeplads", 3), ("motorvogn", 3), ("skinnebus", 2),
               ("damplokomotiv", 3), ("remise", 2), ("sidespor", 3), ("perron", 2),
               ("køreplan", 2), ("overkørsel", 2), ("bro", 1), ("ulykke", 1)]},
    {"file": "DAMPLOK.DTA", "kind": "damplokbog", "years": (1847, 1970), "count": 300,
     "title": "Damplokomotiver i Danmark 1847-1970",
     "adm": [("SJS", 2), ("JFS", 2), ("DSB", 6)] + [(a, 1) for a in PRIVATBANER if a != "MBJ"],
     "emner": [("damplokomotiv", 12), ("remise", 3), ("drejeskive", 1),
               ("vandtårn", 3), ("kulkran", 2), ("værksted", 3)]},
    {"file": "FAERGER.DTA", "kind": "færgebog", "years": (1872, 1997), "count": 220,
     "title": "Jernbanefærger over Bælt og Sund",
     "adm": [("JFS", 1), ("DSB", 8), ("SJ", 2), ("DB", 2), ("DR", 2)],
     "emner": [("færge", 12), ("færgekøreplan", 3), ("færgegods", 2), ("færgerangering", 1),
               ("færgebanegård", 2), ("færgebro", 2)]},
    {"file": "STATION.DTA", "kind": "stationsbog", "years": (1847, 1940), "count": 240,
     "title": "Stationsbygninger og banegårde 1847-1940",
     "adm": [("SJS", 2), ("JFS", 2), ("DSB", 5)] + [(a, 1) for a in PRIVATBANER],
     "emner": [("stationsbygning", 8), ("banegård", 4), ("perron", 3), ("billet", 1),
               ("holdeplads", 2), ("vandtårn", 1), ("tunnel", 1)]},
    {"file": "SIGNAL.DTA", "kind": "signalbog", "years": (1870, 1990), "count": 220,
     "title": "Signaler, sporskifter og sikringsanlæg",
     "adm": [("SJS", 1), ("JFS", 1), ("DSB", 6)] + [(a, 1) for a in PRIVATBANER[:5]],
     "emner": [("signal", 8), ("sporskifte", 5), ("overkørsel", 3),
               ("ulykke", 2), ("rangering", 2)]},
    {"file": "MOTORVGN.DTA", "kind": "motorvognsbog", "years": (1925, 1990), "count": 200,
     "title": "Motorvogne, skinnebusser og lyntog 1925-1990",
     "adm": [("DSB", 8)] + [(a, 1) for a in ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB"]] + [("DB", 2)],
     "emner": [("motorvogn", 6), ("skinnebus", 4), ("lyntog", 4), ("motorvognsværksted", 2)]},
    {"file": "NABOBANE.DTA", "kind": "nabobog", "years": (1856, 1990), "count": 200,
     "title": "Jernbaner i nabolandene. Sverige, Norge og Tyskland",
     "adm": [(a, 1) for a in NABOBANER],
     "emner": [(k, 4) for k in ALLE_TEKNISKE]},
]

# The kind of a data file, known by its title; a title not among them has no
# kind, and any topic may stand in it.
KIND_OF_TITLE = {pub["title"]: pub["kind"] for pub in PUBLICATIONS}

# Group files: name line, and the data files that are selected ("*").
GROUPS = {
    "1.PRF": ("Alle skrifter", None),
    "2.PRF": ("Privatbaner", {"PRIVSJ.DTA", "PRIVJF.DTA", "DAMPLOK.DTA"}),
}

# The rule of repetition: an administration and a text stand together at most
# this many times in one publication, and at least this share of its entries
# are distinct pairs.
MOST_REPEATS = 3
LEAST_DISTINCT = 0.9

# Events told once: of an administration's entries under one of these topics,
# in one year, one text at most speaks of one line or bridge (the text before
# its colon).
ONCE = {"åbning", "nedlæggelse", "elektrificering", "bro", "færgebro"}


def subject(adm, emne, text, year):
    """What an entry under a topic of ONCE tells of, or None."""
    return (adm, emne, text.split(":")[0], year) if emne in ONCE else None


# Entries that a publication holds whatever the draw gives: events the index
# must not miss (administration, text, year).
MUST = {
    "FAERGER.DTA": [("DSB", "Lillebæltsbroen: åbnet for togtrafik, færgerne afløst", 1935),
                    ("DSB", "Storstrømsbroen: åbnet for togtrafik, færgerne afløst", 1937),
                    ("JFS", "Fredericia-Strib: togfærgen Lillebelt indsat", 1872),
                    ("DSB", "Gedser-Großenbrode: togfærgen Kong Frederik IX indsat", 1954)],
    "PRIVSJ.DTA": [("MBJ", "Maribo-Bandholm: åbning af banen", 1869)],
    "DSBAARB.DTA": [("DSB", "Litra MY: diesellokomotiv fra NOHAB, første tog af litraen", 1954),
                    ("DSB", "Gedser-Großenbrode: togfærgen Kong Frederik IX indsat", 1954),
                    ("DSB", "Litra MA, lyntog: første tog af litraen leveret", 1963)],
    "MOTORVGN.DTA": [("DSB", "Litra MP, motorvogn: første tog af litraen leveret", 1933),
                     ("DSB", "Litra MO, motorvogn: første tog af litraen leveret", 1935),
                     ("DSB", "Litra MS, lyntog: første tog af litraen leveret", 1935)],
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


TEMPLATES = [(emne, t, pattern_of(t[0].upper() + t[1:])) for emne, ts in EMNER.items() for t in ts]
GENERAL_PATTERNS = {t: pattern_of(t) for gs in ALMENT.values() for t, _, _ in gs}


def topics_of(text, adm, aar):
    """The topics under which the table allows text as an entry of adm in
    aar: those of the templates it fills with values every provider gives
    for adm in aar."""
    found_in = set()
    for emne, template, pattern in TEMPLATES:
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
            found_in.add(emne)
    return found_in


def capitals(values):
    return {k: v[:1].upper() + v[1:] for k, v in values.items()}


def general_entry(text, year, kind):
    """The general entry (text, place, first year) that text and year are in
    a publication of kind, or None."""
    for template, place, first in general_of(kind):
        m = GENERAL_PATTERNS[template].match(text)
        if not m:
            continue
        dated = "aar__aar" in m.groupdict()
        if dated and m.group("aar__aar") != year:
            continue
        if not dated and year != "":
            continue
        if dated and first is not None and int(year) < first:
            continue
        return template, place, first
    return None


def years_of(pub, adm, template):
    """The years, within the publication's and the administration's, for which
    the table allows every slot of template."""
    lo = max(pub["years"][0], ADM_AAR[adm][0])
    hi = min(pub["years"][1], ADM_AAR[adm][1])
    return [y for y in range(lo, hi + 1) if all(choices(n, adm, y) for n in providers_of(template))]


class Drawer:
    """Draws a publication's entries about administrations: an administration
    by its weight, a topic by its weight among those that have entries for
    it, a template, a year and the slots' values; a pair of administration
    and text already drawn is drawn again, so that every pair is new; an
    administration whose texts are all drawn gives way to the others."""

    def __init__(self, pub, rng):
        self.pub, self.rng = pub, rng
        self.used = set()
        self.misses = {}
        self.told = set()
        emner = {e for e, _ in pub["emner"]}
        for adm, text, year in MUST.get(pub["file"], []):
            self.used.add((adm, text))
            for emne in topics_of(text, adm, year) & emner:
                self.told.add(subject(adm, emne, text, year))
        # Per administration, per topic: the templates and their years.
        self.options = {}
        for adm, _ in pub["adm"]:
            for emne, _ in pub["emner"]:
                for template in EMNER[emne]:
                    years = years_of(pub, adm, template)
                    if years:
                        self.options.setdefault(adm, {}).setdefault(emne, []).append((template, years))

    def draw(self, aar=None):
        """One new (administration, text, year); a volume passes its year."""
        for _ in range(5000):
            adms = [(a, w) for a, w in self.pub["adm"] if a in self.options and
                    self.misses.get(a, 0) < 400 and
                    (aar is None or any(aar in ys for ts in self.options[a].values() for _, ys in ts))]
            adm = self.rng.weighted(adms)
            emner = [(e, w) for e, w in self.pub["emner"] if e in self.options[adm] and
                     (aar is None or any(aar in ys for _, ys in self.options[adm][e]))]
            emne = self.rng.weighted(emner)
            templates = [(t, ys) for t, ys in self.options[adm][emne] if aar is None or aar in ys]
            template, years = self.rng.pick(templates)
            year = aar if aar is not None else self.rng.pick(years)
            text = fill(template, adm, self.rng, year)
            # The hit line (page, administration, text and year joined by
            # blanks) fits one screen row.
            told = subject(adm, emne, text, year)
            if len(text) + len(adm) + 12 > 80 or (adm, text) in self.used or \
                    (told is not None and told in self.told):
                # An administration that gives nothing new any more is
                # passed over from then on.
                self.misses[adm] = self.misses.get(adm, 0) + 1
                continue
            self.misses[adm] = 0
            self.used.add((adm, text))
            self.told.add(told)
            return adm, text, year
        raise AssertionError(f"{self.pub['file']}: no new entry for {aar}")


def volume_lines(pub, rng):
    """A publication in yearly volumes: each volume's entries follow its
    general ones, its pages start at 1."""
    lo, hi = pub["years"]
    count = pub["count"]
    drawer = Drawer(pub, rng)
    generals = ALMENT[pub["kind"]]
    lines = []
    for aar in range(lo, hi + 1):
        n = (count * (aar - lo + 1)) // (hi - lo + 1) - (count * (aar - lo)) // (hi - lo + 1)
        must = [e for e in MUST.get(pub["file"], []) if e[2] == aar]
        entries = must + [drawer.draw(aar) for _ in range(n - len(must))]
        # The volume's own matter: its first entry, and the rest where they
        # fall; letters to the editor come twice a year.
        inside = []
        for template, place, first in generals:
            if first is not None and aar < first:
                continue
            text = template.format(aar=aar)
            if place == "bind":
                entries.insert(0, ("", text, aar))
            else:
                inside += [text] * (2 if template.startswith("Læserbreve") else 1)
        for text in inside:
            entries.insert(1 + rng.below(len(entries)), ("", text, aar))
        side = 1
        for i, (adm, text, year) in enumerate(entries):
            side += 0 if i == 0 else 1 + rng.below(3)
            lines.append(f"{side}\\{adm}\\{text}\\{year}")
    return lines


def book_lines(pub, rng):
    """A book tells its history in order: the entries follow the years,
    between its foreword and its back matter; its few undated general entries
    stand where they fall."""
    drawer = Drawer(pub, rng)
    must = MUST.get(pub["file"], [])
    drawn = [drawer.draw() for _ in range(pub["count"] - len(must))]
    entries = sorted(drawn + must, key=lambda e: e[2])
    generals = general_of(pub["kind"])
    for template, place, _ in generals:
        if place == "inde":
            entries.insert(rng.below(len(entries) + 1), ("", template, ""))
    front = [("", t, "") for t, place, _ in generals if place == "foran"]
    back = [("", t, "") for t, place, _ in generals if place == "bag"]
    lines = []
    side = 5
    for adm, text, year in front + entries + back:
        lines.append(f"{side}\\{adm}\\{text}\\{year}")
        side += 1 + rng.below(3)
    return lines


def publication_lines(pub):
    rng = Rng(seed_of(pub["file"]))
    body = volume_lines(pub, rng) if KINDS[pub["kind"]]["serie"] else book_lines(pub, rng)
    return [pub["title"]] + body


def check_tables():
    """The topics, kinds and publications agree with each other."""
    for emne, templates in EMNER.items():
        # Varied wording: no topic has one text alone.
        assert len(templates) >= 2, emne
        for t in templates:
            # A bridge's name holds the keyword bro.
            assert any(w in t for w in SOGEORD) or \
                set(providers_of(t)) <= {"bro", "brostaar", "brojub", "brofaerge"}, t
    texts = [t for ts in EMNER.values() for t in ts]
    assert len(texts) == len(set(texts))
    for kind in KINDS.values():
        assert all(e in EMNER for e in kind["emner"])
    for pub in PUBLICATIONS:
        assert all(e in KINDS[pub["kind"]]["emner"] for e, _ in pub["emner"]), pub["file"]
        for adm, text, year in MUST.get(pub["file"], []):
            assert len(text) + len(adm) + 12 <= 80, text
            assert topics_of(text, adm, year) & {e for e, _ in pub["emner"]}, (pub["file"], text)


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
    administration and year, with the events the table dates to that year,
    under a topic that the publication's kind carries (the kind is known by
    the title). A publication repeats no pair of administration and text more
    than MOST_REPEATS times and holds at least LEAST_DISTINCT distinct pairs;
    a book's back matter stands once, at its end. Gives the problems found,
    one line each."""
    problems = []
    names = sorted(n for n in os.listdir(folder) if n.upper().endswith(".DTA"))
    if not names:
        problems.append(f"{folder}: no data files")
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            lines = f.read().decode("cp865").split("\r\n")
        kind = KIND_OF_TITLE.get(lines[0])
        pairs = {}
        back = []  # the line numbers of back matter
        last_entry = 0
        for nr, line in enumerate(lines[1:], start=2):
            if line == "":
                continue
            fields = line.split("\\")
            if len(fields) != 4:
                problems.append(f"{name}:{nr}: not four fields")
                continue
            adm, text, year = fields[1], fields[2], fields[3]
            pairs.setdefault((adm, text), []).append(nr)
            if adm == "":
                found = general_entry(text, year, kind)
                if found is None:
                    problems.append(f"{name}:{nr}: general entry not in the table for "
                                    f"{kind or 'any publication'} in {year or 'no year'}: "
                                    f"{text}")
                elif found[1] == "bag":
                    back.append(nr)
                    continue
                last_entry = nr
                continue
            last_entry = nr
            if adm not in ADM_AAR:
                problems.append(f"{name}:{nr}: unknown administration {adm}")
            elif not year.isdigit() or not ADM_AAR[adm][0] <= int(year) <= ADM_AAR[adm][1]:
                lo, hi = ADM_AAR[adm]
                problems.append(f"{name}:{nr}: {adm} in {year}, outside {lo}-{hi}")
            else:
                topics = topics_of(text, adm, int(year))
                if not topics:
                    problems.append(f"{name}:{nr}: not in the table for {adm} in {year}: {text}")
                elif kind is not None and not topics & set(KINDS[kind]["emner"]):
                    problems.append(f"{name}:{nr}: {', '.join(sorted(topics))} is not a topic "
                                    f"of {kind}: {text}")
        for nr in back:
            if nr < last_entry:
                problems.append(f"{name}:{nr}: back matter before the end of the publication")
        count = sum(len(nrs) for nrs in pairs.values())
        for (adm, text), nrs in pairs.items():
            if len(nrs) > MOST_REPEATS:
                problems.append(f"{name}:{nrs[0]}: {adm or 'no administration'} and {text} "
                                f"stand {len(nrs)} times, at most {MOST_REPEATS}")
            elif len(nrs) > 1 and nrs[0] in back:
                problems.append(f"{name}:{nrs[1]}: back matter twice: {text}")
        if count and len(pairs) < LEAST_DISTINCT * count:
            problems.append(f"{name}: {len(pairs)} distinct entries of {count}, "
                            f"fewer than {LEAST_DISTINCT:.0%}")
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
                        "architects, ferries and events its text names, under a topic of "
                        "the publication's kind; and every publication: no pair of "
                        "administration and text more than three times, nine in ten "
                        "entries distinct, a book's back matter once at its end (exit "
                        "status 1 and one line per problem when not)")
    args = parser.parse_args()
    out = args.folder
    if args.check:
        problems = check_folder(out)
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(out, exist_ok=True)
    check_lookup_lists()
    check_tables()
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
