// Titles of data files as group lines hold them.
#include "data/titel.h"

// Builds the title a group line should hold and takes such lines apart. GruppeTitel makes the
// basic cut, from which TitelPasser and title_for_line both start; title_fits accepts a title that
// either of them allows.
std::string GruppeTitel(std::string_view DataTitel) {
    std::string_view t = DataTitel.substr(0, DataTitel.find('\\'));
    return std::string(t.substr(0, kOpretTitel));
}

bool TitelPasser(std::string_view Titel, std::string_view DataTitel) {
    std::string Hel = GruppeTitel(DataTitel);
    if (Titel == Hel) return true;
    return Hel.size() > kEditorTitel && Titel == std::string_view(Hel).substr(0, kEditorTitel);
}

std::string title_for_line(std::string_view data_title, std::string_view name) {
    std::string t = GruppeTitel(data_title);
    // Comparing before subtracting keeps the unsigned result from wrapping when the name is very
    // long. A name of 12 bytes leaves 148 - 2 - 1 - 12 = 133 for the title.
    std::size_t room = kMaxLinje > kMarkering + 1 + name.size() ? kMaxLinje - kMarkering - 1 - name.size() : 0;
    if (t.size() > room) t.resize(room);
    return t;
}

bool title_fits(std::string_view line_title, std::string_view data_title, std::string_view name) {
    return TitelPasser(line_title, data_title) || line_title == title_for_line(data_title, name);
}

std::size_t GruppeLinjeLaengde(std::string_view Titel, std::string_view Navn) {
    return kMarkering + Titel.size() + 1 + Navn.size();
}

GruppeLinje DelGruppeLinje(std::string_view Linje) {
    GruppeLinje G;
    std::size_t Skille = Linje.find('\\');
    G.HarSkille = Skille != std::string_view::npos;
    std::string_view Foer = Linje.substr(0, Skille);
    G.Markering = Foer.substr(0, kMarkering);
    // Foer may be shorter than kMarkering, and substr throws when it starts past the end, so the
    // mark's real size is used.
    G.Titel = Foer.substr(G.Markering.size());
    if (G.HarSkille) G.Navn = Linje.substr(Skille + 1);
    return G;
}
