// kveltaro-web over HTTP on a free port of 127.0.0.1, in small fixture folders:
// the result as kveltaro-data søg gives it for the run's shared cases, the
// escaping of what the files hold, the requests that name paths or use other
// methods, the request's limits, the headers, the pages of a large result, a
// search that runs out of memory, a data file added while it runs, and the
// answers against those of the run that keeps its list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/output.h"
#include "core/query.h"
#include "core/search.h"
#include "formats/groupfile.h"
#include "lines/lines.h"
#include "lines/nodes.h"
#include "platform/platform.h"
#include "platform/test_seams.h"
#include "search/run_cases.h"
#include "support/command.h"
#include "support/cptext.h"
#include "support/http_client.h"
#include "support/sanitizer.h"
#include "support/tempdir.h"
#include "support/web_server.h"
#include "web/html.h"
#include "web/pages.h"
#include "web/server.h"

using namespace searchcases;
using testsupport::cp;
using testsupport::write_bytes;

namespace {

using Criteria = char[kCriteriaCount][kCriterionSize];

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ServerTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    testsupport::RunningServer running;
    int port = -1;

    // The test leaves SIGPIPE's action as it found it, whatever the server
    // and the client do (kveltaro-web ignores it itself).
    struct sigaction pipe_before {};

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        seam::reset_index_folder();
        sigaction(SIGPIPE, nullptr, &pipe_before);
    }
    void TearDown() override {
        running.stop();
        seam::reset_index_folder();
        sigaction(SIGPIPE, &pipe_before, nullptr);
    }
    void start(web::Settings settings = {}) {
        port = running.start(settings);
        ASSERT_GT(port, 0);
    }
    // The targets are given encoded.
    std::optional<testsupport::HttpResponse>
    get(const std::string& target,
        const std::vector<std::pair<std::string, std::string>>& headers = {},
        const std::string& method = "GET") {
        testsupport::HttpResponse r;
        if (!testsupport::http_request(port, method, target, r, headers)) return std::nullopt;
        return r;
    }
    static void write(const Files& files) {
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(write_bytes(name, cp(bytes))) << name;
    }
};

std::string query_of(const criterion_ptrs& k, const std::string& group = "1.PRF") {
    return "g=" + web::url_encode(group) + "&b=" + web::url_encode(k.administration) +
           "&o1=" + web::url_encode(k.keyword1) + "&o2=" + web::url_encode(k.keyword2) +
           "&o3=" + web::url_encode(k.keyword3) + "&noejagtig=1";
}

TEST_F(ServerTest, TheSharedCasesGiveSoegsBytesAndTheSameHits) {
    start();
    for (const Cases& t : kCases) {
        SCOPED_TRACE(t.name_text);
        write(kBaseFiles);
        write(t.extra);
        const std::string q = query_of(t.k);
        const std::vector<std::string> criteria = {"-b", t.k.administration, t.k.keyword1,
                                                   t.k.keyword2, t.k.keyword3};
        std::vector<std::string> csv_args = {"søg", "-g", "1.PRF", "--csv"};
        csv_args.insert(csv_args.end(), criteria.begin(), criteria.end());
        std::vector<std::string> text_args = {"søg", "-g", "1.PRF"};
        text_args.insert(text_args.end(), criteria.begin(), criteria.end());
        const testsupport::CommandResult csv = testsupport::run_data(csv_args);
        const testsupport::CommandResult text = testsupport::run_data(text_args);
        ASSERT_TRUE(csv.status == 0 || csv.status == 1) << csv.err;

        auto r = get("/soeg.csv?" + q);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, csv.out);
        EXPECT_EQ(r->header("Content-Type"), "text/csv; charset=utf-8");
        r = get("/soeg.txt?" + q);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, text.out);
        r = get("/soeg?" + q);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(count(r->body, "<tr><td class=\"side\">"), static_cast<std::size_t>(t.hits));
        EXPECT_NE(
            r->body.find(std::to_string(t.line_count) + " linier læst, " + std::to_string(t.hits)),
            std::string::npos);
    }
}

// Without a group every data file of the folder is searched, as søg without -g
// (the page's forgiving search is søg's --bredt).
TEST_F(ServerTest, WithoutAGroupEveryDataFileAsSoegWithoutG) {
    write(kBaseFiles);
    write({{"C.DTA", "Skrift C\r\n9\\DSB\\Drejeskive på Ærø\\1961\r\n"}});
    start();
    for (const char* g : {"", "&g="}) {
        auto r = get(std::string("/soeg.txt?b=DSB&o1=Drejeskive") + g);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body,
                  testsupport::run_data({"søg", "--bredt", "-b", "DSB", "Drejeskive"}).out);
        r = get(std::string("/soeg.csv?b=DSB&o1=Drejeskive") + g);
        ASSERT_TRUE(r);
        EXPECT_EQ(
            r->body,
            testsupport::run_data({"søg", "--bredt", "--csv", "-b", "DSB", "Drejeskive"}).out);
    }
    EXPECT_NE(get("/soeg?b=DSB&o1=Drejeskive")->body.find("<mark>Drejeskive</mark> på Ærø"),
              std::string::npos);
}

