#!/usr/bin/env python3
"""Writes the sample library in sample/: the two lookup lists (baneforv,
sogeord), the publications (*.DTA) and two groups (*.PRF).

Every file is code page 865 with CR LF line ends, as the program reads them.
The output is deterministic: the same script always writes the same bytes, so
the generated files are committed next to this script and a rerun shows no
difference.

    python3 tools/make_sample.py [SAMPLE_DIR]
    python3 tools/make_sample.py --check-years [SAMPLE_DIR]
"""

import argparse
import os
import sys

# Railway administrations: the abbreviation a user types as the criterion, and
# the full name. The search tests the criterion as a case-sensitive substring
# of an entry's administration field, so no abbreviation here is part of
# another one, but for the one pair in OVERLAP that the list itself points out.
BANEFORV = [
    ("SJS", "Det Sjællandske Jernbaneselskab"),
    ("JFS", "De jysk-fynske Statsbaner"),
    ("DSB", "De Danske Statsbaner"),
    ("HFHJ", "Hillerød-Frederiksværk-Hundested Jernbane"),
    ("GB", "Gribskovbanen"),
    ("OHJ", "Odsherreds Jernbane"),
    ("HTJ", "Høng-Tølløse Jernbane"),
    ("LJ", "Lollandsbanen"),
    ("ØSB", "Østbanen (Det Østsjællandske Jernbaneselskab)"),
    ("VLTJ", "Vemb-Lemvig-Thyborøn Jernbane"),
    ("HHJ", "Hads-Ning Herreders Jernbane (Odderbanen)"),
    ("ÅHJ", "Aalborg-Hadsund Jernbane"),
    ("SFJ", "Sydfyenske Jernbaner"),
    ("SJ", "Statens Järnvägar (Sverige)"),
    ("NSB", "Norges Statsbaner"),
    ("DB", "Deutsche Bundesbahn (Vesttyskland)"),
    ("DR", "Deutsche Reichsbahn (Østtyskland)"),
]

# The years in which an administration ran trains, as far as the register
# reaches (to 1997); an entry's year lies within them. The Zealand company's
# lines went to the state in 1880, and the state's lines in Jutland and Funen
# and on Zealand became De Danske Statsbaner in 1885.
SIDSTE_AAR = 1997
ADM_AAR = {"SJS": (1847, 1880), "JFS": (1862, 1885), "DSB": (1885, SIDSTE_AAR),
           "HFHJ": (1897, SIDSTE_AAR), "GB": (1880, SIDSTE_AAR),
           "OHJ": (1899, SIDSTE_AAR), "HTJ": (1901, SIDSTE_AAR),
           "LJ": (1874, SIDSTE_AAR), "ØSB": (1879, SIDSTE_AAR),
           "VLTJ": (1879, SIDSTE_AAR), "HHJ": (1884, SIDSTE_AAR),
           "ÅHJ": (1900, 1969), "SFJ": (1876, 1949), "SJ": (1856, SIDSTE_AAR),
           "NSB": (1883, SIDSTE_AAR), "DB": (1949, 1993), "DR": (1949, 1993)}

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
        "Skriv forkortelsen i feltet Baneforvaltning, med store bogstaver",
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
        "SJS. Det Sjællandske Jernbaneselskabs baner overgik til staten i",
        "1880; statens baner i Jylland, på Fyn og på Sjælland blev samlet i",
        "De Danske Statsbaner i 1885.",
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
        assert a in ADM_AAR and a in STRAEKNINGER, a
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
# What the index entries are made of, per railway administration.

