// The result viewer and its save-as prompt: the result list in the list window,
// thinned out with Del, saved under a typed name (F3), printed (F4) or dropped.
#include <cstring>
#include <string>

#include "help/help.h"
#include "ui/listwindow.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "codepage/cp865.h"
#include "screen/keys.h"
#include "search/field.h"
#include "search/search.h"
#include "ui/notices.h"

namespace {

// The room the prompt's row leaves behind "Gem som ==> ".
constexpr int UdFilMax = 38;

// Digits, letters, the colon and the backslash: a name can hold a drive and
// folders, but no point.
bool GodkendtNavneTegn(int x) {
    return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z') || x == ':' ||
           x == SkilleTegn;
}

bool ErBogstav(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void HentUdFilNavn(char* UdFil) {
    window(10, 10, 60, 10);
    gotoxy(1, 1);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 1);
    cprint("Gem som ==> ");
    TekstFelt Felt{UdFil, UdFilMax, 13, 1};
    for (;;) {
        int x = laes();
        if (RedigerFelt(Felt, x, GodkendtNavneTegn)) continue;
        if (x == key::Enter) return;
        if (x == key::Esc) {
            UdFil[0] = 0;
            return;
        }
    }
}

void UdFilTilSti(const char* UdFil, char* Sti) {
    const char* p = UdFil;
    if (ErBogstav(p[0]) && p[1] == ':') p += 2;
    while (*p == SkilleTegn)
        ++p;
    char* s = Sti;
    for (; *p && s < Sti + kSaveNameBuffer - 1; ++p)
        *s++ = *p == SkilleTegn ? '/' : *p;
    *s = 0;
}

int GemSogeResult(DataRec* DataPtr, const char* Sti) {
    const char* Skraa = std::strrchr(Sti, '/');
    // The list files open names in the index folder only: a name in a folder is
    // saved through that folder's handle.
    if (!Skraa || Skraa[1] == 0) return SaveData(DataPtr, Sti, " ");
    std::string MappeSti(Sti, static_cast<std::size_t>(Skraa - Sti));
    int Mappe = open_folder(MappeSti.c_str());
    if (Mappe < 0) return SaveData(DataPtr, Sti, " "); // refused, with the message and the name
    int r = SaveDataI(Mappe, DataPtr, Skraa + 1, " ");
    close_folder(Mappe);
    return r;
}

void DisplaySogeResult(DataRec* DataPtr) {
    static const char* const HelpFiler[] = {"help5", ""};
    const char* LinieF1 = DK("SØGE-RESULTAT");
    const char* LinieF24 = DK("PilOp PilNed PgUp PgDn F1=Hjælp F3=Gem/Afslut F4=Udskriv "
                              "F7=BaneForv F8=Søgeord Esc=Afslut");
    DataRec* CsrLinPtr = nullptr;
    int LinNr = 1;
    auto Hjaelp = [&](FilListe Filer) {
        DisplayHelp(Filer);
        VisListe(LinieF1, LinieF24, DataPtr, CsrLinPtr, LinNr);
    };

    VisListe(LinieF1, LinieF24, DataPtr, CsrLinPtr, LinNr);
    for (;;) {
        int Tast = laes();
        if (FlytMarkoer(Tast, CsrLinPtr, LinNr)) continue;
        switch (Tast) {
        case key::Del: DelLine(CsrLinPtr, LinNr); break;
        case key::F1: Hjaelp(HelpFiler); break;
        case key::F7: Hjaelp(HelpBaneForv); break;
        case key::F8: Hjaelp(HelpSogeOrd); break;
        case key::F3: {
            char UdFil[kSaveNameBuffer] = {};
            HentUdFilNavn(UdFil);
            char Sti[kSaveNameBuffer];
            UdFilTilSti(UdFil, Sti);
            if (Sti[0]) GemSogeResult(DataPtr, Sti);
            SletData(DataPtr);
            return;
        }
        case key::F4:
            SaveData(DataPtr, "LPT1", " ");
            SletData(DataPtr);
            return;
        case key::Esc: SletData(DataPtr); return;
        default: break;
        }
    }
}