TEST_F(ServerTest, WhatTheFilesHoldIsShownAsText) {
    write(
        {{"1.PRF", "<b>Gruppe</b>\\\r\n* <script>alert(1)</script>\\A.DTA\r\n"},
         {"A.DTA", "<script>alert(1)</script>\r\n1\\DSB\\\"Bro\" & <i>sporskifte</i>\\1900\r\n"}});
    start();
    auto r = get("/soeg?g=1.PRF&b=DSB");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("<h2>&lt;script&gt;alert(1)&lt;/script&gt;</h2>"), std::string::npos);
    EXPECT_NE(r->body.find("&quot;Bro&quot; &amp; &lt;i&gt;sporskifte&lt;/i&gt;"),
              std::string::npos);
    EXPECT_NE(r->body.find("&lt;b&gt;Gruppe&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(r->body.find("<script>"), std::string::npos);
    EXPECT_EQ(r->body.find("<i>"), std::string::npos);
}

TEST_F(ServerTest, EveryAnswerCarriesTheSecurityHeadersAndNoCookie) {
    write(kBaseFiles);
    start();
    for (const char* target : {"/", "/soeg?b=DSB", "/soeg.csv?b=DSB", "/hjaelp", "/stil.css",
                               "/sundhed", "/findes-ikke", "/soeg?b=%3C"}) {
        auto r = get(target);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->header("Content-Security-Policy"), "default-src 'self'") << target;
        EXPECT_EQ(r->header("X-Content-Type-Options"), "nosniff") << target;
        EXPECT_EQ(r->header("Referrer-Policy"), "no-referrer") << target;
        EXPECT_FALSE(r->has_header("Set-Cookie")) << target;
    }
    auto r = get("/sundhed");
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "ok\n");
    EXPECT_EQ(get("/findes-ikke")->status, 404);
}

TEST_F(ServerTest, TheHealthPageFollowsTheFolder) {
    write(kBaseFiles);
    start();
    EXPECT_EQ(get("/sundhed")->status, 200);
    for (const auto& [name, bytes] : kBaseFiles)
        ASSERT_EQ(std::remove(name.c_str()), 0) << name;
    auto r = get("/sundhed");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->body, "mappen kan ikke læses\n");
}

TEST_F(ServerTest, NoRequestNamesAPath) {
    write(kBaseFiles);
    start();
    for (const char* g :
         {"../../etc/passwd", "%2Fetc%2Fpasswd", "..%2F1.PRF", ".%2F1.PRF", "1.PRF%00"}) {
        for (const char* page : {"/soeg", "/soeg.csv", "/soeg.txt"}) {
            auto r = get(std::string(page) + "?g=" + g + "&b=DSB");
            ASSERT_TRUE(r) << g;
            EXPECT_EQ(r->status, 404) << page << " " << g;
        }
    }
    EXPECT_NE(get("/soeg?g=../../etc/passwd&b=DSB")->body.find("<form"), std::string::npos);
    EXPECT_EQ(get("/soeg?g=1.prf&b=DSB")->status, 200);      // a group's file in any case
    EXPECT_EQ(get("/soeg?g=Testgruppe&b=DSB")->status, 200); // or its name
}

TEST_F(ServerTest, OnlyGetAndHeadAreAnswered) {
    write(kBaseFiles);
    start();
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        auto r = get("/soeg?b=DSB", {{"Content-Length", "0"}}, method);
        ASSERT_TRUE(r) << method;
        EXPECT_EQ(r->status, 405) << method;
        EXPECT_EQ(r->header("Allow"), "GET, HEAD") << method;
    }
}

TEST_F(ServerTest, TheRequestsLimits) {
    write(kBaseFiles);
    start();
    const std::string fits = "/soeg?b=DSB&x=" + std::string(8000, 'a');
    EXPECT_EQ(get(fits)->status, 200);
    EXPECT_EQ(get("/soeg?b=DSB&x=" + std::string(8200, 'a'))->status, 414);
    EXPECT_EQ(get("/", {{"A", std::string(3000, 'x')}, {"B", std::string(3000, 'x')}})->status,
              200);
    EXPECT_EQ(get("/", {{"A", std::string(3000, 'x')},
                        {"B", std::string(3000, 'x')},
                        {"C", std::string(3000, 'x')}})
                  ->status,
              431);
    EXPECT_EQ(get("/", {{"A", std::string(9000, 'x')}})->status, 431);
}