STRAEKNINGER = {
    # The first lines with the year they were opened in full: an entry names
    # only a line, and a place on one, that was open in its year.
    "SJS": [("København-Roskilde", 1847), ("Roskilde-Korsør", 1856),
            ("København-Helsingør", 1864), ("Roskilde-Masnedsund", 1870),
            ("Roskilde-Kalundborg", 1874)],
    "JFS": [("Aarhus-Randers", 1862), ("Nyborg-Middelfart", 1865),
            ("Langå-Struer", 1865), ("Fredericia-Aarhus", 1868),
            ("Randers-Aalborg", 1869), ("Lunderskov-Esbjerg", 1874)],
    "DSB": ["København-Korsør", "Fredericia-Aarhus", "Aarhus-Aalborg",
            "Roskilde-Kalundborg", "Struer-Thisted", "Lunderskov-Esbjerg",
            "Vejle-Holstebro", "Nykøbing F-Gedser", "Randers-Grenaa",
            "Skanderborg-Skjern", "Nyborg-Middelfart", "Langå-Struer"],
    "HFHJ": ["Hillerød-Frederiksværk", "Frederiksværk-Hundested"],
    "GB": ["Hillerød-Gilleleje", "Kagerup-Tisvildeleje"],
    "OHJ": ["Holbæk-Nykøbing Sj"],
    "HTJ": ["Høng-Tølløse"],
    "LJ": ["Nykøbing F-Nakskov"],
    "ØSB": ["Køge-Faxe", "Hårlev-Rødvig", "Faxe-Faxe Ladeplads"],
    "VLTJ": ["Vemb-Lemvig", "Lemvig-Thyborøn"],
    "HHJ": ["Aarhus-Odder", "Odder-Hou"],
    "ÅHJ": ["Aalborg-Hadsund"],
    "SFJ": ["Odense-Svendborg", "Ringe-Faaborg", "Svendborg-Nyborg"],
    "SJ": ["Malmö-Göteborg", "Helsingborg-Hässleholm", "Trelleborg-Malmö"],
    "NSB": ["Oslo-Bergen", "Oslo-Kristiansand", "Oslo-Halden"],
    "DB": ["Hamburg-Flensburg", "Puttgarden-Lübeck", "Kiel-Flensburg"],
    "DR": ["Berlin-Warnemünde", "Rostock-Sassnitz"],
}

EKSTRA_STEDER = {
    "SJS": [("Ringsted", 1856), ("Sorø", 1856), ("Slagelse", 1856),
            ("Hillerød", 1864), ("Køge", 1870), ("Næstved", 1870),
            ("Vordingborg", 1870), ("Holbæk", 1874)],
    "JFS": [("Viborg", 1863), ("Odense", 1865), ("Kolding", 1866),
            ("Vejle", 1868), ("Horsens", 1868), ("Skanderborg", 1868),
            ("Hobro", 1869)],
    "DSB": ["Roskilde", "Fredericia", "Nyborg", "Helsingør", "Frederikshavn",
            "Hobro", "Viborg", "Herning", "Slagelse", "Ringsted", "Næstved",
            "Vordingborg"],
    "GB": ["Helsinge", "Græsted"],
    "OHJ": ["Vig", "Asnæs", "Hørve"],
    "HTJ": ["Mørkøv"],
    "LJ": ["Sakskøbing", "Maribo"],
    "ØSB": ["Store Heddinge"],
    "VLTJ": ["Harboøre"],
    "HHJ": ["Malling", "Saksild"],
    "ÅHJ": ["Gistrup"],
    "SFJ": ["Ringe", "Kværndrup", "Korinth"],
    "NSB": ["Drammen", "Hamar"],
    "DB": ["Neumünster", "Schleswig"],
    "DR": ["Stralsund"],
}


def aabne(items, aar):
    """The names of items in use in aar: an item is a name, a name and its first
    year, or a name, its first and its last year."""
    found = []
    for i in items:
        if not isinstance(i, tuple):
            found.append(i)
        elif i[1] <= aar and (len(i) < 3 or aar <= i[2]):
            found.append(i[0])
    return found


def straekninger(adm, aar):
    return aabne(STRAEKNINGER[adm], aar)


def steder(adm, aar):
    found = []
    for s in straekninger(adm, aar):
        for p in s.split("-"):
            if p not in found:
                found.append(p)
    return found + [p for p in aabne(EKSTRA_STEDER.get(adm, []), aar) if p not in found]


PRIVATBANER = ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB", "VLTJ", "HHJ", "ÅHJ", "SFJ"]
NABOBANER = ["SJ", "NSB", "DB", "DR"]
# The state's lines and the Zealand company before De Danske Statsbaner.
FOERSTE_BANER = ["SJS", "JFS"]

