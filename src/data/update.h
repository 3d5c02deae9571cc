// The merge behind opdater, on lines in memory: a group's lines and the
// folder's data files with their titles in, the new lines and the changes out.
#pragma once

#include <string>
#include <vector>

struct DataFileTitle {
    std::string name;  // as the directory search returned it
    std::string title; // the data file's first line, whole
};

enum class ChangeKind { Added, Removed, TitleCorrected };

struct Change {
    ChangeKind kind;
    std::string name;      // the data file's name as the line held it (or the folder's)
    std::string old_title; // Removed, TitleCorrected
    std::string new_title; // Added, TitleCorrected
    bool cut = false;      // new_title is cut so that the line stays within kMaxLine
};

struct Update {
    std::vector<std::string> line_texts;
    std::vector<Change> changes; // in the order of the lines written
};

// Line 1 and lines without a backslash are kept. A later line belongs to the
// data file that the text after its first backslash names (any letter case):
// dropped when there is none, its title replaced (mark and name kept) when it
// is neither the file's title nor a cut of it. A title written is cut where the
// line would be longer than every reader takes. Every data file no line names
// is added after the kept lines, "* " with select_new, else two blanks, sorted
// by title text in byte order (files of equal titles in the folder's order).
Update update_group(const std::vector<std::string>& line_texts,
                    const std::vector<DataFileTitle>& data_files, bool select_new);