TEST_F(ServerTest, ABadCriterionIsTheFormAgainWithSoegsMessage) {
    write(kBaseFiles);
    start();
    char field[50];
    std::string message;
    ASSERT_FALSE(take_criterion(0, "D<B", field, &message, Comparison::Forgiving));
    const testsupport::CommandResult soeg = testsupport::run_data({"søg", "--bredt", "-b", "D<B"});
    EXPECT_EQ(soeg.status, 2);
    EXPECT_NE(soeg.err.find(message), std::string::npos) << soeg.err;
    for (const char* page : {"/soeg", "/soeg.csv", "/soeg.txt"}) {
        auto r = get(std::string(page) + "?b=D%3CB");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << page;
        if (page != std::string("/soeg")) {
            EXPECT_NE(r->body.find(web::as_sentence(message)), std::string::npos)
                << page << ": " << r->body;
        }
    }
    // The page says it to a member: the field by its label, as a sentence, the
    // field marked and described by it, a title that begins "Fejl:".
    const std::string form = get("/soeg?b=D%3CB&o1=bro")->body;
    EXPECT_NE(form.find("<title>Fejl: "), std::string::npos);
    EXPECT_NE(form.find("<p class=\"fejl\" id=\"fejl\" role=\"alert\">Baneforvaltning kan ikke "
                        "søges: tegnet »&lt;« kan ikke stå i et kriterium."),
              std::string::npos)
        << form;
    EXPECT_EQ(form.find("»b«"), std::string::npos);
    EXPECT_NE(form.find("value=\"D&lt;B\""), std::string::npos);
    const std::size_t input = form.find("id=\"b\"");
    ASSERT_NE(input, std::string::npos);
    EXPECT_NE(form.substr(input, form.find('>', input) - input)
                  .find("aria-invalid=\"true\" aria-describedby=\"fejl\""),
              std::string::npos);
    for (const auto& [query, said] :
         {std::pair{"o2=" + std::string(50, 'a'), "Søgeord 2 er for langt: 50 tegn, højst 49."},
          std::pair{std::string("o3=a+b"), "Søgeord 3 kan ikke søges: mellemrum kan ikke stå"},
          std::pair{std::string("o1=G%C3%B6teborg&noejagtig=1"),
                    "Søgeord 1 kan ikke søges: tegnet »ö«"},
          std::pair{std::string("o1=a&o1=b"), "Feltet »Søgeord 1« er angivet mere end én gang."}}) {
        const std::string page = get("/soeg?" + query)->body;
        EXPECT_NE(page.find(web::utf8_html(said)), std::string::npos) << query << ": " << page;
        EXPECT_EQ(page.find("aria-invalid"), page.rfind("aria-invalid")) << query;
        EXPECT_NE(page.find("aria-invalid"), std::string::npos) << query;
    }
    EXPECT_EQ(get("/soeg?b=&o1=")->status, 400); // no criterion at all
    EXPECT_EQ(get("/soeg?b=DSB&b=SJS")->status, 400);
    auto unknown = get("/soeg?g=Ingen&b=DSB");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_NE(unknown->body.find("role=\"alert\">Ingen gruppe hedder »Ingen«"), std::string::npos);
    EXPECT_NE(unknown->body.find("<select id=\"g\" name=\"g\" aria-invalid=\"true\" "
                                 "aria-describedby=\"fejl\">"),
              std::string::npos);
    EXPECT_NE(get("/soeg?g=%E2%82%AC&b=DSB")->body.find("role=\"alert\">Skriftgruppe: "),
              std::string::npos);
}

// 100 hits a page unless antal says 50 or 500; each page says which hits it
// shows and links the first, the last and the pages around it; a page past
// the last is not found, with a link to the last.
TEST_F(ServerTest, ALargeResultComesInPagesThatSayWhereYouAre) {
    std::string dta = "Stor skrift\r\n";
    for (int i = 1; i <= 1200; ++i)
        dta += std::to_string(i) + "\\DSB\\Drejeskive\\1900\r\n";
    write({{"1.PRF", "Stor\\\r\n* Stor skrift\\STOR.DTA\r\n"}, {"STOR.DTA", dta}});
    start();
    const std::string q = "/soeg?g=1.PRF&b=DSB&o1=&o2=&o3=";
    const std::string href = "href=\"/soeg?g=1.PRF&amp;b=DSB&amp;o1=&amp;o2=&amp;o3=";
    auto r = get(q);
    ASSERT_TRUE(r);
    EXPECT_EQ(count(r->body, "<tr><td class=\"side\">"), 100u);
    EXPECT_NE(r->body.find("<td class=\"side\">100</td>"), std::string::npos);
    EXPECT_NE(r->body.find("Hits 1-100 af 1.200"), std::string::npos);
    EXPECT_NE(r->body.find(href + "&amp;side=2\">Næste side"), std::string::npos);
    EXPECT_EQ(r->body.find("Forrige side"), std::string::npos);
    EXPECT_NE(r->body.find("aria-label=\"Resultatets sider, øverst\""), std::string::npos);
    EXPECT_NE(r->body.find("aria-label=\"Resultatets sider, nederst\""), std::string::npos);
    EXPECT_NE(r->body.find("1201 linier læst, 1200 hits"), std::string::npos);

    r = get(q + "&side=6");
    EXPECT_NE(r->body.find("Hits 501-600 af 1.200"), std::string::npos);
    EXPECT_NE(r->body.find("<td class=\"side\">501</td>"), std::string::npos);
    EXPECT_NE(r->body.find(href + "&amp;side=5\">Forrige side"), std::string::npos);
    EXPECT_NE(r->body.find("<span aria-current=\"page\">Side 6</span>"), std::string::npos);
    for (int p : {1, 4, 5, 7, 8, 12})
        EXPECT_EQ(count(r->body, href + (p == 1 ? "" : "&amp;side=" + std::to_string(p)) +
                                     "\" aria-label=\"Side " + std::to_string(p) + "\">"),
                  2u)
            << p;
    for (int p : {2, 3, 9, 11})
        EXPECT_EQ(r->body.find("aria-label=\"Side " + std::to_string(p) + "\""), std::string::npos)
            << p;

    r = get(q + "&side=12");
    EXPECT_EQ(count(r->body, "<tr><td class=\"side\">"), 100u);
    EXPECT_NE(r->body.find("Hits 1.101-1.200 af 1.200"), std::string::npos);
    EXPECT_EQ(r->body.find("Næste side"), std::string::npos);

    r = get(q + "&antal=500&side=3");
    EXPECT_EQ(count(r->body, "<tr><td class=\"side\">"), 200u);
    EXPECT_NE(r->body.find("<td class=\"side\">1001</td>"), std::string::npos);
    EXPECT_NE(r->body.find(href + "&amp;side=2&amp;antal=500\">Forrige side"), std::string::npos);
    EXPECT_EQ(count(get(q + "&antal=50")->body, "<tr><td class=\"side\">"), 50u);

    for (const auto& [target, last] :
         {std::pair{q + "&side=13", href + "&amp;side=12\""},
          std::pair{q + "&side=99&antal=500", href + "&amp;side=3&amp;antal=500\""}}) {
        r = get(target);
        EXPECT_EQ(r->status, 404) << target;
        EXPECT_NE(r->body.find(last), std::string::npos) << r->body;
    }
}

