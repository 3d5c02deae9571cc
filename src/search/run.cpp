// The search run: every selected data file of the group scanned, every index
// entry tested against the criteria, the result list built with its criteria
// header, publication headers, hit lines and totals. With more than one worker
// the files are scanned side by side and joined here in the group's order; the
// list, the counts and the progress line are those of the one-thread run.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/groupfile.h"
#include "lines/nodes.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "core/scanner.h"
#include "search/search.h"
#include "core/workers.h"

void VisFremdrift(const SoegeTal& Tal) {
    gotoxy(1, 2);
    cprint(DK("  Læst "));
    cprint_num(Tal.AntLinierLast);
    cprint(" Linier - ");
    cprint_num(Tal.AntHits);
    cprint(" hits");
    console_tick();
}

namespace {

// The progress line: what the line-by-line reading shows by now, composed on the
// screen only when the terminal is due an update, before a notice and at the end.
struct Fremdrift {
    SoegeTal Nu{-1, -1};
    SoegeTal Vist{-1, -1};
    void Tegn() {
        if (Nu.AntLinierLast == Vist.AntLinierLast && Nu.AntHits == Vist.AntHits) return;
        Vist = Nu;
        VisFremdrift(Vist);
    }
    void Maaske() {
        if (console_due()) Tegn();
    }
};

// The result list, appended to at its end.
struct Liste {
    DataRec*& Start;
    Fremdrift& F;
    DataRec* Sidst = nullptr;

    void Haeng(DataRec* Foerst, DataRec* SidsteNy) {
        Foerst->Prev = Sidst;
        if (Sidst != nullptr)
            Sidst->Next = Foerst;
        else
            Start = Foerst;
        Sidst = SidsteNy;
        Sidst->Next = nullptr;
    }
    // A line of its own node; when memory has run out, the notice over the
    // progress line as it stands, and false.
    bool Tilfoej(const char* Linie, std::size_t Laengde) {
        DataRec* p = NyDataRec();
        if (p == nullptr) {
            F.Tegn();
            MemoryMgl();
            return false;
        }
        FyldDataRec(p, Linie, Laengde);
        Haeng(p, p);
        return true;
    }
    // Lines other than hit lines: a failed append has shown the memory notice and
    // the run goes on without that line. Each line is composed in a string of its
    // own, since the group name and the three keywords together may be longer
    // than a list line's buffer before the list cuts them to 80 characters.
    void Tilfoej(const std::string& Linie) { Tilfoej(Linie.data(), std::strlen(Linie.c_str())); }
};

// A selected publication: its line (selection mark and title) and data file.
struct Skrift {
    std::string Linie, DataFil;
};

// What the whole run shares: the list, the counts, the progress line, the
// criteria and the listener.
struct Koersel {
    Liste& L;
    Fremdrift& F;
    SoegeTal& Tal;
    ScanKoersel Scan;
    SoegeKrog* Lytter;

    // A publication's header, before its first hit line.
    void Hoved(const std::string& Linie) {
        L.Tilfoej(" ");
        L.Tilfoej(Linie);
    }
    void KanIkkeAabnes(const Skrift& S) {
        // Told in the list, so that it is not taken for a publication without hits.
        Hoved(S.Linie);
        L.Tilfoej(std::string(DK("  Datafilen kan ikke åbnes: ")) + S.DataFil);
        if (Lytter) Lytter->KanIkkeAabnes(S.DataFil.c_str());
    }
};

// The scanner's events for one publication on the main thread: the header on the
// first hit, the hit lines, and the progress line as the line-by-line reading
// would show it.
struct SkriftKrog : ScanHooks {
    Koersel& K;
    const Skrift& S;
    bool HovedVenter = true;
    ScanFelter Felt; // the fields of the hit at hand, for the listener
    SkriftKrog(Koersel& k, const Skrift& s) : K(k), S(s) { MedFelter = K.Lytter != nullptr; }

