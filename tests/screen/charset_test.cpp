// The program's locale: which environments count as no locale, and that those
// give UTF-8 where C.UTF-8 exists while any other locale is kept.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "screen/charset.h"
#include "support/tempdir.h"

namespace {

TEST(Charset, WhichEnvironmentsNameNoLocale) {
    struct Case {
        const char *lc_all, *lc_ctype, *lang; // nullptr: unset
        bool plain;
    } cases[] = {
        {nullptr, nullptr, nullptr, true},    {nullptr, nullptr, "C", true},
        {nullptr, nullptr, "POSIX", true},    {"", "", "", true},
        {"C", nullptr, "C.UTF-8", true},    // LC_ALL decides
        {"", "POSIX", "da_DK.UTF-8", true}, // an empty LC_ALL counts as unset
        {nullptr, nullptr, "C.UTF-8", false}, {nullptr, "da_DK.ISO-8859-1", "C", false},
        {"da_DK.UTF-8", "C", "C", false},     {nullptr, nullptr, "c", false}, // names are exact
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_plain_locale(c.lc_all, c.lc_ctype, c.lang), c.plain)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
}

// The character set that use_program_locale gives for an environment, found in
// a child so that this process keeps its own locale; "" when it cannot be run.
std::string codeset_for(const char* lc_all, const char* lc_ctype, const char* lang) {
    int rc = testsupport::run_in_child([&] {
        const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        const char* values[] = {lc_all, lc_ctype, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] == nullptr)
                unsetenv(names[i]);
            else
                setenv(names[i], values[i], 1);
        }
        use_program_locale();
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? 1 : 2;
    });
    return rc == 1 ? "UTF-8" : rc == 2 ? "other" : "";
}

TEST(Charset, NoLocaleMeansUtf8WhereCUtf8IsInstalled) {
    locale_t c_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (c_utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale here";
    freelocale(c_utf8);
    EXPECT_EQ(codeset_for(nullptr, nullptr, nullptr), "UTF-8");
    EXPECT_EQ(codeset_for(nullptr, nullptr, "C"), "UTF-8");
    EXPECT_EQ(codeset_for("POSIX", nullptr, "C.UTF-8"), "UTF-8");
    // A locale that is named is kept, even one that is not installed.
    EXPECT_EQ(codeset_for(nullptr, nullptr, "xx_XX.UTF-8"), "other");
}

} // namespace
