// The form, the help and lookup pages, as the folder gives them.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/cptext.h"
#include "support/tempdir.h"
#include "web/pages.h"

using testsupport::cp;
using testsupport::write_bytes;

namespace {

struct PagesTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        seam::reset_index_folder();
        ASSERT_TRUE(write_bytes("1.PRF", cp("Alle skrifter\\\r\n")));
        ASSERT_TRUE(write_bytes("2.PRF", cp("<b>Færger</b>\\\r\n")));
        ASSERT_TRUE(write_bytes("baneforv", "DSB          De Danske Statsbaner\r\n"));
        ASSERT_TRUE(write_bytes("sogeord", "drejeskive\r\nremise\r\n"));
    }
};

bool has(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

TEST_F(PagesTest, TheFormHasLabelledFieldsAndTheFoldersGroups) {
    const std::string page = web::form_page(web::SearchQuery{}, "");
    EXPECT_TRUE(has(page, "<form class=\"soeg\" action=\"/soeg\" method=\"get\""));
    EXPECT_TRUE(has(page, "<label for=\"g\">Skriftgruppe</label>"));
    EXPECT_TRUE(has(page, "<option value=\"\">Alle datafiler</option>"));
    EXPECT_TRUE(has(page, "<option value=\"1.PRF\">Alle skrifter (1.PRF)</option>"));
    EXPECT_TRUE(has(page, "<option value=\"2.PRF\">&lt;b&gt;Færger&lt;/b&gt; (2.PRF)</option>"));
    for (const char* f :
         {"b\">Baneforvaltning", "o1\">Søgeord 1", "o2\">Søgeord 2", "o3\">Søgeord 3"})
        EXPECT_TRUE(has(page, std::string("<label for=\"") + f + "</label>")) << f;
    EXPECT_TRUE(has(page, "<datalist id=\"baneforvaltninger\"><option value=\"DSB\"></datalist>"));
    EXPECT_TRUE(has(
        page, "<datalist id=\"soegeord\"><option value=\"drejeskive\"><option value=\"remise\">"));
    EXPECT_TRUE(has(page, "<button type=\"submit\">Søg</button>"));
    EXPECT_FALSE(has(page, "role=\"alert\""));
}

// A message is shown as a sentence: a capital first, a full stop last.
TEST(PageMessages, AreSentences) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"feltet »b« er angivet mere end én gang", "Feltet »b« er angivet mere end én gang."},
        {"ærø: intet", "Ærø: intet."},
        {"øst", "Øst."},
        {"å", "Å."},
        {"»x« findes ikke", "»x« findes ikke."},
        {"Der er for mange søgninger; prøv igen om lidt.",
         "Der er for mange søgninger; prøv igen om lidt."},
        {"hvorfor?", "Hvorfor?"},
        {"2.PRF kan ikke åbnes", "2.PRF kan ikke åbnes."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web::as_sentence(c.given), c.shown) << c.given;
}

TEST_F(PagesTest, TheFormShowsTheGivenSearchAndItsMessageEscaped) {
    web::SearchQuery q;
    q.group = "2.prf";
    q.criteria[0] = "\"><script>";
    const std::string page = web::form_page(q, "tegnet »<« kan ikke søges");
    EXPECT_TRUE(has(page, "<option value=\"2.PRF\" selected>"));
    EXPECT_TRUE(has(page, "value=\"&quot;&gt;&lt;script&gt;\""));
    EXPECT_TRUE(has(page, "<p class=\"fejl\" role=\"alert\">Tegnet »&lt;« kan ikke søges.</p>"));
    EXPECT_FALSE(has(page, "<script>"));
    q.group = "Alle skrifter"; // by its name
    EXPECT_TRUE(has(web::form_page(q, ""), "<option value=\"1.PRF\" selected>"));
}

TEST_F(PagesTest, HelpShowsEveryHelpFileOrSaysItIsMissing) {
    ASSERT_TRUE(write_bytes("help1", cp("Første side & <mere>\r\n")));
    const std::string page = web::help_page();
    EXPECT_TRUE(
        has(page, "<h2 id=\"help1\">Hjælp 1</h2>\n<pre>Første side &amp; &lt;mere&gt;\n</pre>"));
    EXPECT_TRUE(has(
        page, "<h2 id=\"help6\">Hjælp 6</h2>\n<p class=\"fejl\">Filen help6 kan ikke åbnes.</p>"));
    EXPECT_TRUE(has(web::lookup_page("sogeord", "Søgeord"), "<pre>drejeskive\nremise\n</pre>"));
}

TEST_F(PagesTest, TheStylesheetHasNoImports) {
    const std::string_view css = web::stylesheet();
    EXPECT_FALSE(css.empty());
    EXPECT_EQ(css.find("@import"), std::string_view::npos);
    EXPECT_EQ(css.find("url("), std::string_view::npos);
}

} // namespace
