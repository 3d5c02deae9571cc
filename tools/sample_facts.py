"""The facts the sample library's entries are drawn from, and checked against.

Every fact here can be looked up in standard Danish railway history; what is
not certain is left out rather than guessed. A year range is the years the
fact held as far as the register needs it (to LAST_YEAR): a class is listed for
years it certainly ran, which may be fewer than all of its years.
"""

LAST_YEAR = 1997

# Railway administrations: the abbreviation a user types as the criterion, the
# full name, and the years in which it ran trains (to LAST_YEAR at most; for
# the Maribo-Bandholm line, the first private railway, the years of its own
# passenger trains). The
# Zealand company's lines went to the state in 1880; the state ran the lines in
# Jutland and Funen from 1867 (before that a British company worked them); the
# state's lines became De Danske Statsbaner in 1885, and the Sydfyenske
# Jernbaner went to De Danske Statsbaner in 1949.
ADMINISTRATIONS = [
    ("SJS", "Det Sjællandske Jernbaneselskab", 1847, 1880),
    ("JFS", "De jysk-fynske Statsbaner", 1867, 1885),
    ("DSB", "De Danske Statsbaner", 1885, LAST_YEAR),
    ("HFHJ", "Hillerød-Frederiksværk-Hundested Jernbane", 1897, LAST_YEAR),
    ("GB", "Gribskovbanen", 1880, LAST_YEAR),
    ("OHJ", "Odsherreds Jernbane", 1899, LAST_YEAR),
    ("HTJ", "Høng-Tølløse Jernbane", 1901, LAST_YEAR),
    ("LJ", "Lollandsbanen", 1874, LAST_YEAR),
    ("ØSB", "Østbanen (Det Østsjællandske Jernbaneselskab)", 1879, LAST_YEAR),
    ("VLTJ", "Vemb-Lemvig-Thyborøn Jernbane", 1879, LAST_YEAR),
    ("HHJ", "Hads-Ning Herreders Jernbane (Odderbanen)", 1884, LAST_YEAR),
    ("AHJ", "Aalborg-Hadsund Jernbane", 1900, 1969),
    ("MBJ", "Maribo-Bandholm Jernbane", 1869, 1952),
    ("SFJ", "Sydfyenske Jernbaner", 1876, 1949),
    ("SJ", "Statens Järnvägar (Sverige)", 1856, LAST_YEAR),
    ("NSB", "Norges Statsbaner", 1883, LAST_YEAR),
    ("DB", "Deutsche Bundesbahn (Vesttyskland)", 1949, 1993),
    ("DR", "Deutsche Reichsbahn (Østtyskland)", 1949, 1993),
]

# Towns whose name changed: the older name and the last year it was used.
OLD_NAMES = {"Oslo": ("Kristiania", 1924)}