    bool Hit(char* Linie, std::size_t Laengde) override {
        if (HovedVenter) {
            HovedVenter = false;
            K.Hoved(S.Linie);
        }
        if (!K.L.Tilfoej(Linie, Laengde)) return false;
        if (K.Lytter) K.Lytter->Hit(S.Linie.c_str(), Felt);
        return true;
    }
    void Felter(const ScanFelter& F) override { Felt = F; }
    void Fremdrift(long long AntLinierLast, long long AntHits) override {
        K.F.Nu = SoegeTal{AntLinierLast, AntHits};
    }
    void BlokSlut() override { K.F.Maaske(); }
};

// One publication on the main thread; false when the run stops for lack of memory.
bool SoegSkrift(Koersel& K, const Skrift& S) {
    SkriftKrog Krog(K, S);
    const int Udfald =
        ScanDataFil(K.Scan, S.DataFil.c_str(), K.Tal.AntLinierLast, K.Tal.AntHits, Krog);
    if (Udfald == ScanKanIkkeAabnes) K.KanIkkeAabnes(S);
    return Udfald != ScanStoppet;
}

// The lines of the last hits of the run, for the progress line at a join: it
// shows the hits of the lines up to its count.
struct SenesteHits {
    long long Linie[FilFund::kSeneste];
    long long Antal = 0;
    void Tilfoej(long long L) { Linie[Antal++ % FilFund::kSeneste] = L; }
    // The hits among the first m lines, of Hits in all.
    long long Foer(long long m, long long Hits) const {
        long long efter = 0;
        for (long long j = Antal - 1; j >= 0 && j >= Antal - FilFund::kSeneste; --j) {
            if (Linie[j % FilFund::kSeneste] <= m) break;
            ++efter;
        }
        return Hits - efter;
    }
};

// The files scanned by workers, joined in order. The index of the first file not
// taken over: a file that cannot be taken over whole as its worker found it
// (memory would run out in it, or its worker ran out) is left to the main
// thread from there on, the nodes of it and of every later file freed.
std::size_t SoegMedArbejdere(Koersel& K, const std::vector<Skrift>& Skrifter, Arbejdere& A) {
    std::vector<std::string> Navne;
    Navne.reserve(Skrifter.size());
    for (const Skrift& S : Skrifter)
        Navne.push_back(S.DataFil);
    A.Filer(Navne);
    SenesteHits Seneste;
    std::size_t i = 0;
    for (; i < Skrifter.size(); ++i) {
        while (!A.Vent(i, 30))
            K.F.Maaske();
        FilFund& Fu = A.Fund(i);
        if (Fu.Udfald == ScanStoppet) break;
        if (Fu.Udfald == ScanKanIkkeAabnes) {
            K.KanIkkeAabnes(Skrifter[i]);
            A.Overtaget(i);
            continue;
        }
        if (Fu.Hits > 0) {
            // The header and the hit lines, counted as the one-thread run counts them.
            if (!DataRecPlads(2 + static_cast<std::size_t>(Fu.Hits))) break;
            K.Hoved(Skrifter[i].Linie);
            AdopterDataRec(Fu.Foerst, static_cast<std::size_t>(Fu.Hits));
            K.L.Haeng(Fu.Foerst, Fu.Sidst);
            Fu.Foerst = Fu.Sidst = nullptr;
            if (K.Lytter) {
                FeltLaeser Fl{Fu.Felter};
                for (long long j = 0; j < Fu.Hits; ++j)
                    K.Lytter->Hit(Skrifter[i].Linie.c_str(), Fl.Naeste());
                Fu.Felter = std::string();
            }
            const long long Foerst = Fu.Hits > FilFund::kSeneste ? Fu.Hits - FilFund::kSeneste : 0;
            for (long long j = Foerst; j < Fu.Hits; ++j)
                Seneste.Tilfoej(K.Tal.AntLinierLast +
                                Fu.Seneste[static_cast<std::size_t>(j % FilFund::kSeneste)]);
        }
        K.Tal.AntLinierLast += Fu.Linier;
        K.Tal.AntHits += Fu.Hits;
        // What the one-thread run showed last by the end of this file: the count
        // of lines at the last hundred, with the hits of the lines up to it.
        if (K.Tal.AntLinierLast > 0) {
            const long long m = (K.Tal.AntLinierLast - 1) / 100 * 100;
            K.F.Nu = SoegeTal{m, Seneste.Foer(m, K.Tal.AntHits)};
            K.Scan.VistLinier = m;
        }
        K.F.Maaske();
        A.Overtaget(i);
    }
    A.Stop();
    for (std::size_t j = i; j < Skrifter.size(); ++j)
        FriUtaltDataRec(A.Fund(j).Foerst);
    return i;
}

} // namespace

