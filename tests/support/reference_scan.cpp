// The line-by-line reading of a data file, as the search run did it before the
// fast search: the measure against which the scanner is tested.
#include "support/reference_scan.h"

#include <cstring>

#include "platform/platform.h"

namespace testsupport {

int reference_scan(const char* navn, const char* const SogeOrd[4], long long& AntLinierLast,
                   long long& AntHits, ScanHooks& H) {
    TextFile* f = text_open(navn);
    if (f == nullptr) return ScanKanIkkeAabnes;
    char Side[150];
    char Hit[150];
    while (text_gets(Side, sizeof Side, f)) {
        if (AntLinierLast % 100 == 0) H.Fremdrift(AntLinierLast, AntHits);
        ++AntLinierLast;
        char* Skille[3];
        char* p = Side;
        int n = 0;
        for (; n < 3; ++n) {
            p = std::strchr(p, '\\');
            if (p == nullptr) break;
            Skille[n] = p++;
        }
        if (n < 3) continue;
        for (char* s : Skille)
            *s = 0;
        const char* BaneForv = Skille[0] + 1;
        const char* Text = Skille[1] + 1;
        const char* Aar = Skille[2] + 1;
        if (SogeOrd[0] && SogeOrd[0][0] && !std::strstr(BaneForv, SogeOrd[0])) continue;
        bool ok = true;
        for (int i = 1; i < 4 && ok; ++i)
            if (SogeOrd[i] && SogeOrd[i][0] && !std::strstr(Text, SogeOrd[i])) ok = false;
        if (!ok) continue;
        ++AntHits;
        std::string h = std::string(Side) + " " + BaneForv + " " + Text + " " + Aar;
        std::size_t nl = h.find('\n');
        if (nl != std::string::npos) h.resize(nl);
        std::memcpy(Hit, h.c_str(), h.size() + 1);
        if (!H.Hit(Hit, h.size())) {
            text_close(f);
            return ScanStoppet;
        }
    }
    text_close(f);
    return ScanLaest;
}

bool RecordingHooks::Hit(char* Linie, std::size_t Laengde) {
    // The line as its length gives it: a wrong length shows as a different line.
    hits.push_back({std::string(Linie, Laengde), vist_linier, vist_hits});
    return stop_at == 0 || static_cast<int>(hits.size()) < stop_at;
}

void RecordingHooks::Fremdrift(long long AntLinierLast, long long AntHits) {
    vist_linier = AntLinierLast;
    vist_hits = AntHits;
}

ScanOutcome scan_files(bool fast, const std::vector<std::string>& names,
                       const std::vector<std::string>& criteria, int stop_at) {
    const char* SogeOrd[4];
    for (int i = 0; i < 4; ++i)
        SogeOrd[i] = i < static_cast<int>(criteria.size()) ? criteria[i].c_str() : "";
    ScanKoersel K;
    ScanStart(K, SogeOrd);
    RecordingHooks H;
    H.stop_at = stop_at;
    ScanOutcome o;
    for (const std::string& n : names) {
        o.result = fast ? ScanDataFil(K, n.c_str(), o.lines, o.hits, H)
                        : reference_scan(n.c_str(), SogeOrd, o.lines, o.hits, H);
        if (o.result == ScanStoppet) break;
    }
    o.hit_lines = H.hits;
    o.shown_lines = H.vist_linier;
    o.shown_hits = H.vist_hits;
    return o;
}

std::string describe(const ScanOutcome& o) {
    std::string s = "result " + std::to_string(o.result) + ", lines " + std::to_string(o.lines) +
                    ", hits " + std::to_string(o.hits) + ", shown " +
                    std::to_string(o.shown_lines) + "/" + std::to_string(o.shown_hits) + "\n";
    std::size_t n = 0;
    for (const auto& h : o.hit_lines) {
        if (++n > 20) {
            s += "  ...\n";
            break;
        }
        s += "  [" + std::to_string(h.VistLinier) + "/" + std::to_string(h.VistHits) + "] " +
             h.Linie + "\n";
    }
    return s;
}

} // namespace testsupport