# Slot values that only some administrations have; a template that needs a
# slot is only used for an administration that has it.
SLOTS = {
    "lok": {
        "DSB": ["litra E", "litra P", "litra R", "litra K", "litra S",
                "litra F", "litra Q", "litra D", "litra H", "litra C"],
        "SJ": ["litra F", "litra B", "litra E2"],
        "NSB": ["type 30", "type 49", "type 21"],
        "DB": ["BR 01", "BR 50", "BR 64"],
        "DR": ["BR 52", "BR 03"],
        **{adm: ["litra A", "litra B", "litra C"] for adm in PRIVATBANER},
    },
    "dlok": {
        "DSB": ["litra MY", "litra MX", "litra MZ", "litra ME", "litra MH"],
        "SJ": ["litra T21", "litra T43"],
        "NSB": ["type Di 3"],
        "DB": ["V 200", "V 160"],
        "DR": ["V 180"],
        **{adm: ["litra M", "litra DL"] for adm in PRIVATBANER},
    },
    "mv": {
        "DSB": ["litra MO", "litra MR", "litra MQ", "litra MP"],
        "SJ": ["litra Y1", "litra Y6"],
        "NSB": ["type 86"],
        **{adm: ["Triangel", "Frichs", "Lynette", "Y-tog"] for adm in PRIVATBANER},
    },
    "skinnebus": {
        "DB": ["VT 95", "VT 98"],
        **{adm: ["fra Uerdingen", "fra Scandia", "med bivogn"] for adm in PRIVATBANER},
    },
    "lyn": {"DSB": ["litra MS", "litra MA", "litra MS/MA"]},
    "f": {
        "DSB": [("Dronning Ingrid", 1980), ("Kong Frederik IX", 1954),
                ("Prins Joachim", 1980), ("Holger Danske", 1976), "Danmark",
                "Sjælland", "Korsør", "Nyborg", "Storebælt", ("Knudshoved", 1961)],
        "SJ": ["Malmöhus", "Skåne", "Trelleborg"],
        "DB": [("Theodor Heuss", 1957), ("Deutschland", 1953), ("Karl Carstens", 1986)],
        "DR": [("Warnemünde", 1963), ("Sassnitz", 1959), "Mecklenburg"],
    },
    # Ferry routes and ferry harbours: the towns at either end.
    "rute": {
        "JFS": [("Fredericia-Strib", 1872)],
        "DSB": ["Korsør-Nyborg", ("Helsingør-Helsingborg", 1892),
                ("Gedser-Warnemünde", 1903), "Kalundborg-Aarhus",
                ("København-Malmö", 1895), ("Fredericia-Strib", 1872, 1935)],
        "SJ": [("Trelleborg-Sassnitz", 1909), ("Helsingborg-Helsingør", 1892)],
        "DB": [("Puttgarden-Rødby", 1963), ("Großenbrode-Gedser", 1951, 1963)],
        "DR": ["Warnemünde-Gedser", "Sassnitz-Trelleborg"],
    },
    "havn": {
        "JFS": ["Fredericia", "Strib"],
        "DSB": ["Korsør", "Nyborg", ("Helsingør", 1892), ("Gedser", 1903), "Kalundborg",
                "Aarhus", ("Fredericia", 1872, 1935), ("Strib", 1872, 1935)],
        "SJ": [("Helsingborg", 1892), ("Trelleborg", 1909), ("Malmö", 1895)],
        "DB": [("Puttgarden", 1963), ("Großenbrode", 1951, 1963)],
        "DR": ["Warnemünde", "Sassnitz"],
    },
    "vand": {
        "DSB": ["Limfjorden", "Lillebælt", "Guldborgsund", "Storstrømmen",
                "Oddesund", "Gudenåen", "Masnedsund"],
        "NSB": ["Glomma"],
        "DB": ["Kielerkanalen", "Elben"],
        **{adm: ["åen", "mosen", "landevejen"] for adm in PRIVATBANER},
    },
}
ALLE_SLOTS = {
    "n": [str(i) for i in range(1, 100)] + [str(i) for i in range(101, 999, 17)],
    "m": ["12", "15", "18", "20", "23", "26"],
    "k": ["2", "3", "4", "6", "8"],
    "ende": ["nord", "syd", "øst", "vest"],
    # The architects in the years they drew stations.
    "ark": [("H. Wenck", 1894, 1921), ("K.T. Seest", 1922, 1949),
            ("N.P.C. Holsøe", 1850, 1895), ("Th. Arboe", 1862, 1900),
            ("U. Plesner", 1895, 1930)],
    "bygger": [("Henschel", 1848), "Borsig", ("Hanomag", 1871), ("Frichs", 1896),
               ("Hohenzollern", 1872), "Esslingen", ("NOHAB", 1916), ("Krauss", 1867)],
    "gv": ["ZB", "Q", "ZF", "IB", "HB", "P"],
    "pv": ["CL", "AB", "BN", "CU", "CM", "BC"],
    "post": ["DP", "E", "DE"],
    "firma": ["mejeriet", "andelssvineslagteriet", "sukkerfabrikken",
              "teglværket", "grusgraven", "foderstofforeningen", "savværket"],
}

