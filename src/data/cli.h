// What every subcommand of kveltaro-data shares: output (always UTF-8, whatever
// the locale), error messages "kveltaro-data: ...", the exit statuses, command
// line arguments taken as UTF-8 into code page 865, and finding a group by its
// file name or its name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h" // SaveFailure

// Exit statuses, a type of their own: all well, problems found, a usage error
// or a file that cannot be read or written, and (søg) memory running out. The
// number is what main returns (exit_code).
enum class ExitStatus { Ok = 0, Problem = 1, Error = 2, OutOfMemory = 3 };
constexpr int exit_code(ExitStatus status) {
    return static_cast<int>(status);
}

// ---- Output ---------------------------------------------------------------

// A UTF-8 text as it stands, on standard output / standard error.
void out_utf8(std::string_view utf8);
void error_utf8(std::string_view utf8);
// A code page 865 text converted to UTF-8 (tab and newline pass as themselves).
void out_865(std::string_view text);
void error_865(std::string_view text);
// The UTF-8 of a code page 865 text, for putting data into a message.
std::string utf8(std::string_view text);

// Bytes for a message: UTF-8 characters as they stand; a byte that is no UTF-8,
// and every control character, escaped (\377, \n, \033), so that a message
// stays one line and shows what the bytes are.
std::string shown(std::string_view bytes);
// A value (UTF-8) for a message: »value« as shown gives it; a value of one
// character that shows as nothing, once or more, by its name ("et mellemrum",
// "et hårdt mellemrum", "en tabulator", "2 mellemrum").
std::string shown_value(std::string_view utf8);
// A code page 865 name for a message: its UTF-8, control characters escaped.
std::string shown_name(std::string_view name);

// Why a save failed, for the end of a message: ": " and the reason in
// Danish ("disken er fuld"), or "" where nothing more is known.
std::string save_reason(SaveFailure failure);

// A subcommand's last word: Status, unless standard output could not be
// written (a full disk, a closed pipe), which is said and gives ExitStatus::Error.
ExitStatus exit_status(ExitStatus status);

// "kveltaro-data: " and the message (UTF-8) and a newline, on standard error.
void error_message(std::string_view utf8_message);
// That a file could not be read: "NAVN findes ikke" when there is no such
// file, "NAVN kan ikke læses" when there is one. displayed is the name as the
// message shows it (UTF-8); exists whether the file is there.
void not_read_message(std::string_view displayed, bool exists);
// Whether a path from the command line names anything (a file, a folder).
bool path_exists(const char* path);
// That the folder of -C could not be taken: it does not exist, is no folder,
// or cannot be read (error_number: errno of the attempt).
void folder_error_message(const char* folder, int error_number);
// A usage error: the message, then a hint at the subcommand's --help; returns
// ExitStatus::Error. command is the subcommand's name ("" for the command itself).
ExitStatus usage_error(std::string_view utf8_message, std::string_view command);

// Walks a subcommand's arguments (argv[0] is its name). A word that begins
// with '-' (but "-" alone), before a lone "--", is an option: on_option gets
// it with its index, which it may move on to take a value, and returns Ok when
// it knows it, std::nullopt when not (then this reports it), or Error after a
// message of its own. The other words go to arguments, at most max_arguments
// of them. Ok, or Error after a message.
using OptionResult = std::optional<ExitStatus>;
ExitStatus
read_arguments(int argc, char** argv, std::size_t max_arguments,
               const std::function<OptionResult(std::string_view option, int& i)>& on_option,
               std::vector<const char*>& arguments);

// True when the arguments after the subcommand's name ask for its help
// (--help or -h anywhere before a lone "--").
bool asks_for_help(int argc, char** argv);
// Writes a help text (UTF-8) to standard output; the exit status, as exit_status
// gives it.
ExitStatus print_help(const char* text);

// ---- Arguments into code page 865 -----------------------------------------

// Converts a UTF-8 argument to code page 865, every character as itself. On a
// character the code page lacks or on invalid UTF-8 it says which on standard
// error (naming the argument by what, e.g. "--titel") and returns false.
bool argument_to_865(std::string_view utf8_arg, std::string_view what, std::string& out);

// ---- Groups ---------------------------------------------------------------

// Finds the group that group names: a group file of the index folder (such as
// 2.PRF, in any letter case), else the group whose name (line 1 up to its first
// backslash) is exactly group. group is the argument as typed (UTF-8).
// Ok with the group file's name in group_file; Error after a message when
// no group or more than one has that name.
ExitStatus find_group_or_report(std::string_view group, std::string& group_file);
