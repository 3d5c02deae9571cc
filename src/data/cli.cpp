// Output, messages, arguments and group lookup shared by the subcommands.
#include "data/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "codepage/cp865.h"
#include "codepage/unicode.h"
#include "core/query.h"
#include "core/save_failure.h"
#include "data/files.h"
#include "data/names.h"
#include "platform/platform.h"

namespace {

// Flushing at once keeps standard output and standard error in the order they were written when
// both go to one place. A failed write is not reported here: it leaves the stream's error flag
// set, which exit_status reads at the end.
void put_text(std::FILE* f, std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

} // namespace

void out_utf8(std::string_view s) {
    put_text(stdout, s);
}
void error_utf8(std::string_view s) {
    put_text(stderr, s);
}
std::string utf8(std::string_view text) {
    return cp865::to_utf8(text);
}
void out_865(std::string_view text) {
    put_text(stdout, utf8(text));
}
void error_865(std::string_view text) {
    put_text(stderr, utf8(text));
}

// Walks the bytes one decoded character at a time. Each turn moves i on by at least one byte, also
// where nothing could be decoded, so broken input cannot stall the loop.
std::string shown(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        int used = cp865::decode_utf8(bytes.data() + i, bytes.size() - i, c);
        bool control = used > 0 && (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0));
        if (used > 0 && !control) {
            out.append(bytes.data() + i, static_cast<std::size_t>(used));
            i += static_cast<std::size_t>(used);
            continue;
        }
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (used == 1 && (b == '\n' || b == '\r' || b == '\t')) {
            out += b == '\n' ? "\\n" : b == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        // A control character of two bytes (C1) is escaped byte by byte, as
        // bytes that are no UTF-8 are.
        std::size_t n = used > 0 ? static_cast<std::size_t>(used) : 1;
        // Three octal digits hold any byte, 0xFF being \377, so oct needs five chars with the
        // backslash and the final null. U+0085, the bytes C2 85, comes out as \302\205.
        for (std::size_t k = 0; k < n; ++k) {
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%03o", static_cast<unsigned char>(bytes[i + k]));
            out += oct;
        }
        i += n;
    }
    return out;
}

std::string save_reason(SaveFailure failure) {
    std::string reason = save_failure_reason(failure);
    return reason.empty() ? reason : ": " + reason;
}

std::string shown_value(std::string_view utf8) {
    std::u32string codes;
    std::size_t pos = 0;
    char32_t code = 0;
    while (next_char(utf8, pos, code) > 0)
        codes += code;
    // An empty value leaves first at 0, which is not among the invisible ones, so it is shown as
    // »«.
    const char32_t first = codes.empty() ? 0 : codes[0];
    const bool invisible = first == ' ' || first == '\t' || first == 0xA0;
    // The count is used only when the whole value was decoded and repeats a single character.
    // Bytes left after pos, or a mix such as a space and a tab, go through shown instead; three
    // spaces pass and give "3 mellemrum".
    if (!invisible || pos != utf8.size() || codes.find_first_not_of(first) != std::u32string::npos)
        return "»" + shown(utf8) + "«";
    if (codes.size() == 1) return named_character(first);
    return std::to_string(codes.size()) + (first == ' '    ? " mellemrum"
                                           : first == '\t' ? " tabulatorer"
                                                           : " hårde mellemrum");
}

std::string shown_name(std::string_view name) {
    // The code page shows its control bytes as pictures (0x1A as an arrow):
    // in a message they are escaped instead, as control characters are.
    std::string out;
    // Code page 865 has one byte per character, so each can be converted alone. Only control bytes
    // may go to shown: 0x9B (ø) is no UTF-8 by itself and would come out as \233.
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        out +=
            b < 0x20 || b == 0x7F ? shown(std::string_view(&c, 1)) : utf8(std::string_view(&c, 1));
    }
    return out;
}

// Both tests are needed: the last flush can succeed after an earlier write failed, and only the
// error flag remembers that. A failure replaces Problem as well as Ok.
ExitStatus exit_status(ExitStatus status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    error_message("standarduddata kan ikke skrives");
    return ExitStatus::Error;
}

void error_message(std::string_view message) {
    std::string s = "kveltaro-data: ";
    s += message;
    s += '\n';
    error_utf8(s);
}

ExitStatus usage_error(std::string_view message, std::string_view command) {
    std::string s(message);
    s += " (se: kveltaro-data ";
    if (!command.empty()) {
        s += command;
        s += ' ';
    }
    s += "--help)";
    error_message(s);
    return ExitStatus::Error;
}

// Stops at a lone "--" as read_arguments does, so a "--help" after it stays an ordinary argument.
bool asks_for_help(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

ExitStatus print_help(const char* text) {
    out_utf8(text);
    return exit_status(ExitStatus::Ok);
}

void not_read_message(std::string_view displayed, bool exists) {
    error_message(std::string(displayed) + (exists ? " kan ikke læses" : " findes ikke"));
}

bool path_exists(const char* path) {
    struct stat st;
    // stat follows symbolic links and fails on one whose target is gone; lstat then still finds
    // the link itself.
    return stat(path, &st) == 0 || lstat(path, &st) == 0;
}

void folder_error_message(const char* folder, int error_number) {
    const std::string displayed = "»" + shown(folder) + "«";
    if (error_number == ENOENT)
        error_message(displayed + " findes ikke");
    else if (error_number == ENOTDIR)
        error_message(displayed + " er ikke en mappe");
    else
        error_message("mappen " + displayed + " kan ikke læses");
}

ExitStatus
read_arguments(int argc, char** argv, std::size_t max_arguments,
               const std::function<OptionResult(std::string_view option, int& i)>& on_option,
               std::vector<const char*>& arguments) {
    const std::string command = argv[0];
    bool only_arguments = false;
    for (int i = 1; i < argc; ++i) {
        // The view is taken before on_option may move i on to a value, so the message below names
        // the option and not its value.
        std::string_view a = argv[i];
        if (!only_arguments && a == "--") {
            // Only the first "--" is dropped; a second one is kept as an argument.
            only_arguments = true;
        } else if (!only_arguments && a.size() > 1 && a[0] == '-') {
            const OptionResult s = on_option(a, i);
            if (!s) return usage_error("ukendt tilvalg »" + shown(a) + "«", command);
            if (*s != ExitStatus::Ok) return *s;
        } else if (arguments.size() < max_arguments) {
            arguments.push_back(argv[i]);
        } else {
            return usage_error("overflødigt argument »" + shown(a) + "«", command);
        }
    }
    return ExitStatus::Ok;
}

bool argument_to_865(std::string_view utf8_arg, std::string_view what, std::string& out) {
    Conversion o = to_865(utf8_arg, false);
    // out is written only on success; after a failed conversion it keeps its former content.
    if (o.error_text.empty()) {
        out = std::move(o.text);
        return true;
    }
    std::string s(what);
    s += ": ";
    s += o.error_text;
    error_message(s);
    return false;
}

ExitStatus find_group_or_report(std::string_view group, std::string& group_file) {
    std::string message;
    if (find_group(group, group_file, &message)) return ExitStatus::Ok;
    error_message(shown(message)); // the argument in it, its control characters escaped
    return ExitStatus::Error;
}
