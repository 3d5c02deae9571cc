// Group creation: a new group file that holds every data file of the folder,
// every publication selected, sorted by title. The file is written beside its
// place and put there only when it is whole and no file of that name has
// appeared meanwhile; every way that fails tells the user and adds no group.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "codepage/cp865.h"
#include "formats/datafiles.h"
#include "formats/groupfile.h"
#include "groups/groups.h"
#include "limits/limits.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "screen/console.h"
#include "ui/notices.h"

namespace {

constexpr int kLine = kLineBuffer; // the name typed for the new group
constexpr int kFirstNo = 1;
constexpr int kLastNo = 99;

// The lowest free name 1.PRF-99.PRF; false when every one is taken. A name is
// taken by any entry that holds it in any letter case, whatever its kind (a
// folder, a FIFO, a link that leads nowhere), since a new file could never be
// put in its place.
bool freed_name(char* new_file_name) {
    for (int i = kFirstNo; i <= kLastNo; ++i) {
        std::snprintf(new_file_name, kFileNameBuffer, "%d.PRF", i);
        if (!name_exists(new_file_name)) return true;
    }
    return false;
}

void cannot_create(const char* new_file_name) {
    std::string line = std::string(DK("  Skriftgruppen kan ikke oprettes: ")) + new_file_name;
    show_notice(line.c_str());
}

} // namespace

int create_group_file(char* new_group_name, char* new_file_name) {
    window(5, 10, 75, 10);
    textcolor(15);
    textbackground(0);
    clrscr();
    gotoxy(1, 1);
    cprint(DK("Indtast navn på ny Skriftgruppe ==> "));
    keyboard_line(new_group_name, kLine);
    if (char* nl = std::strchr(new_group_name, kNewline)) *nl = 0;

    clrscr();
    gotoxy(1, 1);
    cprint(DK("Søger efter .DTA-filer..."));
    if (!freed_name(new_file_name)) {
        show_notice(DK("  Ingen ledige gruppenavne (1.PRF-99.PRF)!"));
        return 1;
    }
    TextWriter* file = text_create_new(new_file_name);
    if (file == nullptr) {
        cannot_create(new_file_name);
        return 1;
    }
    text_write(file, new_group_name);
    text_write(file, "\\\n");

    LineList data_files;
    if (read_data_files(data_files) != ListingOutcome::Listed) {
        text_discard(file);
        out_of_memory_notice();
        return 1;
    }
    cprint("sorterer...");
    sort_chain(data_files.head_ref());

    for (const DataRec* p = data_files.head(); p != nullptr; p = p->next) {
        std::string_view title = p->data;
        title.remove_suffix(1); // the backslash the listing put behind the title
        text_write(file, (make_group_line(kSelectedMark, title, p->file_name) + "\n").c_str());
    }
    data_files.reset();
    if (text_commit(file) != SaveFailure::None) {
        cannot_create(new_file_name);
        return 1;
    }
    return 0;
}