// One hit is "1 hit"; an administration every hit shares is said once and its
// column left out; a criterion that finds several keeps the column. The group
// is named by its name, and by its file too only where another shares it.
TEST_F(ServerTest, TheTableLeavesOutAnAdministrationEveryHitShares) {
    write(kBaseFiles);
    start();
    std::string page = get("/soeg?b=OHJ")->body;
    EXPECT_NE(page.find("linier læst, 1 hit</p>"), std::string::npos);
    EXPECT_NE(page.find("Hit 1 af 1; alle med baneforvaltningen OHJ"), std::string::npos);
    page = get("/soeg?b=DSB&o1=Drejeskive")->body;
    EXPECT_NE(page.find("alle med baneforvaltningen DSB"), std::string::npos);
    EXPECT_EQ(page.find(">Baneforvaltning</span>"), std::string::npos);
    EXPECT_EQ(page.find("class=\"bf\""), std::string::npos);
    EXPECT_NE(page.find("<th scope=\"col\">Side</th><th scope=\"col\">Tekst</th>"),
              std::string::npos);
    EXPECT_NE(get("/soeg?g=1.PRF&b=DSB")->body.find("<dd>Testgruppe</dd>"), std::string::npos);
    write({{"2.PRF", "Testgruppe\\\r\n* Skrift B\\B.DTA\r\n"}}); // a second of that name
    EXPECT_NE(get("/soeg?g=1.PRF&b=DSB")->body.find("<dd>Testgruppe (1.PRF)</dd>"),
              std::string::npos);
    page = get("/soeg?o1=Drejeskive")->body; // DSB and SJ
    EXPECT_NE(page.find("<th scope=\"col\"><span class=\"lang\">Baneforvaltning</span>"),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"bf\">SJ</td>"), std::string::npos);
    EXPECT_EQ(page.find("alle med baneforvaltningen"), std::string::npos);
}

// The downloads: the Danish spreadsheet's bytes as søg --csv-dansk gives them,
// and every download's name in UTF-8 beside an ASCII one.
TEST_F(ServerTest, TheDownloadsAndTheirNames) {
    write(kBaseFiles);
    write({{"C.DTA", "Skrift C\r\n9\\DSB\\København; \"H\"\\1961\r\n"}});
    start();
    auto r = get("/soeg-regneark.csv?b=DSB&o1=K%C3%B8benhavn");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, testsupport::run_data({"søg", "--csv-dansk", "-b", "DSB", "København"}).out);
    EXPECT_EQ(r->body.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(r->header("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(r->header("Content-Disposition"), "attachment; filename=\"K_benhavn-regneark.csv\"; "
                                                "filename*=UTF-8''K%C3%B8benhavn-regneark.csv");
    EXPECT_EQ(get("/soeg.csv?b=DSB&o1=K%C3%B8benhavn")->header("Content-Disposition"),
              "attachment; filename=\"K_benhavn.csv\"; filename*=UTF-8''K%C3%B8benhavn.csv");
    EXPECT_EQ(get("/soeg.txt?b=%C3%98SB")->header("Content-Disposition"),
              "attachment; filename=\"_SB.txt\"; filename*=UTF-8''%C3%98SB.txt");
    const std::string page = get("/soeg?b=DSB&o1=K%C3%B8benhavn")->body;
    EXPECT_NE(
        page.find("<a href=\"/soeg-regneark.csv?g=&amp;b=DSB&amp;o1=K%C3%B8benhavn&amp;o2=&amp;"
                  "o3=\">Hent til regneark</a>"),
        std::string::npos);
    EXPECT_NE(page.find(">Hent som CSV</a>"), std::string::npos);
}

// The icon, the page's own help with the program's texts, and the lookup lists.
TEST_F(ServerTest, TheIconHelpAndListsAreThere) {
    write(kBaseFiles);
    write({{"help2", "Skriftgrupper\r\n=============\r\nEn gruppe.\r\n"},
           {"baneforv", "DSB          De Danske Statsbaner\r\n"}});
    start();
    for (const char* icon : {"/favicon.ico", "/favicon.svg"}) {
        auto r = get(icon);
        ASSERT_TRUE(r) << icon;
        EXPECT_EQ(r->status, 200) << icon;
        EXPECT_EQ(r->header("Content-Type"), "image/svg+xml") << icon;
        EXPECT_EQ(r->body.rfind("<svg", 0), 0u) << icon;
    }
    EXPECT_NE(get("/hjaelp")->body.find("<a href=\"/hjaelp/2\">Skriftgrupper</a>"),
              std::string::npos);
    auto r = get("/hjaelp/2");
    EXPECT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("<h2>Skriftgrupper</h2>\n<p>En gruppe.</p>"), std::string::npos);
    EXPECT_EQ(get("/hjaelp/1")->status, 200);
    EXPECT_EQ(get("/hjaelp/7")->status, 404);
    EXPECT_NE(get("/baneforvaltninger")
                  ->body.find("<a href=\"/soeg?g=&amp;b=DSB&amp;o1=&amp;o2=&amp;o3=\">DSB</a>"),
              std::string::npos);
}