int SoegeKoersel(const char* PrfFilNavn, const char* PrfFilData, SogeKriterier SogeOrd,
                 DataRec*& DataPtr, SoegeTal& Tal) {
    auto Gruppe = [PrfFilNavn](const std::function<bool(char*, const char*)>& paa_skrift) {
        return LaesValgteSkrifter(PrfFilNavn, paa_skrift);
    };
    return SoegeKoersel(Gruppe, PrfFilNavn, PrfFilData, SogeOrd, DataPtr, Tal, nullptr);
}

int SoegeKoersel(const SkriftKilde& Skrifter, const char* PrfFilNavn, const char* PrfFilData,
                 SogeKriterier SogeOrd, DataRec*& DataPtr, SoegeTal& Tal, SoegeKrog* Lytter) {
    window(5, 10, 75, 12);
    textcolor(15);
    textbackground(0);
    clrscr();

    Fremdrift F;
    Liste L{DataPtr, F};
    L.Tilfoej(std::string(DK("Søgning i skriftgruppe '")) + PrfFilData + "'");
    L.Tilfoej(" ");
    L.Tilfoej(DK("Søgekriterier:"));
    L.Tilfoej(std::string("- Baneforvaltning: ") + SogeOrd[0]);
    L.Tilfoej(std::string(DK("- Søgeord: ")) + SogeOrd[1] + " " + SogeOrd[2] + " " + SogeOrd[3]);

    // The workers start while the group file is read, so that they are ready
    // for its first data file.
    const char* const Kriterier[AntSogeOrd] = {SogeOrd[0], SogeOrd[1], SogeOrd[2], SogeOrd[3]};
    Arbejdere A;
    const std::size_t Antal = AntalArbejdere();
    const std::size_t Startet = Antal > 1 ? A.Start(Kriterier, Lytter != nullptr, Antal) : 0;

    // The publications first, then their data files, read by the scanner in
    // blocks with the results the line-by-line reading gives.
    std::vector<Skrift> Valgte;
    const int GruppeFejl = Skrifter([&Valgte](char* Linie, const char* DataFilNavn) {
        Valgte.push_back(Skrift{Linie, DataFilNavn});
        return true;
    });
    Koersel K{L, F, Tal, {}, Lytter};
    ScanStart(K.Scan, Kriterier);

    std::size_t i = 0;
    if (Startet > 0 && Valgte.size() > 1) i = SoegMedArbejdere(K, Valgte, A);
    A.Stop(); // one file or none: the workers end unused
    bool Afbrudt = false;
    for (; i < Valgte.size() && !Afbrudt; ++i)
        Afbrudt = !SoegSkrift(K, Valgte[i]);
    F.Tegn();
    if (GruppeFejl) L.Tilfoej(std::string(DK("  Skriftgruppen kan ikke åbnes: ")) + PrfFilNavn);
    if (Afbrudt) return 1;

    L.Tilfoej(" ");
    L.Tilfoej(" ");
    L.Tilfoej(std::to_string(Tal.AntLinierLast) + DK(" linier læst "));
    L.Tilfoej(std::to_string(Tal.AntHits) + " hits ");
    return 0;
}
