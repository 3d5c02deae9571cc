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

// Builds whole pages from a small folder and looks for pieces of HTML in the returned strings. The
// fixture writes two groups and both lookup lists before each test; a test adds or replaces files
// before it asks for a page, so that the page shows them. Two tests need no folder and call
// as_sentence and append_reflowed directly. Because the checks compare exact text, the order of
// attributes and the escaping are part of what is checked.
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

// The search goes on one character after each find, so overlapping finds count too: aa occurs
// twice in aaa.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(PagesTest, TheFormHasLabelledFieldsAndTheFoldersGroups) {
    // An empty query and an empty message give the form as first opened, which is why no alert and
    // no invalid field may appear further down.
    const std::string page = web::form_page(web::SearchQuery{}, "");
    EXPECT_TRUE(has(page, "<form class=\"soeg\" action=\"/soeg\" method=\"get\""));
    EXPECT_TRUE(has(page, "<label for=\"g\">Skriftgruppe</label>"));
    EXPECT_TRUE(has(page, "<option value=\"\">Alle datafiler</option>"));
    EXPECT_TRUE(has(page, "<option value=\"1.PRF\">Alle skrifter</option>"));
    // The group's name comes from a file, so its markup must arrive as text and not as tags.
    EXPECT_TRUE(has(page, "<option value=\"2.PRF\">&lt;b&gt;Færger&lt;/b&gt;</option>"));
    // Each string holds the id, the end of the for attribute and the label's text; the first
    // becomes <label for="b">Baneforvaltning</label>.
    for (const char* f :
         {"b\">Baneforvaltning", "o1\">Søgeord 1", "o2\">Søgeord 2", "o3\">Søgeord 3"})
        EXPECT_TRUE(has(page, std::string("<label for=\"") + f + "</label>")) << f;
    // The file's line also holds the full name, but only its first word, DSB, is offered.
    EXPECT_TRUE(has(page, "<datalist id=\"baneforvaltninger\"><option value=\"DSB\"></datalist>"));
    EXPECT_TRUE(has(
        page, "<datalist id=\"soegeord\"><option value=\"drejeskive\"><option value=\"remise\">"));
    EXPECT_TRUE(has(page, "<button type=\"submit\">Søg</button>"));
    EXPECT_FALSE(has(page, "role=\"alert\""));
    EXPECT_FALSE(has(page, "aria-invalid"));
    EXPECT_TRUE(has(page, "<title>Søgning i registret - KVELTARO</title>"));
    EXPECT_TRUE(has(page, "<meta name=\"description\" content=\""));
    EXPECT_TRUE(has(page, "<link rel=\"icon\" href=\"/favicon.svg\""));
    // Every patterned field says its rule in Danish; the rule line names the
    // characters without the one that is only taken for old files' sake.
    const std::string rule = "title=\"Kun bogstaver, cifre og #";
    std::size_t patterned = 0, titled = 0;
    for (std::size_t at = page.find("pattern="); at != std::string::npos;
         at = page.find("pattern=", at + 1)) {
        ++patterned;
        // The search for the title stops at the end of the same tag, so a title in a later field
        // cannot be counted for this one. It finds the title only if that stands after pattern,
        // and relies on no > inside the pattern.
        const std::size_t end = page.find('>', at);
        // The comparison adds 1 or 0. The two year fields have a pattern but not this title, hence
        // 6 and 4 below.
        titled += page.substr(at, end - at).find(rule) != std::string::npos;
    }
    EXPECT_EQ(patterned, 6u); // the four criteria and the two years
    EXPECT_EQ(titled, 4u);
    const std::size_t line = page.find("<p class=\"regel\">");
    ASSERT_NE(line, std::string::npos);
    // Only the paragraph with the rule is searched, from its opening tag to the next </p>; the
    // character may still occur elsewhere on the page, as in a pattern.
    EXPECT_EQ(page.substr(line, page.find("</p>", line) - line).find("╧"), std::string::npos);
}

