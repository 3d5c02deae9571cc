// Reading plain, CSV and TSV input into positioned characters; writing rows.
#include "data/tabel.h"

#include <algorithm>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "core/output.h"

namespace {

constexpr const char* kKolonner[4] = {"side", "baneforvaltning", "tekst", "år"};

// The names a header may give each column, in lower case.
constexpr const char* kSideNavne[] = {"side", "s.", "s", "sidetal", "page", "p.", "p"};
constexpr const char* kBaneNavne[] = {"bane",    "baneforvaltning", "baneforv",      "selskab",
                                      "railway", "administration",  "railway administration"};
constexpr const char* kTekstNavne[] = {"tekst", "emne",    "beskrivelse", "indhold",
                                       "text",  "subject", "description"};
constexpr const char* kAarNavne[] = {"år", "årstal", "aar", "aarstal", "year"};

char32_t SmaaBogstaver(char32_t k) {
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k == 0x00C5) return 0x00E5; // Å
    if (k == 0x00C6) return 0x00E6; // Æ
    if (k == 0x00D8) return 0x00F8; // Ø
    return k;
}

// The character after the one just read, without taking it.
int Kig(TegnLaeser L, Tegn& T) {
    Stop S;
    return LaesTegn(L, T, S);
}

int StopVed(Stop& S, const Tegn& T, std::string Besked) {
    S.Linje = T.Linje;
    S.Kolonne = T.Kolonne;
    S.Besked = std::move(Besked);
    return -1;
}

// A CSV field that begins with a quote (already read as Q).
int LaesCitat(TegnLaeser& L, Felt& F, const Tegn& Q, char32_t Skille, Stop& S) {
    for (;;) {
        Tegn T;
        int r = LaesTegn(L, T, S);
        if (r < 0) return r;
        if (r == 0)
            return StopVed(S, Q,
                           "anførselstegnet i linie " + std::to_string(Q.Linje) + " kolonne " +
                               std::to_string(Q.Kolonne) + " lukkes ikke");
        if (T.Kode == '\n' || T.Kode == '\t') {
            T.Foer = T.Kode;
            T.Kode = ' ';
        }
        if (T.Kode != '"') {
            F.push_back(T);
            continue;
        }
        Tegn N;
        if (Kig(L, N) == 1 && N.Kode == '"') {
            LaesTegn(L, N, S);
            F.push_back(T);
            continue;
        }
        // The closing quote: a separator or the row's end must follow.
        if (Kig(L, N) == 1 && N.Kode != Skille && N.Kode != '\n')
            return StopVed(S, N, "tekst efter det afsluttende anførselstegn");
        return 1;
    }
}

// A header's field: trimmed, in lower case.
std::u32string Navn(const Felt& F) {
    std::u32string s;
    for (const Tegn& T : F)
        s += SmaaBogstaver(T.Kode);
    std::size_t a = s.find_first_not_of(U" \t");
    if (a == std::u32string::npos) return {};
    std::size_t e = s.find_last_not_of(U" \t");
    return s.substr(a, e - a + 1);
}

// The column (0 to 3) a header name gives, -1 for none.
int Kolonne(const std::u32string& N) {
    auto I = [&N](const auto& Navne) {
        for (const char* n : Navne)
            if (U32(n) == N) return true;
        return false;
    };
    if (I(kSideNavne)) return 0;
    if (I(kBaneNavne)) return 1;
    if (I(kTekstNavne)) return 2;
    if (I(kAarNavne)) return 3;
    return -1;
}

// A field that reads as a name: letters, blanks and . - / only, at least one
// letter, no digit.
bool LignerNavn(const std::u32string& N) {
    bool Bogstav = false;
    for (char32_t k : N) {
        if ((k >= 'a' && k <= 'z') || (k >= 0xC0 && k != 0xD7 && k != 0xF7)) Bogstav = true;
        else if (k != ' ' && k != '.' && k != '-' && k != '/' && k != '\t') return false;
    }
    return Bogstav;
}

} // namespace

TegnLaeser NyLaeser(std::string_view Bytes, Charset Set, long Linje) {
    TegnLaeser L;
    L.Bytes = Bytes;
    L.Set = Set;
    L.Linje = Linje;
    if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") L.Pos = 3;
    return L;
}

