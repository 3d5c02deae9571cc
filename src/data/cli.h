// What every subcommand of kveltaro-data shares: output (always UTF-8, whatever
// the locale), error messages "kveltaro-data: ...", the exit statuses, command
// line arguments taken as UTF-8 into code page 865, and finding a group by its
// file name or its name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses: all well, problems found, a usage error or a file that cannot
// be read or written.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusProblem = 1;
inline constexpr int kStatusFejl = 2;

// ---- Output ---------------------------------------------------------------

// A UTF-8 text as it stands, on standard output / standard error.
void UdUtf8(std::string_view Utf8);
void FejlUtf8(std::string_view Utf8);
// A code page 865 text converted to UTF-8 (tab and newline pass as themselves).
void Ud865(std::string_view Tekst);
void Fejl865(std::string_view Tekst);
// The UTF-8 of a code page 865 text, for putting data into a message.
std::string Utf8(std::string_view Tekst);

// Bytes for a message: UTF-8 characters as they stand; a byte that is no UTF-8,
// and every control character, escaped (\377, \n, \033), so that a message
// stays one line and shows what the bytes are.
std::string shown(std::string_view bytes);
// A code page 865 name for a message: its UTF-8, control characters escaped.
std::string shown_name(std::string_view name);

// Why the last save failed, for the end of a message: ": " and the reason in
// Danish ("disken er fuld"), or "" where nothing more is known.
std::string save_reason();

// A subcommand's last word: Status, unless standard output could not be
// written (a full disk, a closed pipe), which is said and gives kStatusFejl.
int Slutstatus(int Status);

// "kveltaro-data: " and the message (UTF-8) and a newline, on standard error.
void Fejlbesked(std::string_view Utf8Besked);
// That a file could not be read: "NAVN findes ikke" when there is no such
// file, "NAVN kan ikke læses" when there is one. Vist is the name as the
// message shows it (UTF-8); Findes whether the file is there.
void IkkeLaestBesked(std::string_view Vist, bool Findes);
// Whether a path from the command line names anything (a file, a folder).
bool StiFindes(const char* Sti);
// That the folder of -C could not be taken: it does not exist, is no folder,
// or cannot be read (Fejlnr: errno of the attempt).
void MappeFejlBesked(const char* Mappe, int Fejlnr);
// A usage error: the message, then a hint at the subcommand's --help; returns
// kStatusFejl. Kommando is the subcommand's name ("" for the command itself).
int Brugsfejl(std::string_view Utf8Besked, std::string_view Kommando);

// Walks a subcommand's arguments (argv[0] is its name). A word that begins
// with '-' (but "-" alone), before a lone "--", is an option: PaaTilvalg gets
// it with its index, which it may move on to take a value, and returns
// kStatusOk when it knows it, kUkendtTilvalg when not (then this reports it),
// or kStatusFejl after a message of its own. The other words go to Argumenter,
// at most MaxArgumenter of them. kStatusOk, or kStatusFejl after a message.
inline constexpr int kUkendtTilvalg = -1;
int LaesArgumenter(int argc, char** argv, std::size_t MaxArgumenter,
                   const std::function<int(std::string_view Tilvalg, int& i)>& PaaTilvalg,
                   std::vector<const char*>& Argumenter);

// True when the arguments after the subcommand's name ask for its help
// (--help or -h anywhere before a lone "--").
bool BederOmHjaelp(int argc, char** argv);
// Writes a help text (UTF-8) to standard output; the exit status, as Slutstatus
// gives it.
int VisHjaelp(const char* Tekst);

// ---- Arguments into code page 865 -----------------------------------------

// Converts a UTF-8 argument to code page 865, every character as itself. On a
// character the code page lacks or on invalid UTF-8 it says which on standard
// error (naming the argument by Hvad, e.g. "--titel") and returns 1; else 0.
int ArgumentTil865(std::string_view Utf8Arg, std::string_view Hvad, std::string& Ud);

// ---- Groups ---------------------------------------------------------------

// Finds the group that Gruppe names: a group file of the index folder (such as
// 2.PRF, in any letter case), else the group whose name (line 1 up to its first
// backslash) is exactly Gruppe. Gruppe is the argument as typed (UTF-8).
// 0 with the group file's name in PrfFilNavn; kStatusFejl after a message when
// no group or more than one has that name.
int FindGruppe(std::string_view Gruppe, std::string& PrfFilNavn);