// Two groups of one name are told apart by their files, the others not.
TEST_F(PagesTest, GroupsSharingANameShowTheirFiles) {
    // The fixture's 1.PRF already has this name, so both must now show their file, while 2.PRF
    // stays as it was.
    ASSERT_TRUE(write_bytes("3.PRF", cp("Alle skrifter\\\r\n")));
    const std::string page = web::form_page(web::SearchQuery{}, "");
    EXPECT_TRUE(has(page, ">Alle skrifter (1.PRF)</option>"));
    EXPECT_TRUE(has(page, ">Alle skrifter (3.PRF)</option>"));
    EXPECT_TRUE(has(page, "<option value=\"2.PRF\">&lt;b&gt;Færger&lt;/b&gt;</option>"));
}

// A message about a field: the title says it is an error, the field is marked
// invalid and described by the message.
TEST_F(PagesTest, TheBadFieldIsMarkedAndDescribedByTheMessage) {
    web::SearchQuery q;
    // criteria[0] is the field b and criteria[1] to criteria[3] are o1 to o3, so this is the value
    // of the field named in the call below.
    q.criteria[1] = "a b";
    const std::string page = web::form_page(q, "Søgeord 1 kan ikke søges.", "o1");
    // The title alone gets the word Fejl; the heading stays the same as without a message.
    EXPECT_TRUE(has(page, "<title>Fejl: Søgning i registret - KVELTARO</title>"));
    EXPECT_TRUE(has(page, "<h1>Søgning i registret</h1>"));
    EXPECT_TRUE(
        has(page, "<p class=\"fejl\" id=\"fejl\" role=\"alert\">Søgeord 1 kan ikke søges.</p>"));
    const std::size_t field = page.find("id=\"o1\"");
    ASSERT_NE(field, std::string::npos);
    // Cuts out the rest of the field's tag, from its id to the closing >. The attributes looked
    // for must therefore stand after the id.
    const std::string input = page.substr(field, page.find('>', field) - field);
    EXPECT_TRUE(has(input, "aria-invalid=\"true\" aria-describedby=\"fejl\"")) << input;
    // One mark on the whole page shows that the other fields were left alone.
    EXPECT_EQ(count_of(page, "aria-invalid"), 1u);
}

// A message is shown as a sentence: a capital first, a full stop last.
TEST(PageMessages, AreSentences) {
    // The first letter is raised even where it takes two bytes, as æ and å do. A quotation mark or
    // a digit in front stays, and the word after it is not raised. A text that already ends in a
    // full stop or a question mark gets no second one, and an empty text stays empty.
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
    // The file is 2.PRF: a group is found by its file name whatever the case, and the option keeps
    // the folder's spelling.
    q.group = "2.prf";
    // Unescaped, the quote and the > would end the value attribute and the rest would become a
    // tag.
    q.criteria[0] = "\"><script>";
    // The message is made a sentence and escaped as well: tegnet gets its capital, the full stop
    // is added and < becomes &lt;.
    const std::string page = web::form_page(q, "tegnet »<« kan ikke søges");
    EXPECT_TRUE(has(page, "<option value=\"2.PRF\" selected>"));
    EXPECT_TRUE(has(page, "value=\"&quot;&gt;&lt;script&gt;\""));
    EXPECT_TRUE(has(
        page, "<p class=\"fejl\" id=\"fejl\" role=\"alert\">Tegnet »&lt;« kan ikke søges.</p>"));
    EXPECT_FALSE(has(page, "<script>"));
    q.group = "Alle skrifter"; // by its name
    EXPECT_TRUE(has(web::form_page(q, ""), "<option value=\"1.PRF\" selected>"));
}