# Per keyword, the texts of entries about it; every text holds its keyword in
# lower case, and some hold a second keyword too.
EMNER = {
    "drejeskive": ["{p}: ny drejeskive på {m} m indbygget",
                   "{p}: drejeskive ved remisen fornyet",
                   "{p}: drejeskiven ombygget til elektrisk drift",
                   "{p}: opmåling af drejeskive og remise"],
    "remise": ["{p}: remise med {k} spor taget i brug",
               "{p}: remise nedrevet",
               "{p}: remise ombygget til værksted",
               "{p}: remise og drejeskive, plan og fotografier",
               "{p}: lokomotivremise brændt"],
    "sporskifte": ["{p}: sporskifte i stationens {ende}ende fornyet",
                   "{p}: forsøg med sporskifte med fjederstang",
                   "{p}: elektrisk omstillet sporskifte"],
    "signal": ["{p}: nyt indkørselssignal",
               "{p}: signal og sikringsanlæg fornyet",
               "{p}: lyssignaler afløser semaforerne",
               "{p}: signalhus opført"],
    "stationsbygning": ["{p}: stationsbygning opført efter tegning af {ark}",
                        "{p}: stationsbygning udvidet med ventesal",
                        "{p}: stationsbygning solgt til beboelse",
                        "{p}: stationsbygning tegnet af {ark}, facade"],
    "færge": ["{rute}: færge {f} indsat",
              "{rute}: færge {f} taget ud af drift",
              "{havn}: færgeleje nr. {k} ombygget",
              "{rute}: togfærge {f} får ny maskine"],
    "godsvogn": ["Litra {gv} nr. {n}: godsvogn ombygget",
                 "{p}: godsvogn afsporet under rangering",
                 "Scandia i Randers: nye godsvogne"],
    "personvogn": ["Litra {pv} nr. {n}: personvogn moderniseret",
                   "Nye personvogne med midtergang",
                   "Tegning og mål: personvogn med kupeer"],
    "postvogn": ["Litra {post} nr. {n}: postvogn i tjeneste",
                 "{p}: postvogn sættes ind i toget",
                 "De sidste postvogne udgår af tjeneste"],
    "køreplan": ["Sommerens køreplan {aar}",
                 "{s}: ny køreplan med timedrift",
                 "{s}: køreplan med færre tog"],
    "billet": ["{p}: billet af pap, Edmondson-type",
               "{p}: billetsalget ophører",
               "Nye billetpriser og takster {aar}"],
    "banegård": ["{p}: ny banegård indviet",
                 "{p}: banegård, perron og sporplan",
                 "{p}: banegården flyttet"],
    "perron": ["{p}: perron forhøjet",
               "{p}: ny perron med overdækning",
               "{p}: perronen forlænget"],
    "sidespor": ["{p}: sidespor til {firma}",
                 "{p}: sidespor til {firma} nedlagt"],
    "smalspor": ["{s}: smalspor ombygget til normalspor",
                 "{p}: smalspor til roetransport"],
    "rangering": ["{p}: rangering med traktor",
                  "{p}: rangering på godsbanegården"],
    "holdeplads": ["{p}: holdeplads nedlagt",
                   "{p}: ny holdeplads med læskur",
                   "{p}: holdeplads flyttet"],
    "overkørsel": ["{p}: bomme ved overkørsel",
                   "{p}: overkørsel nedlagt",
                   "{p}: ulykke i overkørsel, lastbil ramt"],
    "ulykke": ["{p}: ulykke, afsporing af godstog",
               "{p}: ulykke ved sammenstød på stationen",
               "{s}: ulykke, tog kørt ind i rækværk"],
    "nedlæggelse": ["{s}: nedlæggelse af persontrafikken",
                    "{s}: nedlæggelse af banen besluttet",
                    "{s}: nedlæggelse, sidste tog kørt"],
    "åbning": ["{s}: åbning af banen",
               "{s}: åbning, festtog med indbudte",
               "{p}: åbning af ny station"],
    "elektrificering": ["{s}: elektrificering påbegyndt",
                        "{s}: elektrificering, køreledning ophængt",
                        "{s}: elektrificering udskudt"],
    "bro": ["{p}: bro over banen fornyet",
            "Byggeriet af broen over {vand}",
            "{p}: jernbanebro forstærket"],
    "tunnel": ["{p}: tunnel under banegården",
               "{p}: tunnel for fodgængere",
               "{s}: tunnel gravet"],
    "vandtårn": ["{p}: vandtårn til damplokomotiverne",
                 "{p}: vandtårn nedrevet",
                 "{p}: vandtårn og kulkran"],
    "kulkran": ["{p}: kulkran opstillet ved remisen",
                "{p}: kulkran fjernet"],
    "værksted": ["{p}: værksted for vognreparation",
                 "{p}: værksted lukket",
                 "{p}: værkstedet udvidet med ny hal"],
    "damplokomotiv": ["{lok} nr. {n}: damplokomotiv i tjeneste",
                      "{lok} nr. {n}: damplokomotiv udrangeret",
                      "{bygger}: damplokomotiv nr. {n} leveret",
                      "{p}: damplokomotiv afsporet"],
    "diesellokomotiv": ["{dlok} nr. {n}: diesellokomotiv leveret",
                        "{dlok}: diesellokomotiv prøvekørt",
                        "{s}: diesellokomotiv afløser damp"],
    "motorvogn": ["{mv} nr. {n}: motorvogn leveret",
                  "{mv}: motorvogn ombygget",
                  "{s}: motorvogn med bivogn"],
    "lyntog": ["{s}: lyntog {lyn} indsat",
               "{lyn}: lyntog med nyt interiør",
               "{s}: lyntog kører hver anden time"],
    "skinnebus": ["{s}: skinnebus {skinnebus} indsat",
                  "{s}: skinnebus med styrevogn",
                  "{p}: skinnebus i sammenstød"],
}

