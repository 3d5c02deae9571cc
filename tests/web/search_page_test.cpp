// A search asked for over HTTP, without the server: the CSV and the text are
// søg's bytes for the same choices in both comparisons, the page marks what
// matched, gives an overview of the publications with hits, and when nothing
// is found says so, keeps the form and offers what would find something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/command.h"
#include "support/cptext.h"
#include "support/tempdir.h"
#include "web/admission.h"
#include "web/search_page.h"

using testsupport::cp;
using testsupport::write_bytes;

namespace {

struct SearchPageTest : ::testing::Test {
    testsupport::TempDir dir;
    web::Settings settings;
    web::Admission admission{1, 4, std::chrono::milliseconds(30000)};
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        seam::reset_index_folder();
        const std::pair<const char*, std::string> files[] = {
            {"1.PRF", "Testgruppe\\\r\n* Skrift A\\A.DTA\r\n* Skrift B\\B.DTA\r\n"},
            {"2.PRF", "Kun B\\\r\n  Skrift A\\A.DTA\r\n* Skrift B\\B.DTA\r\n"},
            {"A.DTA", "Skrift A\r\n"
                      "1\\DSB\\Næstved: drejeskive\\1923-24\r\n"
                      "2\\dsb\\NÆSTVED remise\\ca. 1900\r\n"
                      "3\\Dsb\\Naestved, Drejeskiven\\\r\n"
                      "4\\SJ\\Göteborg <havn>\\19234\r\n"},
            {"B.DTA", "Skrift B\r\n"
                      "5\\DSB\\Ålborg og Aalborg\\1935\r\n"
                      "6\\DSB\\Gøteborg & Næstved\\1950 og 1960\r\n"},
        };
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(write_bytes(name, cp(bytes))) << name;
    }
    web::Reply get(const std::string& query, web::ResultForm form = web::ResultForm::Page) {
        return web::search_reply(query, form, admission, settings);
    }
};