int LaesTegn(TegnLaeser& L, Tegn& T, Stop& S) {
    for (;;) {
        if (L.Pos >= L.Bytes.size()) return 0;
        unsigned char b = static_cast<unsigned char>(L.Bytes[L.Pos]);
        T.Linje = L.Linje;
        T.Kolonne = L.Kolonne;
        T.Foer = 0;
        if (b == '\r') {
            ++L.Pos;
            continue;
        }
        if (b == 0 || b == 0x1A) {
            S.Linje = L.Linje;
            S.Kolonne = L.Kolonne;
            S.Besked = b == 0 ? "NUL-byte (0x00) i teksten" : "byten 0x1A (filslut) i teksten";
            return -1;
        }
        if (decode_char(L.Set, L.Bytes, L.Pos, T.Kode) < 0) {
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

int LaesRaekke(TegnLaeser& L, TabelForm Form, std::vector<Felt>& Raekke, Tegn& Start, Stop& S,
               char32_t Skille, bool* Citeret) {
    Raekke.assign(1, Felt{});
    Start.Linje = L.Linje;
    Start.Kolonne = 1;
    if (Citeret != nullptr) *Citeret = false;
    if (Skille == 0) Skille = Form == TabelForm::Csv ? U',' : U'\t';
    bool Noget = false;
    for (;;) {
        Tegn T;
        int r = LaesTegn(L, T, S);
        if (r < 0) return r;
        if (r == 0) return Noget ? 1 : 0;
        Noget = true;
        if (T.Kode == '\n') return 1;
        if (Form != TabelForm::Tekst && T.Kode == Skille) {
            Raekke.emplace_back();
            continue;
        }
        if (Form == TabelForm::Csv && T.Kode == '"') {
            if (!Raekke.back().empty())
                return StopVed(S, T, "anførselstegn inde i et felt uden anførselstegn");
            r = LaesCitat(L, Raekke.back(), T, Skille, S);
            if (r < 0) return r;
            if (Citeret != nullptr) *Citeret = true;
            continue;
        }
        if (T.Kode == '\t') {
            T.Foer = T.Kode;
            T.Kode = ' ';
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

bool RecordSplitter::emit(const RecordSink& sink, bool too_long) {
    Record r{record_, start_, too_long};
    bool go = sink(r) && !too_long;
    record_.clear();
    in_quotes_ = false;
    if (!go) stopped_ = true;
    return go;
}

bool RecordSplitter::push(char b, const RecordSink& sink) {
    if (!after_mark_.empty()) {
        if (b == '\r' || b == '\n') {
            after_mark_ += b;
            return true;
        }
        // Text after the 0x1A: it is no end-of-file mark, so it stays text.
        std::string held;
        held.swap(after_mark_);
        record_ += '\x1A';
        for (std::size_t i = 1; i < held.size(); ++i)
            if (!push(held[i], sink)) return false;
        return push(b, sink);
    }
    if (b == '\x1A' && !in_quotes_) {
        after_mark_.assign(1, '\x1A');
        return true;
    }
    if (b == '\r') return true;
    if (b == '\n') {
        ++line_;
        if (!in_quotes_) {
            bool go = emit(sink, false);
            start_ = line_;
            return go;
        }
    }
    if (b == '"' && quotes_) in_quotes_ = !in_quotes_;
    record_ += b;
    if (record_.size() > kMaxRecordBytes) return emit(sink, true);
    return true;
}

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
}

// The bytes of a beginning byte order mark that turned out to be none.
bool RecordSplitter::replay_bom(const RecordSink& sink) {
    int held = bom_ > 0 ? bom_ : 0;
    bom_ = -1;
    for (int i = 0; i < held; ++i)
        if (!push(kBom[i], sink)) return false;
    return true;
}

bool RecordSplitter::add(std::string_view block, const RecordSink& sink) {
    if (stopped_) return false;
    for (char b : block) {
        if (bom_ >= 0) {
            if (b == kBom[bom_]) {
                if (++bom_ == 3) bom_ = -1;
                continue;
            }
            if (!replay_bom(sink)) return false;
        }
        if (!push(b, sink)) return false;
    }
    return true;
}

bool RecordSplitter::finish(const RecordSink& sink) {
    if (stopped_ || !replay_bom(sink)) return false;
    after_mark_.clear();
    if (record_.empty() && !in_quotes_) return true;
    return emit(sink, false);
}

char32_t FindSeparator(std::string_view FirstRecord) {
    std::size_t Komma = 0, Semikolon = 0, Tab = 0;
    bool Citat = false;
    for (char c : FirstRecord) {
        if (c == '"') Citat = !Citat;
        if (Citat) continue;
        Komma += c == ',';
        Semikolon += c == ';';
        Tab += c == '\t';
    }
    if (Semikolon > Komma && Semikolon >= Tab) return U';';
    if (Tab > Komma && Tab > Semikolon) return U'\t';
    return U',';
}

Header ReadHeader(const std::vector<Felt>& Raekke, bool Surely) {
    Header H;
    bool Ligner = true;
    bool Set[4] = {false, false, false, false};
    bool Kendt = Raekke.size() == 4;
    for (std::size_t i = 0; i < Raekke.size(); ++i) {
        std::u32string N = Navn(Raekke[i]);
        if (!LignerNavn(N)) Ligner = false;
        int k = Kolonne(N);
        if (k < 0 || Set[k]) {
            Kendt = false;
            continue;
        }
        Set[k] = true;
        if (i < 4) H.Order[k] = i;
    }
    if (Kendt) {
        H.Kind = HeaderKind::Known;
    } else {
        for (std::size_t k = 0; k < 4; ++k)
            H.Order[k] = k;
        H.Kind = Surely ? HeaderKind::Known : Ligner ? HeaderKind::Unknown : HeaderKind::None;
    }
    if (!Surely && !Ligner) H.Kind = HeaderKind::None;
    return H;
}

std::string HeaderNames(const std::vector<Felt>& Raekke) {
    std::string s;
    for (std::size_t i = 0; i < Raekke.size(); ++i) {
        if (i > 0) s += ", ";
        for (char32_t k : Navn(Raekke[i]))
            cp865::append_utf8(s, k);
    }
    return s;
}

namespace {

RowForm Raekkeform(TabelForm Form) {
    return Form == TabelForm::CsvDansk ? RowForm::CsvDanish
           : Form == TabelForm::Tsv    ? RowForm::Tsv
                                       : RowForm::Csv;
}

} // namespace

std::string TabelRaekke(const std::vector<std::string>& Felter, TabelForm Form) {
    std::string Ud;
    append_row(Ud, Felter, Raekkeform(Form));
    return Ud;
}

std::string TabelOverskrift(TabelForm Form) {
    std::string Ud = Form == TabelForm::CsvDansk ? kByteOrderMark : "";
    return Ud + TabelRaekke({kKolonner[0], kKolonner[1], kKolonner[2], kKolonner[3]}, Form);
}