# Entries about no administration in particular: an empty second field.
ALMENT_BLAD = ["Litteraturliste: {emne}", "Læserbreve", "Redaktionelt",
               "Generalforsamling i klubben", "Museumsbanen, årsberetning",
               "Modelbygning efter tegning", "Fotokonkurrence"]
ALMENT_BOG = ["Litteraturliste: {emne}", "Kort over banenettet",
              "Kilder og billedfortegnelse", "Tabel over strækningernes længde"]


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
               ("køreplan", 2), ("overkørsel", 2), ("smalspor", 1)]},
    {"file": "PRIVJF.DTA", "kind": "bog", "years": (1880, 1972), "count": 260,
     "title": "Danske privatbaner, bind 2: Fyn og Jylland",
     "adm": [(a, 1) for a in ["VLTJ", "HHJ", "ÅHJ", "SFJ"]],
     "emner": [("åbning", 4), ("nedlæggelse", 3), ("stationsbygning", 4),
               ("holdeplads", 3), ("motorvogn", 3), ("skinnebus", 2),
               ("damplokomotiv", 3), ("remise", 2), ("sidespor", 3),
               ("bro", 1), ("smalspor", 2), ("ulykke", 1)]},
    {"file": "DAMPLOK.DTA", "kind": "bog", "years": (1847, 1970), "count": 300,
     "title": "Damplokomotiver i Danmark 1847-1970",
     "adm": [("SJS", 2), ("JFS", 2), ("DSB", 6)] + [(a, 1) for a in PRIVATBANER],
     "emner": [("damplokomotiv", 12), ("remise", 2), ("drejeskive", 1),
               ("vandtårn", 2), ("kulkran", 2), ("værksted", 3), ("ulykke", 1)]},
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