bool has(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

// Each query with the søg arguments that make the same choices.
struct SameAsSoeg {
    const char* query;
    std::vector<std::string> args;
};

TEST_F(SearchPageTest, CsvAndTextAreSoegsBytesInBothComparisons) {
    const SameAsSoeg cases[] = {
        {"g=1.PRF&b=dsb&o1=naestved", {"-g", "1.PRF", "--bredt", "-b", "dsb", "naestved"}},
        {"g=1.PRF&b=dsb&o1=naestved&noejagtig=1", {"-g", "1.PRF", "-b", "dsb", "naestved"}},
        {"g=1.PRF&b=DSB&o1=N%C3%A6stved&noejagtig=1", {"-g", "1.PRF", "-b", "DSB", "Næstved"}},
        {"o1=g%C3%B6teborg", {"--bredt", "göteborg"}},
        {"fra=1935", {"--bredt", "--fra", "1935"}},
        {"g=Kun+B&til=1950&noejagtig=1", {"-g", "Kun B", "--til", "1950"}},
        {"b=DSB&fra=1900&til=1935", {"--bredt", "-b", "DSB", "--fra", "1900", "--til", "1935"}},
        {"o1=luftskib", {"--bredt", "luftskib"}},
    };
    for (const SameAsSoeg& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> text_args = {"søg"}, csv_args = {"søg", "--csv"};
        text_args.insert(text_args.end(), c.args.begin(), c.args.end());
        csv_args.insert(csv_args.end(), c.args.begin(), c.args.end());
        const testsupport::CommandResult text = testsupport::run_data(text_args);
        const testsupport::CommandResult csv = testsupport::run_data(csv_args);
        ASSERT_TRUE(text.status == 0 || text.status == 1) << text.err;
        EXPECT_EQ(get(c.query, web::ResultForm::Text).body, text.out);
        EXPECT_EQ(get(c.query, web::ResultForm::Csv).body, csv.out);
    }
}

TEST_F(SearchPageTest, TheEntrysOwnCharactersThatMatchedAreMarked) {
    const std::string page = get("g=1.PRF&b=dsb&o1=naestved").body;
    EXPECT_TRUE(has(page, "<td class=\"bf\"><mark>DSB</mark></td>"));
    EXPECT_TRUE(has(page, "<td class=\"bf\"><mark>dsb</mark></td>"));
    EXPECT_TRUE(has(page, "<td class=\"tekst\"><mark>Næstved</mark>: drejeskive</td>"));
    EXPECT_TRUE(has(page, "<td class=\"tekst\"><mark>NÆSTVED</mark> remise</td>"));
    EXPECT_TRUE(has(page, "<td class=\"tekst\">Gøteborg &amp; <mark>Næstved</mark></td>"));
    EXPECT_TRUE(has(page, "<td class=\"side\">1</td>")); // the page and the year are not marked
    // Part of a letter's fold marks the whole letter; two keywords, each marked.
    const std::string parts = get("o1=estv&o2=DREJ").body;
    EXPECT_TRUE(
        has(parts, "<td class=\"tekst\">N<mark>æstv</mark>ed: <mark>drej</mark>eskive</td>"));
    // The exact search marks the exact bytes alone.
    const std::string exact = get("g=1.PRF&o1=Drejeskive&noejagtig=1").body;
    EXPECT_TRUE(has(exact, "<td class=\"tekst\">Naestved, <mark>Drejeskive</mark>n</td>"));
    EXPECT_FALSE(has(exact, "<mark>drejeskive</mark>"));
    EXPECT_TRUE(has(exact, "<dt>Søgning</dt><dd>Nøjagtig"));
}

TEST_F(SearchPageTest, AnOverviewWhereHitsAreInMorePublications) {
    const std::string page = get("g=1.PRF&o1=naestved").body;
    EXPECT_TRUE(has(page, "<nav class=\"oversigt\""));
    EXPECT_TRUE(has(page, "<li><a href=\"#skrift-1\">Skrift A</a>: 3 hits</li>"));
    EXPECT_TRUE(has(page, "<li><a href=\"#skrift-2\">Skrift B</a>: 1 hit</li>"));
    EXPECT_TRUE(has(page, "<section class=\"skrift\" id=\"skrift-1\">"));
    EXPECT_TRUE(has(page, "<section class=\"skrift\" id=\"skrift-2\">"));
    EXPECT_LT(page.find("class=\"oversigt\""), page.find("id=\"skrift-1\""));
    // One publication: no overview.
    EXPECT_FALSE(has(get("g=1.PRF&o1=aalborg").body, "class=\"oversigt\""));
}

// A publication whose hits begin on a later page is linked there.
TEST_F(SearchPageTest, TheOverviewLinksToThePageOfEachPublication) {
    std::string a = "Skrift A\r\n";
    for (int i = 0; i < 501; ++i)
        a += std::to_string(i) + "\\DSB\\remise\\1900\r\n";
    ASSERT_TRUE(write_bytes("A.DTA", a));
    const std::string page = get("g=1.PRF&b=DSB&antal=500").body;
    EXPECT_TRUE(has(page, "<li><a href=\"#skrift-1\">Skrift A</a>: 501 hits</li>"));
    EXPECT_TRUE(has(page, "<li><a href=\"/soeg?g=1.PRF&amp;b=DSB&amp;o1=&amp;o2=&amp;o3=&amp;"
                          "side=2&amp;antal=500#skrift-2\">Skrift B</a>: 2 hits</li>"))
        << page;
    const std::string second = get("g=1.PRF&b=DSB&side=2&antal=500").body;
    EXPECT_TRUE(has(second, "<li><a href=\"/soeg?g=1.PRF&amp;b=DSB&amp;o1=&amp;o2=&amp;o3="
                            "&amp;antal=500#skrift-1\">Skrift A</a>: 501 hits</li>"))
        << second;
    EXPECT_TRUE(has(second, "<li><a href=\"#skrift-2\">Skrift B</a>: 2 hits</li>"));
}

// 2.PRF selects Skrift B alone.
TEST_F(SearchPageTest, NothingFoundKeepsTheFormAndOffersWhatFindsSomething) {
    const std::string none = get("g=2.PRF&o1=drejeskive&o2=luftskib&noejagtig=1").body;
    EXPECT_TRUE(has(none, "<p class=\"ingen\" role=\"status\">Ingen hits: "));
    EXPECT_TRUE(has(none, "<form class=\"soeg\""));
    EXPECT_TRUE(has(none, "value=\"drejeskive\""));
    EXPECT_TRUE(has(none, "value=\"luftskib\""));
    EXPECT_TRUE(has(none, "id=\"noejagtig\" name=\"noejagtig\" value=\"1\" checked"));
    EXPECT_FALSE(has(none, "class=\"forslag\"")); // nothing would find anything

    // Without a keyword: only the one that gives hits is offered.
    const std::string two = get("g=2.PRF&o1=N%C3%A6stved&o2=Drejeskive&noejagtig=1").body;
    EXPECT_TRUE(has(two, "<li><a href=\"/soeg?g=2.PRF&amp;b=&amp;o1=N%C3%A6stved&amp;o2=&amp;"
                         "o3=&amp;noejagtig=1\">Uden søgeord »Drejeskive«</a>: 1 hit</li>"))
        << two;
    EXPECT_FALSE(has(two, "Uden søgeord »Næstved«"));
    EXPECT_FALSE(has(two, "I alle datafiler"));
    EXPECT_FALSE(has(two, "Med bred søgning"));

    // In all data files instead of the group; a lone keyword is not dropped.
    const std::string group = get("g=2.PRF&o1=Drejeskive&noejagtig=1").body;
    EXPECT_TRUE(has(group, "<li><a href=\"/soeg?g=&amp;b=&amp;o1=Drejeskive&amp;o2=&amp;o3=&amp;"
                           "noejagtig=1\">I alle datafiler i stedet for skriftgruppen</a>: 1 "
                           "hit</li>"))
        << group;
    EXPECT_FALSE(has(group, "Uden søgeord"));

    // The forgiving search where the exact one was asked.
    const std::string exact = get("o1=AALBORG&noejagtig=1").body;
    EXPECT_TRUE(has(exact, "<li><a href=\"/soeg?g=&amp;b=&amp;o1=AALBORG&amp;o2=&amp;o3=\">Med "
                           "bred søgning"))
        << exact;
    EXPECT_TRUE(has(exact, "</a>: 1 hit</li>"));
    // A search that finds something offers nothing.
    EXPECT_FALSE(has(get("o1=aalborg").body, "Ingen hits"));
}

TEST_F(SearchPageTest, BadYearsAndNoCriterionAreTheFormWithAMessage) {
    web::Reply r = get("fra=19x");
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(has(r.body, "År fra: »19x« er intet årstal")) << r.body;
    r = get("fra=1950&til=1940", web::ResultForm::Text);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, "År fra 1950 ligger efter År til 1940.\n");
    r = get("b=&o1=", web::ResultForm::Text);
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(has(r.body, "År fra eller År til")) << r.body;
    r = get("o1=G%C3%B6teborg&noejagtig=1", web::ResultForm::Text);
    EXPECT_EQ(r.status, 400); // the exact search keeps the form's alphabet
    EXPECT_EQ(get("o1=G%C3%B6teborg", web::ResultForm::Text).status, 200);
}

} // namespace
