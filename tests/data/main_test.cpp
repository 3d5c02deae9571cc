// kveltaro-data's own command line: --help, --version, -C, the subcommands'
// --help, usage errors; and UTF-8 output whatever the locale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/data_support.h"
#include "support/case_name.h"

using namespace testsupport;

namespace {

struct LineCase {
    std::vector<std::string> args;
    std::string out_starts; // the start of standard output
    std::string err;        // the whole of standard error
    int status;
};

const std::string kVersion = std::string("kveltaro-data ") + KVELTARO_VERSION + "\n";

std::vector<LineCase> cases() {
    return {
        {{"--help"}, "kveltaro-data - egne data til KVELTARO", "", 0},
        {{"-h"}, "kveltaro-data - egne data til KVELTARO", "", 0},
        {{"--version"}, kVersion, "", 0},
        {{"-C", "idx", "--version"}, kVersion, "", 0},
        {{"tjek", "--help"}, "Brug: kveltaro-data [-C MAPPE] tjek [--alle]\n", "", 0},
        {{"importer", "--help"}, "Brug: kveltaro-data [-C MAPPE] importer", "", 0},
        {{"eksporter", "-h"}, "Brug: kveltaro-data [-C MAPPE] eksporter FIL", "", 0},
        {{"-C", "findes-ikke", "opdater", "--help"},
         "Brug: kveltaro-data [-C MAPPE] opdater",
         "kveltaro-data: »findes-ikke« findes ikke\n",
         2},
        {{}, "", "kveltaro-data: der mangler en underkommando (se: kveltaro-data --help)\n", 2},
        {{"slet"},
         "",
         "kveltaro-data: ukendt underkommando »slet« (se: kveltaro-data --help)\n",
         2},
        {{"--verbose", "tjek"},
         "",
         "kveltaro-data: ukendt tilvalg »--verbose« (se: kveltaro-data --help)\n",
         2},
        {{"-C"}, "", "kveltaro-data: -C mangler en mappe (se: kveltaro-data --help)\n", 2},
        {{"-C", "idx", "-C", "idx", "tjek"},
         "",
         "kveltaro-data: -C må kun angives én gang (se: kveltaro-data --help)\n",
         2},
        {{"-C", "findes-ikke", "tjek"}, "", "kveltaro-data: »findes-ikke« findes ikke\n", 2},
        {{"-C", "idx/fil", "tjek"}, "", "kveltaro-data: »idx/fil« er ikke en mappe\n", 2},
    };
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, AnswersAsDocumented) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"fil", "x"}}));
    const LineCase& c = GetParam();
    CommandResult r = run_data(c.args);
    // A folder that cannot be opened is refused before the subcommand runs.
    if (c.status == 2 && !c.out_starts.empty()) {
        EXPECT_EQ(r.out, "");
    } else {
        EXPECT_EQ(r.out.substr(0, c.out_starts.size()), c.out_starts);
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// Each case is named by its arguments ("3_C_idx_version").
std::string name_of(const ::testing::TestParamInfo<LineCase>& info) {
    std::string args;
    for (const std::string& a : info.param.args)
        args += a + " ";
    return testsupport::case_name(info.index, args);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(cases()), name_of);

// Messages, help texts and exported text are UTF-8 under the C locale too.
TEST(CommandLine, Utf8WhateverTheLocale) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_bytes("a.dta", cp("Færger\r\n")));
    const char* old = std::getenv("LC_ALL");
    std::string saved = old != nullptr ? old : "";
    setenv("LC_ALL", "C", 1);
    CommandResult output = run_data({"eksporter", "a.dta"});
    CommandResult hj = run_data({"--help"});
    CommandResult failure = run_data({"-C", "æ", "tjek"});
    if (old != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(output.out, "Færger\n");
    EXPECT_NE(hj.out.find("Afslutningsstatus: 0 i orden"), std::string::npos);
    EXPECT_EQ(failure.err, "kveltaro-data: »æ« findes ikke\n");
}

// Characters, not bytes: every byte but a UTF-8 continuation byte.
std::size_t utf8_length(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The help texts are filled: inside a sentence a line breaks early only where
// the next word would not have fitted (the indented option lists aside).
TEST(CommandLine, HelpTextsBreakAtWordBoundaries) {
    const std::vector<std::vector<std::string>> helps = {{"--help"},
                                                         {"tjek", "--help"},
                                                         {"importer", "--help"},
                                                         {"eksporter", "--help"},
                                                         {"opdater", "--help"},
                                                         {"søg", "--help"}};
    for (const auto& args : helps) {
        CommandResult r = run_data(args);
        ASSERT_EQ(r.status, 0) << args[0];
        std::vector<std::string> lines;
        for (std::size_t pos = 0; pos < r.out.size();) {
            std::size_t nl = r.out.find('\n', pos);
            if (nl == std::string::npos) nl = r.out.size();
            lines.push_back(r.out.substr(pos, nl - pos));
            pos = nl + 1;
        }
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::string& next = lines[i + 1];
            if (line.empty() || next.empty() || line[0] == ' ' || next[0] == ' ') continue;
            if (line.back() == '.' || line.back() == ':') continue;
            const std::string word = next.substr(0, next.find(' '));
            const std::size_t width = utf8_length(line) + 1 + utf8_length(word);
            EXPECT_TRUE(utf8_length(line) >= 60 || width > 72)
                << args[0] << ": »" << line << "« could have taken »" << word << "«";
        }
    }
}

} // namespace