TEST_F(ServerTest, ASearchOutOfMemoryShowsTheListSoFar) {
    std::string dta = "Stor skrift\r\n";
    for (int i = 1; i <= 20000; ++i)
        dta += std::to_string(i) + "\\DSB\\Drejeskive\\1900\r\n";
    write({{"1.PRF", "Stor\\\r\n* Stor skrift\\STOR.DTA\r\n"}, {"STOR.DTA", dta}});
    web::Settings s;
    s.memory_mib = 1;
    start(s);
    auto r = get("/soeg?g=1.PRF&b=DSB");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("hukommelsen slap op; listen er ufuldstændig"), std::string::npos);
    EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "hukommelse");
    r = get("/soeg.csv?g=1.PRF&b=DSB");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "hukommelse");
    const std::size_t rows = count(r->body, "\r\n") - 1;
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 20000u);
    const testsupport::CommandResult full =
        testsupport::run_data({"søg", "-g", "1.PRF", "--csv", "-b", "DSB"});
    EXPECT_EQ(full.out.compare(0, r->body.size(), r->body),
              0); // the rows so far, as søg prints them
}

// What the run that keeps its list gives for a search of the group 1.PRF: the
// list as /soeg.txt writes it, the rows of /soeg.csv and /soeg-regneark.csv,
// and every hit as a page's table shows it, each under its publication.
struct KeptRun {
    SearchOutcome outcome = SearchOutcome::Complete;
    SearchCounts counts;
    std::string text, csv, danish_csv;
    struct Hit {
        int publication; // counted from 1 where a publication begins
        std::string title;
        std::array<std::string, 4> cells; // as the page writes them
    };
    std::vector<Hit> hits;
    bool one_administration = true;
};

class KeptListener : public SearchListener {
  public:
    explicit KeptListener(KeptRun& run) : run_(run) {}
    bool wants_fields() const override { return true; }
    void on_line(const DataRec& line) override {
        if (line.data[0] == ' ' && line.data[1] == 0) fresh_ = true; // before each publication
    }
    void on_hit(std::string_view publication, const EntryFields& f) override {
        append_hit_row(run_.csv, publication, f, RowForm::Csv);
        append_hit_row(run_.danish_csv, publication, f, RowForm::CsvDanish);
        KeptRun::Hit hit;
        web::append_cp865_html(hit.title, publication_title(publication));
        const std::string_view fields[4] = {f.page, f.administration, f.text, f.year};
        for (int i = 0; i < 4; ++i)
            web::append_cp865_html(hit.cells[static_cast<std::size_t>(i)], fields[i]);
        const bool begins = run_.hits.empty() || fresh_ || run_.hits.back().title != hit.title;
        hit.publication = run_.hits.empty() ? 1 : run_.hits.back().publication + (begins ? 1 : 0);
        if (!run_.hits.empty() && hit.cells[1] != run_.hits.front().cells[1])
            run_.one_administration = false;
        fresh_ = false;
        run_.hits.push_back(std::move(hit));
    }

  private:
    KeptRun& run_;
    bool fresh_ = false;
};

// The criteria taken as the page takes them (code page 865; "" not given).
KeptRun kept_run(const std::array<std::string, 4>& given, Comparison comparison,
                 NodeBudget* budget = nullptr) {
    KeptRun run;
    Criteria criteria = {};
    for (int i = 0; i < 4; ++i) {
        std::string message;
        EXPECT_TRUE(take_criterion(i, given[static_cast<std::size_t>(i)], criteria[i], &message,
                                   comparison))
            << message;
    }
    append_header_row(run.csv, RowForm::Csv);
    append_header_row(run.danish_csv, RowForm::CsvDanish);
    char name[kLineBuffer] = {};
    read_group_name_into("1.PRF", name);
    SearchRequest request;
    request.source = PublicationSource{PublicationSource::Kind::Group, "1.PRF"};
    request.group_name = name;
    request.criteria = criteria;
    request.budget = budget;
    request.rules.comparison = comparison;
    KeptListener listener(run);
    LineList list;
    run.outcome = run_search(request, listener, list, run.counts);
    for (const DataRec* p = list.head(); p != nullptr; p = p->next)
        append_list_line(run.text, *p, ListForm::Text);
    list.reset();
    return run;
}

// The kept run's hits from..to (from 0) as page_hits reads a page.
std::string kept_page(const KeptRun& run, long long from, long long to) {
    std::string out;
    int publication = 0;
    for (long long n = from; n < to && n < static_cast<long long>(run.hits.size()); ++n) {
        const KeptRun::Hit& h = run.hits[static_cast<std::size_t>(n)];
        if (h.publication != publication) out += "# " + h.title + "\n";
        publication = h.publication;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i == 1 && run.one_administration) continue;
            out += h.cells[i] + (i == 3 ? "\n" : "|");
        }
    }
    return out;
}

// The overview of the publications with hits as page_overview reads it: each
// title and its hits, where more than one publication has hits.
std::string kept_overview(const KeptRun& run) {
    std::vector<std::pair<std::string, long long>> publications;
    for (std::size_t n = 0; n < run.hits.size(); ++n) {
        if (n == 0 || run.hits[n].publication != run.hits[n - 1].publication)
            publications.emplace_back(run.hits[n].title, 0);
        ++publications.back().second;
    }
    std::string out;
    if (publications.size() < 2) return out;
    for (const auto& [title, hits] : publications)
        out += title + ": " + std::to_string(hits) + (hits == 1 ? " hit" : " hits") + "\n";
    return out;
}

