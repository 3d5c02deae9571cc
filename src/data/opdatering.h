// The merge behind opdater, on lines in memory: a group's lines and the
// folder's data files with their titles in, the new lines and the changes out.
#pragma once

#include <string>
#include <vector>

struct DataFilTitel {
    std::string Navn;  // as the directory search returned it
    std::string Titel; // the data file's first line, whole
};

enum class AendringsArt { Tilfoejet, Fjernet, TitelRettet };

struct Aendring {
    AendringsArt Art;
    std::string Navn;        // the data file's name as the line held it (or the folder's)
    std::string GammelTitel; // Fjernet, TitelRettet
    std::string NyTitel;     // Tilfoejet, TitelRettet
    bool cut = false;        // NyTitel is cut so that the line stays within kMaxLinje
};

struct Opdatering {
    std::vector<std::string> Linjer;
    std::vector<Aendring> Aendringer; // in the order of the lines written
};

// Line 1 and lines without a backslash are kept. A later line belongs to the
// data file that the text after its first backslash names (any letter case):
// dropped when there is none, its title replaced (mark and name kept) when it
// is neither the file's title nor a cut of it. A title written is cut where the
// line would be longer than every reader takes. Every data file no line names
// is added after the kept lines, "* " with VaelgNye, else two blanks, sorted
// by title text in byte order (files of equal titles in the folder's order).
Opdatering Opdater(const std::vector<std::string>& Linjer,
                   const std::vector<DataFilTitel>& DataFiler, bool VaelgNye);
