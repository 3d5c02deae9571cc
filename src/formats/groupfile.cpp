// Group files: the overview's read of a group's name and the search's read of
// the selected publications. Both read lines of at most 149 bytes, the newline
// counted, so a longer line reaches them as pieces that each count as a line.
#include "formats/groupfile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/limits.h"
#include "lines/lines.h"
#include "platform/platform.h"

namespace {

constexpr int kLinie = kLineBuffer;

// Drops a trailing newline.
void FjernNyLinie(char* Tekst) {
    if (char* nl = std::strchr(Tekst, NyLinie)) *nl = 0;
}

} // namespace

void LaesGruppeNavn(const char* FilNavn, char* Ind) {
    Ind[0] = 0;
    TextFile* f = text_open(FilNavn);
    if (f == nullptr) return;
    text_getline(Ind, kLinie, f);
    text_close(f);
    FjernNyLinie(Ind);
    if (char* skille = std::strchr(Ind, SkilleTegn)) *skille = 0;
}

CurrentGroup CurrentGroup::of(std::string_view file, std::string_view name) {
    CurrentGroup g;
    file.copy(g.file, std::min(file.size(), sizeof g.file - 1));
    name.copy(g.name, std::min(name.size(), sizeof g.name - 1));
    return g;
}

std::string read_group_name(const char* file) {
    std::string line;
    TextFile* f = text_open(file);
    if (f == nullptr) return line;
    char piece[kLinie];
    int length = 0;
    while (text_gets(piece, kLinie, f, &length)) {
        line.append(piece, static_cast<std::size_t>(length));
        if (!line.empty() && line.back() == NyLinie) {
            line.pop_back();
            break;
        }
    }
    text_close(f);
    return line.substr(0, line.find(SkilleTegn));
}

int LaesValgteSkrifter(
    const char* PrfFilNavn,
    const std::function<bool(char* Linie, const char* DataFilNavn)>& paa_skrift) {
    TextFile* f = text_open(PrfFilNavn);
    if (f == nullptr) return 1;
    char Linie[kLinie];
    while (text_gets(Linie, kLinie, f)) {
        if (Linie[0] != '*') continue;
        FjernNyLinie(Linie);
        char* skille = std::strchr(Linie, SkilleTegn);
        if (skille == nullptr) continue;
        *skille = 0;
        // The name is kept apart, so that the callee may change the line freely.
        char DataFilNavn[kLinie];
        std::strcpy(DataFilNavn, skille + 1);
        if (!paa_skrift(Linie, DataFilNavn)) break;
    }
    text_close(f);
    return 0;
}