# Lines: from-to as the register names them, the administrations that ran
# them with their years, the year the line opened (None: before the
# administration that the register names for it) and the year it closed
# (None: open to the register's end). Every line here is standard gauge from
# its opening; none of them was converted.
# (line, opened, closed, [(administration, from, to), ...])
LINES = [
    ("København-Roskilde", 1847, None, [("SJS", 1847, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("Roskilde-Korsør", 1856, None, [("SJS", 1856, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("København-Klampenborg", 1863, None, [("SJS", 1863, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("København-Helsingør", 1864, None, [("SJS", 1864, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("Roskilde-Masnedsund", 1870, None, [("SJS", 1870, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("Roskilde-Kalundborg", 1874, None, [("SJS", 1874, 1880), ("DSB", 1885, LAST_YEAR)]),
    ("Aarhus-Randers", 1862, None, [("JFS", 1867, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Langå-Struer", 1865, None, [("JFS", 1867, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Nyborg-Middelfart", 1865, None, [("JFS", 1867, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Fredericia-Aarhus", 1868, None, [("JFS", 1868, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Randers-Aalborg", 1869, None, [("JFS", 1869, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Lunderskov-Esbjerg", 1874, None, [("JFS", 1874, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Struer-Thisted", 1882, None, [("JFS", 1882, 1885), ("DSB", 1885, LAST_YEAR)]),
    ("Hillerød-Frederiksværk", 1897, None, [("HFHJ", 1897, LAST_YEAR)]),
    ("Frederiksværk-Hundested", 1916, None, [("HFHJ", 1916, LAST_YEAR)]),
    ("Hillerød-Græsted", 1880, None, [("GB", 1880, LAST_YEAR)]),
    ("Græsted-Gilleleje", 1896, None, [("GB", 1896, LAST_YEAR)]),
    ("Holbæk-Nykøbing Sj", 1899, None, [("OHJ", 1899, LAST_YEAR)]),
    ("Høng-Tølløse", 1901, None, [("HTJ", 1901, LAST_YEAR)]),
    ("Nykøbing F-Nakskov", 1874, None, [("LJ", 1874, LAST_YEAR)]),
    ("Køge-Faxe", 1879, None, [("ØSB", 1879, LAST_YEAR)]),
    ("Hårlev-Store Heddinge", 1879, None, [("ØSB", 1879, LAST_YEAR)]),
    ("Vemb-Lemvig", 1879, None, [("VLTJ", 1879, LAST_YEAR)]),
    ("Lemvig-Thyborøn", 1899, None, [("VLTJ", 1899, LAST_YEAR)]),
    ("Aarhus-Odder", 1884, None, [("HHJ", 1884, LAST_YEAR)]),
    ("Odder-Hou", 1904, None, [("HHJ", 1904, LAST_YEAR)]),
    ("Aalborg-Hadsund", 1900, 1969, [("AHJ", 1900, 1969)]),
    ("Maribo-Bandholm", 1869, None, [("MBJ", 1869, 1952)]),
    ("Odense-Svendborg", 1876, None, [("SFJ", 1876, 1949), ("DSB", 1949, LAST_YEAR)]),
    ("Ringe-Faaborg", 1882, None, [("SFJ", 1882, 1949)]),
    ("Svendborg-Nyborg", 1897, None, [("SFJ", 1897, 1949)]),
    ("Malmö-Lund", 1856, None, [("SJ", 1856, LAST_YEAR)]),
    ("Oslo-Drammen", 1872, None, [("NSB", 1883, LAST_YEAR)]),
    ("Oslo-Bergen", 1909, None, [("NSB", 1909, LAST_YEAR)]),
    ("Oslo-Kristiansand", 1938, None, [("NSB", 1938, LAST_YEAR)]),
    ("Altona-Kiel", 1844, None, [("DB", 1949, 1993)]),
    ("Berlin-Stralsund", None, None, [("DR", 1949, 1993)]),
    ("Rostock-Warnemünde", None, None, [("DR", 1949, 1993)]),
]

# Electrification: the line and the year electric trains began on it. Such a
# line is the S-train line: the index puts no goods siding and no level
# crossing on it.
ELECTRIFIED = {"København-Klampenborg": 1934}

# Stations besides the ends of the lines: the station and its line; it is open
# while its line is.
STATIONS = [
    ("Ringsted", "Roskilde-Korsør"), ("Sorø", "Roskilde-Korsør"),
    ("Slagelse", "Roskilde-Korsør"), ("Hillerød", "København-Helsingør"),
    ("Hellerup", "København-Klampenborg"),
    ("Køge", "Roskilde-Masnedsund"), ("Næstved", "Roskilde-Masnedsund"),
    ("Vordingborg", "Roskilde-Masnedsund"), ("Holbæk", "Roskilde-Kalundborg"),
    ("Viborg", "Langå-Struer"), ("Skive", "Langå-Struer"),
    ("Odense", "Nyborg-Middelfart"), ("Vejle", "Fredericia-Aarhus"),
    ("Horsens", "Fredericia-Aarhus"), ("Skanderborg", "Fredericia-Aarhus"),
    ("Hobro", "Randers-Aalborg"),
    ("Frederiksværk", "Hillerød-Frederiksværk"), ("Helsinge", "Hillerød-Græsted"),
    ("Asnæs", "Holbæk-Nykøbing Sj"), ("Hørve", "Holbæk-Nykøbing Sj"),
    ("Mørkøv", "Høng-Tølløse"), ("Sakskøbing", "Nykøbing F-Nakskov"),
    ("Maribo", "Nykøbing F-Nakskov"), ("Hårlev", "Køge-Faxe"),
    ("Harboøre", "Lemvig-Thyborøn"), ("Malling", "Aarhus-Odder"),
    ("Gistrup", "Aalborg-Hadsund"), ("Ringe", "Odense-Svendborg"),
    ("Kværndrup", "Odense-Svendborg"), ("Korinth", "Ringe-Faaborg"),
]

# Stations with an engine shed and a turntable, the years they served the
# steam locomotives (to the end of steam on the administration's lines).
TURNTABLES = [
    ("København", 1856, 1970), ("Roskilde", 1856, 1970), ("Korsør", 1856, 1970),
    ("Helsingør", 1864, 1970), ("Kalundborg", 1874, 1970), ("Masnedsund", 1870, 1970),
    ("Aarhus", 1862, 1970), ("Randers", 1862, 1970), ("Struer", 1865, 1970),
    ("Fredericia", 1868, 1970), ("Aalborg", 1869, 1970), ("Esbjerg", 1874, 1970),
    ("Nyborg", 1865, 1970), ("Odense", 1865, 1970),
]

# Engine sheds of the private railways: the stations where their trains
# were kept, for the years the railway ran.
SHEDS = ["Hundested", "Gilleleje", "Nykøbing Sj", "Høng", "Nakskov", "Hårlev",
         "Faxe", "Lemvig", "Odder", "Hadsund", "Svendborg", "Faaborg"]

# Steam ended on De Danske Statsbaner in 1970.
STEAM_UNTIL = {"SJS": 1880, "JFS": 1885, "DSB": 1970, "DB": 1970, "DR": 1980, "NSB": 1970}

# Locomotive and railcar classes: administration, name, kind, the year the
# first was delivered (None: the class is older than the administration, as
# for the German classes that came to DB and DR in 1949), the years it is
# listed in service, and its maker where that is certain. A class's first is
# the first of that class only: DSB's first lyntog were the MS of 1935, its
# first railcars the MP of 1933 and the MO of 1935, its first NOHAB diesel the
# MY of 1954, and private lines ran railcars from the 1920s.
# kind: damp, diesel, motorvogn, lyntog, skinnebus
CLASSES = [
    ("DSB", "litra K", "damp", 1894, (1894, 1950), None),
    ("DSB", "litra F", "damp", 1898, (1898, 1950), None),
    ("DSB", "litra D", "damp", 1902, (1902, 1950), None),
    ("DSB", "litra P", "damp", 1907, (1907, 1950), None),
    ("DSB", "litra E", "damp", 1907, (1907, 1970), None),
    ("DSB", "litra R", "damp", 1913, (1913, 1950), None),
    ("DSB", "litra H", "damp", 1922, (1922, 1950), None),
    ("DSB", "litra S", "damp", 1924, (1924, 1950), None),
    ("DSB", "litra MY", "diesel", 1954, (1954, 1980), "NOHAB"),
    ("DSB", "litra MX", "diesel", 1960, (1960, 1980), "NOHAB"),
    ("DSB", "litra MZ", "diesel", 1967, (1967, 1990), "NOHAB"),
    ("DSB", "litra ME", "diesel", 1981, (1981, LAST_YEAR), "Henschel"),
    ("DSB", "litra MP", "motorvogn", 1933, (1933, 1940), None),
    ("DSB", "litra MO", "motorvogn", 1935, (1935, 1975), None),
    ("DSB", "litra MR", "motorvogn", 1978, (1978, LAST_YEAR), None),
    ("DSB", "litra MF (IC3)", "motorvogn", 1989, (1990, LAST_YEAR), None),
    ("DSB", "litra MS", "lyntog", 1935, (1935, 1939), None),
    ("DSB", "litra MA", "lyntog", 1963, (1963, 1980), None),
    ("NSB", "type 49", "damp", 1935, (1935, 1958), None),
    ("NSB", "type Di 3", "diesel", 1954, (1954, 1990), "NOHAB"),
    ("SJ", "litra T43", "diesel", 1961, (1961, 1990), "NOHAB"),
    ("DB", "BR 01", "damp", None, (1949, 1970), None),
    ("DB", "BR 50", "damp", None, (1949, 1970), None),
    ("DB", "V 200", "diesel", 1953, (1953, 1967), None),
    ("DB", "V 160", "diesel", 1960, (1960, 1967), None),
    ("DB", "VT 95", "skinnebus", 1952, (1952, 1967), None),
    ("DB", "VT 98", "skinnebus", 1955, (1955, 1967), None),
    ("DR", "BR 52", "damp", None, (1949, 1980), None),
    ("DR", "BR 03", "damp", None, (1949, 1980), None),
] + [(adm, "Y-tog", "motorvogn", 1965, (1965, LAST_YEAR), None)
     for adm in ["HFHJ", "GB", "OHJ", "HTJ", "LJ", "ØSB"]]

# Years in which more of a class were delivered, beyond its first: the MO came
# in two series.
DELIVERIES = {("DSB", "litra MO"): [(1935, 1940), (1951, 1958)]}

# Makers: the years they built locomotives and railcars, as far as it matters
# here.
MAKERS = {"NOHAB": (1912, LAST_YEAR), "Henschel": (1848, LAST_YEAR)}

# Architects and station buildings they drew: the station, its administration,
# the year it was taken into use and the architect. ARCHITECTS gives years in
# which each was, beyond doubt, the state railways' architect (Wenck followed
# Holsøe in 1894 and Seest Wenck in 1922).
ARCHITECTS = {"N.P.C. Holsøe": (1885, 1894), "H. Wenck": (1894, 1921),
              "K.T. Seest": (1922, 1949)}
STATION_BUILDINGS = [
    ("Helsingør", "DSB", 1891, "N.P.C. Holsøe"),
    ("Esbjerg", "DSB", 1904, "H. Wenck"),
    ("København", "DSB", 1911, "H. Wenck"),
    ("Odense", "DSB", 1914, "H. Wenck"),
    ("Aarhus", "DSB", 1927, "K.T. Seest"),
]

# Train ferry routes: the route, the administration that sailed it, and its
# years on the route (to LAST_YEAR at most).
ROUTES = [
    ("Fredericia-Strib", "JFS", 1872, 1885), ("Fredericia-Strib", "DSB", 1885, 1935),
    ("Korsør-Nyborg", "DSB", 1885, LAST_YEAR),
    ("Helsingør-Helsingborg", "DSB", 1892, LAST_YEAR),
    ("Gedser-Warnemünde", "DSB", 1903, 1939),
    ("Gedser-Großenbrode", "DSB", 1951, 1963), ("Großenbrode-Gedser", "DB", 1951, 1963),
    ("Rødby-Puttgarden", "DSB", 1963, LAST_YEAR), ("Puttgarden-Rødby", "DB", 1963, 1993),
    ("Trelleborg-Sassnitz", "SJ", 1909, LAST_YEAR),
    ("Sassnitz-Trelleborg", "DR", 1959, 1993),
    ("Warnemünde-Gedser", "DR", 1963, 1993),
]

# The routes whose both ports are the administration's own; of the others an
# administration's own port is the first one named.
DOMESTIC_ROUTES = ["Fredericia-Strib", "Korsør-Nyborg"]

# Routes that ended, the administration and the year of the last crossing: the
# bridge over the Little Belt ended the ferries Fredericia-Strib, and the route
# to Großenbrode gave way to Rødby-Puttgarden.
ROUTE_ENDS = [("Fredericia-Strib", "DSB", 1935), ("Gedser-Großenbrode", "DSB", 1963),
              ("Großenbrode-Gedser", "DB", 1963)]

# Train ferries: the name, the administration, the year it came into service
# and the route it was built for. Of the Danish ferries before 1954 only the
# first, Lillebelt, is here: the others' years and routes are not certain
# enough for the table.
FERRIES = [
    ("Lillebelt", "JFS", 1872, "Fredericia-Strib"),
    ("Drottning Victoria", "SJ", 1909, "Trelleborg-Sassnitz"),
    ("Deutschland", "DB", 1953, "Großenbrode-Gedser"),
    ("Kong Frederik IX", "DSB", 1954, "Gedser-Großenbrode"),
    ("Theodor Heuss", "DB", 1957, "Großenbrode-Gedser"),
    ("Trelleborg", "SJ", 1958, "Trelleborg-Sassnitz"),
    ("Sassnitz", "DR", 1959, "Sassnitz-Trelleborg"),
    ("Warnemünde", "DR", 1963, "Warnemünde-Gedser"),
    ("Dronning Ingrid", "DSB", 1980, "Korsør-Nyborg"),
    ("Prins Joachim", "DSB", 1980, "Korsør-Nyborg"),
    ("Kronprins Frederik", "DSB", 1981, "Korsør-Nyborg"),
    ("Karl Carstens", "DB", 1986, "Puttgarden-Rødby"),
]

# Bridges: the bridge, the administration and the year trains first crossed it.
BRIDGES = [("Lillebæltsbroen", "DSB", 1935), ("Storstrømsbroen", "DSB", 1937),
           ("Oddesundbroen", "DSB", 1938), ("Limfjordsbroen ved Aalborg", "JFS", 1879)]

# The bridges that took the place of train ferries: Lillebæltsbroen of the
# ferries Fredericia-Strib, Storstrømsbroen of those Masnedsund-Orehoved.
FERRY_BRIDGES = ["Lillebæltsbroen", "Storstrømsbroen"]

# Tunnels: the name, the administration and the year trains first ran through.
TUNNELS = [("Boulevardbanen", "DSB", 1917)]