// What a piece of a page says without its tags.
std::string without_tags(std::string_view html) {
    std::string out;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<' || c == '>')
            in_tag = c == '<';
        else if (!in_tag)
            out += c;
    }
    return out;
}

// The page's overview of the publications with hits, an item a line.
std::string page_overview(const std::string& page) {
    std::string out;
    const std::size_t at = page.find("<nav class=\"oversigt\"");
    if (at == std::string::npos) return out;
    const std::size_t end = page.find("</nav>", at);
    for (std::size_t li = page.find("<li>", at); li < end; li = page.find("<li>", li + 1))
        out += without_tags(page.substr(li, page.find("</li>", li) - li)) + "\n";
    return out;
}

// A page's publications and their hits, a line each: "# " and the title, and
// the cells apart by '|', what is marked inside a cell without its tags.
std::string page_hits(const std::string& page) {
    static const std::string kSection = "<section class=\"skrift\"";
    std::string out;
    for (std::size_t at = page.find(kSection); at != std::string::npos;
         at = page.find(kSection, at + 1)) {
        const std::size_t h2 = page.find("<h2>", at) + 4;
        out += "# " + page.substr(h2, page.find("</h2>", h2) - h2) + "\n";
        const std::size_t end = page.find("</tbody>", at);
        for (std::size_t row = page.find("<tr><td", at); row < end;
             row = page.find("<tr><td", row + 1)) {
            const std::size_t row_end = page.find("</tr>", row);
            std::string line;
            for (std::size_t td = page.find("<td class=\"", row); td < row_end;
                 td = page.find("<td class=\"", td + 1)) {
                const std::size_t from = page.find('>', td) + 1;
                if (!line.empty()) line += '|';
                line += without_tags(page.substr(from, page.find("</td>", from) - from));
            }
            out += line + "\n";
        }
    }
    return out;
}

// A corpus of several publications, two of one title side by side, one whose
// data file is missing, hits of two administrations, and text to escape.
void write_differential_corpus() {
    std::string a = "Skrift A\r\n", a2 = "Skrift A\r\n", b = "Skrift B\r\n", c = "Skrift C\r\n";
    for (int i = 1; i <= 760; ++i)
        a += std::to_string(i) + (i % 7 == 0 ? "\\SJ\\" : "\\DSB\\") + "Drejeskive " +
             (i % 3 == 0 ? "på Ærø & <Øst>" : "ved remisen") + "\\19" +
             std::to_string(10 + i % 80) + "\r\n";
    for (int i = 1; i <= 230; ++i)
        a2 += std::to_string(i) + "\\DSB\\Drejeskive \"i\"\\1950\r\n";
    for (int i = 1; i <= 400; ++i)
        b += std::to_string(i) + "\\DSB\\" + (i % 2 == 0 ? "Drejeskive" : "Remise") + "\\1961\r\n";
    for (int i = 1; i <= 90; ++i)
        c += std::to_string(i) + "\\DSB\\Drejeskive; spor\\\r\n";
    for (const auto& [name, bytes] :
         {std::pair{"1.PRF", std::string("Prøvegruppe\\\r\n* Skrift A\\A.DTA\r\n* Skrift "
                                         "A\\A2.DTA\r\n* Borte\\BORTE.DTA\r\n* Skrift "
                                         "B\\B.DTA\r\n* Skrift C\\C.DTA\r\n")},
          std::pair{"A.DTA", a}, std::pair{"A2.DTA", a2}, std::pair{"B.DTA", b},
          std::pair{"C.DTA", c}})
        ASSERT_TRUE(write_bytes(name, cp(bytes))) << name;
}

// The web page keeps no list: its text, its CSV and each page's hits are what
// the run that keeps one gives, at several pages and sizes, with one
// administration and with two, and with no hits, exact and forgiving; so is
// the overview of the publications with hits.
TEST_F(ServerTest, TheAnswersAreThoseOfTheRunThatKeepsItsList) {
    write_differential_corpus();
    start();
    struct Search {
        std::string administration, keyword;
        bool exact;
        long long hits;
    };
    for (const Search& search :
         {Search{"", "Drejeskive", true, 1280}, Search{"DSB", "Drejeskive", true, 1172},
          Search{"NSB", "", true, 0}, Search{"", "drejeskive", false, 1280},
          Search{"dsb", "oest", false, 217}}) {
        const std::string q = "g=1.PRF&b=" + web::url_encode(search.administration) +
                              "&o1=" + web::url_encode(search.keyword) +
                              (search.exact ? "&noejagtig=1" : "");
        SCOPED_TRACE(q);
        const KeptRun kept = kept_run({search.administration, search.keyword, "", ""},
                                      search.exact ? Comparison::Exact : Comparison::Forgiving);
        ASSERT_EQ(kept.outcome, SearchOutcome::Complete);
        ASSERT_EQ(kept.counts.hits, search.hits);
        EXPECT_EQ(get("/soeg.txt?" + q)->body, kept.text);
        EXPECT_EQ(get("/soeg.csv?" + q)->body, kept.csv);
        EXPECT_EQ(get("/soeg-regneark.csv?" + q)->body, kept.danish_csv);
        const long long hits = kept.counts.hits;
        for (long per_page : {50L, 100L, 500L}) {
            const long last = hits == 0 ? 1 : static_cast<long>((hits + per_page - 1) / per_page);
            for (long page : {1L, 2L, last - 1, last}) {
                if (page < 1 || page > last) continue;
                SCOPED_TRACE("side " + std::to_string(page) + ", antal " +
                             std::to_string(per_page));
                auto r = get("/soeg?" + q + "&side=" + std::to_string(page) +
                             "&antal=" + std::to_string(per_page));
                ASSERT_TRUE(r);
                ASSERT_EQ(r->status, 200);
                const long long first = (page - 1) * per_page;
                EXPECT_EQ(page_hits(r->body), kept_page(kept, first, first + per_page));
                EXPECT_EQ(page_overview(r->body), kept_overview(kept));
                EXPECT_NE(r->body.find(std::to_string(kept.counts.lines_read) + " linier læst, " +
                                       std::to_string(hits) + (hits == 1 ? " hit" : " hits")),
                          std::string::npos);
                EXPECT_EQ(r->body.find("alle med baneforvaltningen DSB") != std::string::npos,
                          hits > 0 && kept.one_administration);
            }
            EXPECT_EQ(get("/soeg?" + q + "&side=" + std::to_string(last + 1) +
                          "&antal=" + std::to_string(per_page))
                          ->status,
                      404);
        }
    }
}