def fill(template, adm, rng, aar):
    """Fills a template's slots for one administration, or gives None when the
    administration lacks one of them."""
    values = {"p": rng.pick(steder(adm, int(aar))), "s": rng.pick(straekninger(adm, int(aar))),
              "aar": aar}
    for slot, table in SLOTS.items():
        if "{" + slot + "}" in template:
            choices = aabne(table.get(adm, []), int(aar))
            if not choices:
                return None
            values[slot] = rng.pick(choices)
    for slot, table in ALLE_SLOTS.items():
        choices = aabne(table, int(aar))
        if not choices:
            if "{" + slot + "}" in template:
                return None
            continue
        values[slot] = rng.pick(choices)
    text = template.format(**values)
    return text[0].upper() + text[1:]


# The years in which a subject can come up at all; an entry's year lies within
# them, within its administration's and within its publication's.
EMNE_AAR = {"motorvogn": (1925, 1997), "skinnebus": (1950, 1997),
            "lyntog": (1935, 1997), "diesellokomotiv": (1950, 1997),
            "elektrificering": (1930, 1997), "damplokomotiv": (1847, 1975),
            "kulkran": (1847, 1975), "nedlæggelse": (1920, 1997),
            "overkørsel": (1890, 1997), "signal": (1870, 1997),
            "tunnel": (1900, 1997)}
# Words of a text that tie it to a later time than its subject: an entry holds
# one only from that year.
TEKST_AAR = {"elektrisk": 1900, "lyssignaler": 1920, "traktor": 1920,
             "lastbil": 1910, "andelssvineslagteriet": 1887, "roetransport": 1875}


def make_entry(pub, rng, aar=None):
    """One entry as (administration, text, year). A magazine passes its
    volume's year; a book's entry draws a year that fits the subject."""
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
        emne = rng.weighted(pub["emner"])
        lo = max(pub["years"][0], ADM_AAR[adm][0], EMNE_AAR.get(emne, (0, 9999))[0])
        hi = min(pub["years"][1], ADM_AAR[adm][1], EMNE_AAR.get(emne, (0, 9999))[1])
        if aar is not None:
            if not lo <= aar <= hi:
                continue
            year = aar
        elif lo > hi:
            continue
        else:
            year = lo + rng.below(hi - lo + 1)
        text = fill(rng.pick(EMNER[emne]), adm, rng, str(year))
        if text is None or any(w in text and year < y for w, y in TEKST_AAR.items()):
            continue
        # The hit line (page, administration, text and year joined by
        # blanks) fits one screen row.
        if len(text) + len(adm) + 12 <= 80:
            return adm, text, year


def publication_lines(pub):
    rng = Rng(seed_of(pub["file"]))
    lo, hi = pub["years"]
    count = pub["count"]
    if pub["kind"] == "blad":
        # A magazine's volumes follow the years, each a share of the entries.
        entries = [make_entry(pub, rng, lo + i * (hi - lo + 1) // count) for i in range(count)]
    else:
        # A book tells its history in order: the entries follow the years.
        entries = sorted((make_entry(pub, rng) for _ in range(count)), key=lambda e: e[2])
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
    assert 1 <= hits("DSB", "remise", "drejeskive") <= 10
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

def check_years(folder):
    """Every entry of every data file in folder has a year within its
    administration's years in ADM_AAR; gives the problems found, one line each."""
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
            adm, year = fields[1], fields[3]
            if adm == "":
                continue
            if adm not in ADM_AAR:
                problems.append(f"{name}:{nr}: unknown administration {adm}")
            elif not year.isdigit() or not ADM_AAR[adm][0] <= int(year) <= ADM_AAR[adm][1]:
                lo, hi = ADM_AAR[adm]
                problems.append(f"{name}:{nr}: {adm} in {year}, outside {lo}-{hi}")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        description="Writes the sample library (lookup lists, data files, groups) "
        "into SAMPLE_DIR, or checks the years of a folder's data files.")
    parser.add_argument("folder", metavar="SAMPLE_DIR", nargs="?",
                        default=os.path.join(here, "..", "sample"),
                        help="the folder to write (default: the repository's sample/)")
    parser.add_argument("--check-years", action="store_true",
                        help="write nothing; check that every entry of every data file "
                        "in SAMPLE_DIR has a year within its administration's years "
                        "(exit status 1 and one line per problem when not)")
    args = parser.parse_args()
    out = args.folder
    if args.check_years:
        problems = check_years(out)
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
    problems = check_years(out)
    assert not problems, problems
    return 0


if __name__ == "__main__":
    sys.exit(main())