// The page's own help links the program's six help texts by their headings,
// and its examples run searches.
TEST_F(PagesTest, TheHelpLinksTheProgramsHelpTexts) {
    // The link's text is the first line that is not blank, here the second line of the file. Only
    // help1 is written, so the link to the sixth text falls back on its number.
    ASSERT_TRUE(write_bytes("help1", cp("\r\nFørste side & <mere>\r\n===\r\n")));
    const std::string page = web::help_page();
    EXPECT_TRUE(has(page, "<title>Hjælp - KVELTARO</title>"));
    EXPECT_TRUE(has(page, "<li><a href=\"/hjaelp/1\">Første side &amp; &lt;mere&gt;</a></li>"));
    EXPECT_TRUE(has(page, "<li><a href=\"/hjaelp/6\">Hjælpetekst 6</a></li>"));
    // The example's address stands in an attribute, so its & signs must be written as &amp;.
    for (const char* part : {"Nøjagtig søgning", "År fra", "Hent til regneark",
                             "<a href=\"/soeg?g=&amp;b=DSB&amp;o1=drejeskive"})
        EXPECT_TRUE(has(page, part)) << part;
    EXPECT_FALSE(has(page, "<pre"));
    // A help text that cannot be read still gives a page, with the file's name in the message.
    EXPECT_TRUE(
        has(web::program_help_page(6), "<p class=\"fejl\">Filen help6 kan ikke åbnes.</p>"));
    const std::string first = web::program_help_page(1);
    EXPECT_TRUE(has(first, "<h2>Første side &amp; &lt;mere&gt;</h2>"));
    EXPECT_TRUE(has(first, "href=\"/hjaelp/2\">Næste hjælpetekst</a>"));
    // The first text has a link onwards but none back.
    EXPECT_FALSE(has(first, "Forrige hjælpetekst"));
}

// A help text's lines become HTML that reflows: headings from underlined
// lines, paragraphs joined, bullets, numbers and keys with their continued
// lines, a screen's line as it stands.
TEST(ReflowedHelp, LinesBecomeBlocks) {
    // Indentation and blanks decide the block. An indented line without a mark of its own
    // continues the item above it. Two or more blanks part a key from its text, so PilOp, PilNed
    // with its single blank stays one key. Lines with ==> keep their breaks as <br>, while a
    // paragraph's lines are joined by one blank.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* html;
    } cases[] = {
        {"heading",
         {"TASTER", "======", "", "Skærmen", "-------"},
         "<h2>TASTER</h2>\n<h3>Skærmen</h3>\n"},
        {"paragraph",
         {"En linie", "og den næste.  ", "", "Ny."},
         "<p>En linie og den næste.</p>\n<p>Ny.</p>\n"},
        {"bullets",
         {"Med den kan du", "  - samle skrifterne,", "    og vælge dem,", "  - søge."},
         "<p>Med den kan du</p>\n<ul>\n<li>samle skrifterne, og vælge dem,</li>\n"
         "<li>søge.</li>\n</ul>\n"},
        {"numbers",
         {"  1. Tryk 1.", "     Vælg.", "  2. Søg."},
         "<ol>\n<li>Tryk 1. Vælg.</li>\n<li>Søg.</li>\n</ol>\n"},
        {"keys",
         {"  PilOp, PilNed  en linie op", "                 eller ned.", "  F1   hjælp."},
         "<dl class=\"taster\">\n<dt>PilOp, PilNed</dt><dd>en linie op eller ned.</dd>\n"
         "<dt>F1</dt><dd>hjælp.</dd>\n</dl>\n"},
        {"screen",
         {"  Gem som ==> <fil>", "  Navn ==>"},
         "<p class=\"skaerm\">Gem som ==&gt; &lt;fil&gt;<br>Navn ==&gt;</p>\n"},
        {"a list ends at a line that is not indented",
         {"  - a", "b"},
         "<ul>\n<li>a</li>\n</ul>\n<p>b</p>\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& l : c.lines)
            lines.push_back(cp(l));
        std::string html;
        // With 2 as the last argument, a line underlined with = becomes h2 and one underlined with
        // - becomes h3.
        web::append_reflowed(html, lines, 2);
        EXPECT_EQ(html, c.html) << c.name;
    }
}