// Under a small memory the run that keeps no list ends where the one that
// keeps it runs out: the same counts on the page and its first hits, the list
// so far as text, the rows so far as CSV (the memory runs out in the second
// publication, the first bigger than a page).
TEST_F(ServerTest, OutOfMemoryTheAnswersEndWhereTheKeptListEnds) {
    std::string first = "Første\r\n", second = "Anden\r\n";
    for (int i = 1; i <= 3000; ++i)
        first += std::to_string(i) + "\\DSB\\Remise nr. " + std::to_string(i) + "\\1930\r\n";
    for (int i = 1; i <= 12000; ++i)
        second += std::to_string(i) + (i % 5 == 0 ? "\\SJ\\" : "\\DSB\\") + "Spor\\\r\n";
    write({{"1.PRF", "Lille\\\r\n* Første\\F.DTA\r\n* Anden\\A.DTA\r\n"},
           {"F.DTA", first},
           {"A.DTA", second}});
    web::Settings s;
    s.memory_mib = 1;
    start(s);
    NodeBudget budget((std::size_t{1} << 20) / sizeof(DataRec));
    const KeptRun kept = kept_run({"DSB", "", "", ""}, Comparison::Exact, &budget);
    ASSERT_EQ(kept.outcome, SearchOutcome::OutOfMemory);
    ASSERT_GT(kept.hits.size(), 3000u);
    ASSERT_LT(kept.hits.size(), 12600u);
    const std::string q = "g=1.PRF&b=DSB&noejagtig=1";
    for (const auto& [target, body] :
         {std::pair{"/soeg.txt?", &kept.text}, std::pair{"/soeg.csv?", &kept.csv},
          std::pair{"/soeg-regneark.csv?", &kept.danish_csv}}) {
        auto r = get(target + q);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "hukommelse") << target;
        EXPECT_EQ(r->body, *body) << target;
    }
    auto r = get("/soeg?" + q);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "hukommelse");
    EXPECT_NE(r->body.find(std::to_string(kept.counts.lines_read) + " linier læst, " +
                           std::to_string(kept.counts.hits) + " hits"),
              std::string::npos);
    EXPECT_EQ(page_hits(r->body), kept_page(kept, 0, 100));
}

// A search past its time is stopped through the core's stop flag: the list so
// far, with the notice, and the rows so far from /soeg.csv.
TEST_F(ServerTest, ASearchPastItsTimeShowsTheListSoFar) {
    std::string dta = "Stor skrift\r\n";
    for (int i = 1; i <= 400000; ++i)
        dta += std::to_string(i) + "\\DSB\\Drejeskive ved remisen, plan og fotografier\\1900\r\n";
    ASSERT_TRUE(write_bytes("1.PRF", "Stor\\\r\n* Stor skrift\\STOR.DTA\r\n"));
    ASSERT_TRUE(write_bytes("STOR.DTA", dta));
    web::Settings s;
    s.time_limit = std::chrono::milliseconds(1);
    start(s);
    auto r = get("/soeg?g=1.PRF&b=DSB");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "tid");
    EXPECT_NE(r->body.find("for den tog mere end 1 millisekunder; listen er ufuldstændig"),
              std::string::npos);
    EXPECT_EQ(r->body.find("400001 linier læst"), std::string::npos);
    r = get("/soeg.csv?g=1.PRF&b=DSB");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Kveltaro-Ufuldstaendig"), "tid");
    EXPECT_LT(count(r->body, "\r\n") - 1, 400000u);
    EXPECT_EQ(r->body.rfind("titel,side,baneforvaltning,tekst,år\r\n", 0), 0u);
}

