// Reading plain, CSV and TSV input into positioned characters; writing rows.
#include "data/tabel.h"

#include "codepage/unicode.h"
#include "core/output.h"

namespace {

// Must stay in lower case: ErOverskrift lowers only the input before it compares. The order is
// also that of the header row written.
constexpr const char* kKolonner[4] = {"side", "baneforvaltning", "tekst", "år"};

// Å is the only letter outside A-Z that needs lowering, since the column names hold no other.
char32_t SmaaBogstaver(char32_t k) {
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k == 0x00C5) return 0x00E5; // Å
    return k;
}

// The character after the one just read, without taking it.
int Kig(TegnLaeser L, Tegn& T) {
    // L is a copy, so the caller's position, line and column stay put. The local stop is dropped;
    // the same fault is met again, and reported, at the real read.
    Stop S;
    return LaesTegn(L, T, S);
}

// Returns -1 so that a caller can report and leave in one statement.
int StopVed(Stop& S, const Tegn& T, std::string Besked) {
    S.Linje = T.Linje;
    S.Kolonne = T.Kolonne;
    S.Besked = std::move(Besked);
    return -1;
}

// A CSV field that begins with a quote (already read as Q).
int LaesCitat(TegnLaeser& L, Felt& F, const Tegn& Q, Stop& S) {
    for (;;) {
        Tegn T;
        int r = LaesTegn(L, T, S);
        if (r < 0) return r;
        // Reported at the opening quote, since the end of the input would not show which quote is
        // open.
        if (r == 0) return StopVed(S, Q, "anførselstegnet lukkes aldrig");
        if (T.Kode == '\n')
            return StopVed(
                S, T,
                "linieskift inde i et felt i anførselstegn; en registerlinie skal stå på én linie");
        if (T.Kode != '"') {
            F.push_back(T);
            continue;
        }
        Tegn N;
        // A doubled quote stands for one: "a""b" gives a"b. The second is looked at first and then
        // really read, so that it is not taken for a closing quote.
        if (Kig(L, N) == 1 && N.Kode == '"') {
            LaesTegn(L, N, S);
            F.push_back(T);
            continue;
        }
        // The closing quote: a separator or the row's end must follow.
        if (Kig(L, N) == 1 && N.Kode != ',' && N.Kode != '\n')
            return StopVed(S, N, "tekst efter det afsluttende anførselstegn");
        // The separator or line end is left unread for LaesRaekke. The end of the input and an
        // unreadable byte also come here, and the next read tells of them.
        return 1;
    }
}

} // namespace

TegnLaeser NyLaeser(std::string_view Bytes) {
    TegnLaeser L;
    L.Bytes = Bytes;
    // Only Pos moves, so the first character after the mark is still column 1.
    if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") L.Pos = 3;
    return L;
}

int LaesTegn(TegnLaeser& L, Tegn& T, Stop& S) {
    for (;;) {
        if (L.Pos >= L.Bytes.size()) return 0;
        unsigned char b = static_cast<unsigned char>(L.Bytes[L.Pos]);
        T.Linje = L.Linje;
        T.Kolonne = L.Kolonne;
        if (b == '\r') {
            // Kolonne is not counted up, so positions are the same with CR LF as with LF.
            ++L.Pos;
            continue;
        }
        if (b == 0 || b == 0x1A) {
            S.Linje = L.Linje;
            S.Kolonne = L.Kolonne;
            S.Besked = b == 0 ? "NUL-byte (0x00) i teksten" : "byten 0x1A (filslut) i teksten";
            return -1;
        }
        // NaesteTegn moves Pos itself; b keeps the first byte for the message.
        if (NaesteTegn(L.Bytes, L.Pos, T.Kode) < 0) {
            S.Linje = L.Linje;
            S.Kolonne = L.Kolonne;
            S.Besked = UgyldigUtf8Besked(b);
            return -1;
        }
        if (T.Kode == '\n') {
            ++L.Linje;
            L.Kolonne = 1;
        } else {
            ++L.Kolonne;
        }
        return 1;
    }
}

int LaesRaekke(TegnLaeser& L, TabelForm Form, std::vector<Felt>& Raekke, Tegn& Start, Stop& S) {
    // A row has at least one field, so an empty line is a row with one empty field and not the
    // end.
    Raekke.assign(1, Felt{});
    Start.Linje = L.Linje;
    Start.Kolonne = 1;
    const char32_t Skille = Form == TabelForm::Csv ? U',' : U'\t';
    bool Noget = false;
    for (;;) {
        Tegn T;
        int r = LaesTegn(L, T, S);
        if (r < 0) return r;
        // A last line without LF still counts as a row: "a\nb" gives two rows, and "a\n" gives
        // one.
        if (r == 0) return Noget ? 1 : 0;
        Noget = true;
        if (T.Kode == '\n') return 1;
        if (Form != TabelForm::Tekst && T.Kode == Skille) {
            // Opened at the separator, so "a," gives two fields, the second empty.
            Raekke.emplace_back();
            continue;
        }
        if (Form == TabelForm::Csv && T.Kode == '"') {
            if (!Raekke.back().empty())
                return StopVed(S, T, "anførselstegn inde i et felt uden anførselstegn");
            r = LaesCitat(L, Raekke.back(), T, S);
            if (r < 0) return r;
            continue;
        }
        Raekke.back().push_back(T);
    }
}

bool TomRaekke(const std::vector<Felt>& Raekke) {
    for (const Felt& F : Raekke)
        for (const Tegn& T : F)
            if (T.Kode != ' ' && T.Kode != '\t') return false;
    return true;
}

bool ErOverskrift(const std::vector<Felt>& Raekke) {
    if (Raekke.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        std::u32string Navn;
        std::string_view Utf8 = kKolonner[i];
        std::size_t Pos = 0;
        char32_t k = 0;
        while (NaesteTegn(Utf8, Pos, k) > 0)
            Navn += k;
        const Felt& F = Raekke[static_cast<std::size_t>(i)];
        // Equal lengths are needed before the loop below may index both by j.
        if (F.size() != Navn.size()) return false;
        for (std::size_t j = 0; j < F.size(); ++j)
            if (SmaaBogstaver(F[j].Kode) != Navn[j]) return false;
    }
    return true;
}

std::string TabelRaekke(const std::vector<std::string>& Felter, TabelForm Form) {
    std::string Ud;
    // Each form other than Csv, Tekst included, is written as TSV.
    append_row(Ud, Felter, Form == TabelForm::Csv ? RowForm::Csv : RowForm::Tsv);
    return Ud;
}

std::string TabelOverskrift(TabelForm Form) {
    return TabelRaekke({kKolonner[0], kKolonner[1], kKolonner[2], kKolonner[3]}, Form);
}