namespace {

// A standard output that cannot be written is said, with exit status 2, for
// every subcommand that writes to it, and for the help and the version.
TEST(CommandLine, AFullStandardOutputIsAnError) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "A\r\n1\\a\\b\\c\r\n"}, {"1.PRF", "Alle\\\r\n"}}));
    ASSERT_TRUE(write_bytes("ny.txt", "Ny\n"));
    const std::vector<std::vector<std::string>> runs = {
        {"eksporter", "idx/A.DTA"},
        {"eksporter", "idx/A.DTA", "--csv"},
        {"-C", "idx", "tjek"},
        {"-C", "idx", "opdater", "1.PRF"},
        {"-C", "idx", "importer", "ny.txt"},
        {"--help"},
        {"--version"},
        {"tjek", "--help"},
    };
    for (const auto& args : runs) {
        std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full",
                                      KVELTARO_DATA_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult r = run_command(argv);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.back();
        EXPECT_EQ(r.err, "kveltaro-data: standarduddata kan ikke skrives\n") << args.back();
    }
}

} // namespace

namespace {

// An index folder that cannot be written: importer and opdater say so with
// exit status 2 and leave the folder as it was.
TEST(CommandLine, AFolderThatCannotBeWritten) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(write_files("idx", {{"A.DTA", "A\r\n"}, {"1.PRF", "Alle\\\r\n"}}));
    ASSERT_TRUE(write_bytes("ny.txt", "Ny\n"));
    ASSERT_EQ(chmod("idx", 0555), 0);
    auto check = [] {
        auto before = folder_files("idx");
        CommandResult imp = run_data({"-C", "idx", "importer", "ny.txt"});
        CommandResult update = run_data({"-C", "idx", "opdater", "Alle"});
        return imp.status == 2 &&
               imp.err == "kveltaro-data: NY.DTA kan ikke skrives i registermappen: adgang "
                          "nægtet\n" &&
               update.status == 2 &&
               update.err == "kveltaro-data: 1.PRF kan ikke skrives; gruppen er uændret: adgang "
                             "nægtet\n" &&
               update.out == "" && folder_files("idx") == before;
    };
    int r = 0;
    if (geteuid() != 0) {
        r = check() ? 0 : 1;
    } else {
        // Root writes into every folder: the check runs as an unprivileged user.
        ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
        r = run_as_nobody([&] { return check() ? 0 : 1; });
        if (r == kChildSkip) GTEST_SKIP() << "cannot become an unprivileged user";
    }
    chmod("idx", 0755);
    EXPECT_EQ(r, 0);
}

// A folder that can be searched but not listed would look empty (no data
// files, no groups, every help file missing): every subcommand refuses it.
TEST(CommandLine, AFolderThatCannotBeListedIsAnError) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    Files f = help_files();
    f.push_back({"A.DTA", "Amager\r\n1\\DSB\\Drejeskive\\1900\r\n"});
    f.push_back({"1.PRF", "Alle\\\r\n* Amager\\A.DTA\r\n"});
    ASSERT_TRUE(write_files("idx", f));
    ASSERT_EQ(chmod("idx", 0311), 0);
    ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
    int r = run_as_nobody([] {
        const std::vector<std::vector<std::string>> runs = {
            {"-C", "idx", "tjek"},
            {"-C", "idx", "søg", "-g", "1.PRF", "DSB"},
            {"-C", "idx", "opdater", "1.PRF"},
            {"-C", "idx", "eksporter", "A.DTA"},
        };
        for (const auto& args : runs) {
            CommandResult c = run_data(args);
            if (c.status != 2 || c.out != "" ||
                c.err != "kveltaro-data: mappen kan ikke læses: idx\n")
                return 10;
        }
        return 0;
    });
    chmod("idx", 0755);
    if (r == kChildSkip) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(r, 0);
}

// Bytes of arguments that are no UTF-8 text, and control characters, are shown
// escaped in messages, so that a message stays one line and shows the bytes.
TEST(CommandLine, MessagesShowArgumentBytesEscaped) {
    TempDir t;
    ASSERT_TRUE(t.ok());
    CommandResult r = run_data({"-C", "raw\377dir\033[", "tjek"});
    EXPECT_EQ(r.err, "kveltaro-data: »raw\\377dir\\033[« findes ikke\n");
    r = run_data({"--x\n\x9b"});
    EXPECT_EQ(r.err.rfind("kveltaro-data: ukendt tilvalg »--x\\n\\233«", 0), 0u) << r.err;
}

} // namespace