// Beyond the searches running and the queue, a search is turned away at once.
TEST_F(ServerTest, BeyondTheQueueASearchGets503) {
    std::string dta = "Stor skrift\r\n";
    for (int i = 1; i <= 200000; ++i)
        dta += std::to_string(i) + "\\DSB\\Drejeskive ved remisen, plan og fotografier\\1900\r\n";
    ASSERT_TRUE(write_bytes("1.PRF", "Stor\\\r\n* Stor skrift\\STOR.DTA\r\n"));
    ASSERT_TRUE(write_bytes("STOR.DTA", dta));
    web::Settings s;
    s.searches = 1;
    s.queue = 1;
    start(s);
    std::vector<int> statuses(6, 0);
    std::vector<std::string> retry(6);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        clients.emplace_back([&, i] {
            if (auto r = get("/soeg.txt?g=1.PRF&b=DSB")) {
                statuses[i] = r->status;
                retry[i] = r->header("Retry-After");
            }
        });
    for (std::thread& t : clients)
        t.join();
    int ok = 0, busy = 0;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] == 200) ++ok;
        if (statuses[i] == 503) {
            ++busy;
            EXPECT_EQ(retry[i], "2");
        }
    }
    EXPECT_EQ(ok + busy, 6);
    EXPECT_GE(ok, 1);
    EXPECT_GE(busy, 1);
}

TEST_F(ServerTest, EveryRequestReadsTheFolderAfresh) {
    write(kBaseFiles);
    start();
    auto r = get("/soeg?b=OHJ");
    EXPECT_NE(r->body.find(" 1 hit<"), std::string::npos) << r->body;
    write({{"C.DTA", "Skrift C\r\n9\\OHJ\\Ny bro\\1961\r\n"}});
    r = get("/soeg?b=OHJ"); // every data file, the new one too
    EXPECT_NE(r->body.find(" 2 hits<"), std::string::npos);
    EXPECT_NE(r->body.find("Ny bro"), std::string::npos);
}

// A second server on an address in use is refused, and the first goes on; the
// command says so and ends with status 2.
TEST_F(ServerTest, AnAddressInUseIsRefused) {
    write(kBaseFiles);
    start();
    web::Server second(web::Settings{});
    EXPECT_EQ(second.bind("127.0.0.1", port), -1);
    EXPECT_EQ(second.failure(), web::BindFailure::InUse);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const testsupport::CommandResult r =
        testsupport::run_command({KVELTARO_WEB_BINARY, "-C", ".", "--lyt", address});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kveltaro-web: adressen " + address + " er i brug\n");
    auto health = get("/sundhed");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

// At a stop the running search answers with what it has, and the waiting ones
// are told that the server stops, not that it is busy.
TEST_F(ServerTest, SearchesWaitingAtAStopAreToldTheServerStops) {
    std::string dta = "Stor skrift\r\n";
    for (int i = 1; i <= 1000000; ++i)
        dta += std::to_string(i) + "\\DSB\\Drejeskive ved remisen, plan og fotografier\\1900\r\n";
    ASSERT_TRUE(write_bytes("1.PRF", "Stor\\\r\n* Stor skrift\\STOR.DTA\r\n"));
    ASSERT_TRUE(write_bytes("STOR.DTA", dta));
    web::Settings s;
    s.searches = 1;
    s.queue = 2;
    s.workers = 1;
    start(s);
    std::vector<std::optional<testsupport::HttpResponse>> answers(3);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < answers.size(); ++i)
        clients.emplace_back([&, i] { answers[i] = get("/soeg.txt?g=1.PRF&b=DSB&o1=remisen"); });
    // The first search runs for a second or more: the other two wait for it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running.server().searches_waiting() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(running.server().searches_waiting(), 2u);
    running.server().stop();
    for (std::thread& t : clients)
        t.join();
    int stopped = 0, told = 0;
    for (const auto& a : answers) {
        ASSERT_TRUE(a);
        if (a->status == 200 && a->header("Kveltaro-Ufuldstaendig") == "stop") ++stopped;
        if (a->status == 503 && a->body == "Serveren standser; prøv igen om lidt.\n") ++told;
    }
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(told, 2);
}

// A folder the server can no longer list answers a search with 503 and says
// so, for every data file and for a group alike. Root lists any folder: the
// server runs as an unprivileged user.
TEST_F(ServerTest, AFolderThatCannotBeListedIsSaid) {
    write(kBaseFiles);
    ASSERT_EQ(chown(".", 65534, 65534), 0);
    const int r = testsupport::run_as_nobody([this] {
        if (running.start() <= 0) return 1;
        port = running.port();
        if (chmod(".", 0311) != 0) return 2;
        int failures = 0;
        for (const char* target :
             {"/soeg?b=DSB", "/soeg?g=1.PRF&b=DSB", "/soeg.csv?g=1.PRF&b=DSB"}) {
            auto a = get(target);
            if (!a || a->status != 503 ||
                a->body.find(web::as_sentence("mappen kan ikke læses")) == std::string::npos)
                ++failures;
        }
        chmod(".", 0755);
        running.stop();
        return failures == 0 ? 0 : 3;
    });
    if (r == testsupport::kChildSkip) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(r, 0);
}

// Threads that cannot be made at start end the command with status 2 and a
// message, before it says that it listens.
TEST_F(ServerTest, ThreadsThatCannotBeMadeEndTheStart) {
#if KVELTARO_ASAN || KVELTARO_TSAN
    GTEST_SKIP() << "the sanitizers need the address space unlimited";
#else
    write(kBaseFiles);
    const testsupport::CommandResult r =
        testsupport::run_command({"/bin/sh", "-c",
                                  std::string("ulimit -v 120000 && exec ") + KVELTARO_WEB_BINARY +
                                      " -C . --lyt 127.0.0.1:0 --soegninger 64 --koe 200"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("kveltaro-web: serveren kan ikke starte sine tråde (", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("lytter på"), std::string::npos) << r.err;
#endif
}

} // namespace