// The lookup lists: entries as links to a search by them, a table under the
// file's own heading line, the other lines as text.
TEST_F(PagesTest, TheLookupListsLinkEveryEntryToASearch) {
    // Cells are parted by runs of blanks, not by column positions: De Danske Statsbaner keeps its
    // single blanks, and fra 1885 is the third cell though it begins further right than Årene. The
    // dashes cover two columns, yet the heading gives three.
    ASSERT_TRUE(write_bytes(
        "baneforv", cp("Baneforvaltninger\r\n\r\nSkriv forkortelsen\r\nmed store bogstaver.\r\n"
                       "\r\nForkortelse  Navn             Årene\r\n-----------  ----\r\n"
                       "DSB          De Danske Statsbaner  fra 1885\r\n"
                       "ØSB          Østbanen         fra 1879\r\n\r\nSJ finder også SJS.\r\n")));
    const std::string page = web::lookup_page("baneforv", "Baneforvaltninger", true);
    EXPECT_TRUE(has(page, "<p>Skriv forkortelsen med store bogstaver.</p>"));
    EXPECT_TRUE(has(page, "<thead><tr><th scope=\"col\">Forkortelse</th><th scope=\"col\">Navn"
                          "</th><th scope=\"col\">Årene</th></tr></thead>"));
    EXPECT_TRUE(has(page, "<tr><td><a href=\"/soeg?g=&amp;b=DSB&amp;o1=&amp;o2=&amp;o3=\">DSB</a>"
                          "</td><td>De Danske Statsbaner</td><td>fra 1885</td></tr>"));
    // The file's Ø is one code page byte; in the address it must be UTF-8, C3 98, for the search
    // to read it back.
    EXPECT_TRUE(has(page, "<a href=\"/soeg?g=&amp;b=%C3%98SB&amp;o1=&amp;o2=&amp;o3=\">ØSB</a>"));
    // The blank line ends the table, so the line after it is a paragraph again.
    EXPECT_TRUE(has(page, "<p>SJ finder også SJS.</p>"));
    EXPECT_FALSE(has(page, "-----"));
    EXPECT_FALSE(has(page, "<pre"));

    ASSERT_TRUE(write_bytes("sogeord", cp("Søgeord i registret\r\n\r\nfærge\r\nremise\r\n")));
    // With false, the entries are single words that go into o1, where the abbreviations above went
    // into b.
    const std::string words = web::lookup_page("sogeord", "Søgeord", false);
    EXPECT_TRUE(has(words, "<p>Søgeord i registret</p>"));
    EXPECT_TRUE(has(words, "<ul class=\"ord\">\n<li><a href=\"/soeg?g=&amp;b=&amp;o1=f%C3%A6rge"
                           "&amp;o2=&amp;o3=\">færge</a></li>\n<li>"));
    EXPECT_TRUE(has(web::lookup_page("findes", "X", false),
                    "<p class=\"fejl\">Filen findes kan ikke åbnes.</p>"));
}

TEST_F(PagesTest, TheStylesheetHasNoImports) {
    const std::string_view css = web::stylesheet();
    // The searches below would also succeed on an empty text, so that is ruled out first.
    EXPECT_FALSE(css.empty());
    EXPECT_EQ(css.find("@import"), std::string_view::npos);
    EXPECT_EQ(css.find("url("), std::string_view::npos);
    EXPECT_NE(css.find("background: Canvas; color: CanvasText;"), std::string_view::npos);
    EXPECT_NE(css.find("@media print"), std::string_view::npos);
    // rfind with position 0 tries only the start of the text, so 0 means that the icon begins with
    // this tag.
    EXPECT_EQ(web::favicon().rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
}

} // namespace
