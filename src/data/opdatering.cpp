// The merge of a group's lines with the folder's data files.
#include "data/opdatering.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "data/navne.h"
#include "data/titel.h"
#include "platform/platform.h"

namespace {

// The title text as group creation sorts it: the title and its backslash.
bool TitelFoer(const DataFilTitel* a, const DataFilTitel* b) {
    // With the backslash included, "Vej 2\" sorts before "Vej\", because a blank (0x20) is below a
    // backslash (0x5C). Without it the shorter title would come first.
    std::string x = GruppeTitel(a->Titel) + '\\', y = GruppeTitel(b->Titel) + '\\';
    return std::strcmp(x.c_str(), y.c_str()) < 0;
}

} // namespace

Opdatering Opdater(const std::vector<std::string>& Linjer,
                   const std::vector<DataFilTitel>& DataFiler, bool VaelgNye) {
    Opdatering O;
    std::vector<bool> Naevnt(DataFiler.size(), false);
    // The first data file of every name, by its key.
    std::unordered_map<std::string, std::size_t> Efter;
    // Runs from the back so that, where two files share a key, the one with the lowest index is
    // stored last and wins. The test on d-- ends the loop before the unsigned index wraps.
    for (std::size_t d = DataFiler.size(); d-- > 0;)
        Efter[name_key(DataFiler[d].Navn)] = d;
    for (std::size_t i = 0; i < Linjer.size(); ++i) {
        const std::string& Linje = Linjer[i];
        GruppeLinje G = DelGruppeLinje(Linje);
        if (i == 0 || !G.HarSkille) {
            O.Linjer.push_back(Linje);
            continue;
        }
        auto Fundet = Efter.find(name_key(G.Navn));
        if (Fundet == Efter.end()) {
            O.Aendringer.push_back(
                {AendringsArt::Fjernet, std::string(G.Navn), std::string(G.Titel), {}});
            continue;
        }
        const std::size_t d = Fundet->second;
        // Set before the title is checked, so a file whose line is only retitled is not added
        // again at the end.
        Naevnt[d] = true;
        if (title_fits(G.Titel, DataFiler[d].Titel, G.Navn)) {
            O.Linjer.push_back(Linje);
            continue;
        }
        std::string Ny = title_for_line(DataFiler[d].Titel, G.Navn);
        std::string Markering(G.Markering);
        // Only a mark that is too short is padded, so that the title begins in its fixed column; a
        // longer one stays as it was.
        if (Markering.size() < kMarkering) Markering.resize(kMarkering, ' ');
        O.Linjer.push_back(Markering + Ny + '\\' + std::string(G.Navn));
        // Compared with the title as GruppeTitel gives it, not with the raw first line, so only
        // what title_for_line changed counts as a cut.
        bool cut = Ny != GruppeTitel(DataFiler[d].Titel);
        O.Aendringer.push_back(
            {AendringsArt::TitelRettet, std::string(G.Navn), std::string(G.Titel), Ny, cut});
    }
    std::vector<const DataFilTitel*> Nye;
    for (std::size_t d = 0; d < DataFiler.size(); ++d)
        if (!Naevnt[d]) Nye.push_back(&DataFiler[d]);
    // The pointers lead into DataFiler, which stays unchanged here, so they hold until the loop
    // below is done.
    std::stable_sort(Nye.begin(), Nye.end(), TitelFoer);
    for (const DataFilTitel* D : Nye) {
        std::string Titel = title_for_line(D->Titel, D->Navn);
        O.Linjer.push_back((VaelgNye ? "* " : "  ") + Titel + '\\' + D->Navn);
        O.Aendringer.push_back(
            {AendringsArt::Tilfoejet, D->Navn, {}, Titel, Titel != GruppeTitel(D->Titel)});
    }
    return O;
}
