// HTTP as browsers, caches and proxies speak it, sent as raw bytes to a server
// in a small fixture folder: the malformed requests, HEAD, Date, Vary and gzip,
// entity tags and 304, Cache-Control, Range, pipelining, the framing header,
// and the log lines of what the server refuses.
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_seams.h"
#include "support/http_client.h"
#include "support/tempdir.h"
#include "support/web_server.h"

using testsupport::HttpConnection;
using testsupport::HttpResponse;
using testsupport::request_bytes;
using testsupport::write_bytes;

namespace {

// The fixture has DSB in each of its 40 numbered lines, so this search gives 40 hits.
constexpr const char* kSearch = "/soeg?g=1.PRF&b=DSB&o1=&o2=&o3=";
// The HEAD and compression tests walk this list, and the HEAD test expects 200 from each entry, so
// a route that needs a file also needs it written in SetUp.
constexpr const char* kGetRoutes[] = {
    "/",        "/soeg?g=1.PRF&b=DSB", "/soeg.txt?b=DSB", "/soeg.csv?b=DSB",
    "/hjaelp",  "/baneforvaltninger",  "/soegeord",       "/sundhed",
    "/stil.css"};

// Unpacks a gzip body. A failure comes back as a text in parentheses instead of an error, so the
// caller's comparison with the plain body fails and shows why.
std::string gunzip(const std::string& packed) {
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib accept the gzip wrapper only, so a bare zlib
    // stream is refused.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no zlib)";
    std::string out;
    char block[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // Each round empties into a fresh block until inflate reports something other than Z_OK. Input
    // that is cut short ends the loop with Z_BUF_ERROR, not Z_STREAM_END, and so counts as not
    // gzip.
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(block, sizeof block - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "(not gzip)";
}

// Each test gets its own folder and, once it calls start, its own server. The files are written
// under relative names, which land in the folder because TempDir has made it the current one. dir
// is declared before running, so the server is destroyed before the folder.
class ExchangeTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    testsupport::RunningServer running;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        seam::reset_index_folder();
        // One heading line and then 40 records; the pipelining test's "40 hits" depends on this
        // count.
        std::string dta = "Skrift A\r\n";
        for (int i = 1; i <= 40; ++i)
            dta += std::to_string(i) + "\\DSB\\Drejeskive og remise\\1900\r\n";
        ASSERT_TRUE(write_bytes("1.PRF", "Gruppe\\\r\n* Skrift A\\A.DTA\r\n"));
        ASSERT_TRUE(write_bytes("A.DTA", dta));
        ASSERT_TRUE(write_bytes("help1", "Hjælp\r\n"));
        ASSERT_TRUE(write_bytes("baneforv", "DSB  De Danske Statsbaner\r\n"));
        ASSERT_TRUE(write_bytes("sogeord", "remise\r\n"));
    }
    void TearDown() override {
        // The server stops while its files are still there. A test that has already stopped it
        // loses nothing, as a second stop returns at once.
        running.stop();
        seam::reset_index_folder();
    }
    int start(bool log = false) {
        const int port = running.start({}, log);
        // A failed bind is recorded but does not end the test here; the caller goes on with -1 as
        // the port.
        EXPECT_GT(port, 0);
        return port;
    }
    // Every answer to the raw bytes, read up to the server's close.
    std::vector<HttpResponse> exchange(const std::string& bytes, bool head = false) {
        HttpConnection c;
        std::vector<HttpResponse> answers;
        // A failed connection gives an empty list, which the callers catch by asserting the number
        // of answers.
        if (!c.connect("127.0.0.1", running.port()) || !c.send(bytes)) return answers;
        // The reading runs to the close, so the last request must be one after which the server
        // closes. That is why the HTTP/1.1 cases that expect 200 or 404 send Connection: close.
        const std::string raw = c.read_all(3000);
        EXPECT_TRUE(testsupport::parse_responses(raw, answers, head)) << raw;
        return answers;
    }
};

struct RawCase {
    const char* name;
    const char* bytes;
    int status;
};

// Each case has a connection of its own and must get exactly one answer, so a refused request may
// not also set off a second reply from its leftover bytes.
TEST_F(ExchangeTest, RawRequestsGetTheirStatus) {
    start();
    static constexpr RawCase kCases[] = {
        {"lower-case method", "get / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"blank in the target", "GET /a b HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", 400},
        {"target not from the root", "GET soeg HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"HTTP/1.0 needs no Host", "GET /sundhed HTTP/1.0\r\n\r\n", 200},
        {"HTTP/2.0", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        {"another method", "DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"a ? inside the query is data",
         "GET /soeg?g=1.PRF&b=DSB&x=a?b HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200},
        {"Range gets the whole answer",
         "GET /stil.css HTTP/1.1\r\nHost: x\r\nRange: bytes=0-10,5-20\r\nConnection: "
         "close\r\n\r\n",
         200},
        {"an unknown path", "GET /findes-ikke HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         404},
    };
    for (const RawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<HttpResponse> answers = exchange(c.bytes);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_TRUE(answers[0].has_header("Date"));
        // Range is ignored as a whole: the case with two ranges expects 200, and a Content-Range
        // would mean a partial answer.
        EXPECT_FALSE(answers[0].has_header("Content-Range"));
    }
}

TEST_F(ExchangeTest, HeadOnEveryRouteIsItsGetWithoutTheBody) {
    const int port = start();
    for (const char* target : kGetRoutes) {
        SCOPED_TRACE(target);
        HttpResponse get, head;
        ASSERT_TRUE(testsupport::http_request(port, "GET", target, get));
        ASSERT_TRUE(testsupport::http_request(port, "HEAD", target, head));
        EXPECT_EQ(head.status, get.status);
        EXPECT_EQ(head.status, 200);
        // The length HEAD announces is compared with the body of a separate GET, so a page whose
        // size varies from one request to the next would fail here.
        EXPECT_EQ(head.header("Content-Length"), std::to_string(get.body.size()));
        EXPECT_EQ(head.header("Content-Type"), get.header("Content-Type"));
        EXPECT_TRUE(head.body.empty());
        EXPECT_TRUE(head.has_header("Date"));
        EXPECT_EQ(get.header("X-Frame-Options"), "DENY");
    }
}

// The one-shot decoder needs its whole output buffer beforehand. size goes in as the room, 1 MiB,
// and comes back as the bytes written; a body that unpacks to more than that also ends as "(not
// brotli)".
std::string unbrotli(const std::string& packed) {
    std::string out(1 << 20, '\0');
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const std::uint8_t*>(packed.data()),
                                &size, reinterpret_cast<std::uint8_t*>(out.data())) !=
        BROTLI_DECODER_RESULT_SUCCESS)
        return "(not brotli)";
    out.resize(size);
    return out;
}

TEST_F(ExchangeTest, CompressedAnswersCarryVary) {
    const int port = start();
    // The pairs cover the choice by weight (br at 1 beats gzip at 0.5), a refusal by q=0, the old
    // name x-gzip, which is answered as gzip, and the wildcard, which gets gzip rather than br.
    const struct {
        const char* accept;
        const char* coding; // "" : none
    } kCodings[] = {{"gzip", "gzip"},           {"br;q=1, gzip;q=0.5", "br"},
                    {"x-gzip, br;q=0", "gzip"}, {"gzip;q=0", ""},
                    {"identity", ""},           {"*", "gzip"}};
    for (const char* target : kGetRoutes) {
        HttpResponse plain;
        ASSERT_TRUE(testsupport::http_request(port, "GET", target, plain));
        // Vary is expected on the uncompressed answer too; without it a cache could hand one
        // client's coding to another that did not ask for it.
        EXPECT_EQ(plain.header("Vary"), "Accept-Encoding") << target;
        EXPECT_FALSE(plain.has_header("Content-Encoding")) << target;
        for (const auto& c : kCodings) {
            SCOPED_TRACE(std::string(target) + " " + c.accept);
            HttpResponse packed;
            ASSERT_TRUE(testsupport::http_request(port, "GET", target, packed,
                                                  {{"Accept-Encoding", c.accept}}));
            EXPECT_EQ(packed.header("Vary"), "Accept-Encoding");
            // Bodies under 256 bytes are expected uncompressed whatever the client accepts:
            // /sundhed answers "ok\n", 3 bytes, so its expected coding is empty even for gzip.
            const std::string coding = plain.body.size() >= 256 ? c.coding : "";
            EXPECT_EQ(packed.header("Content-Encoding"), coding);
            const std::string body = coding == "gzip" ? gunzip(packed.body)
                                     : coding == "br" ? unbrotli(packed.body)
                                                      : packed.body;
            EXPECT_EQ(body, plain.body);
        }
    }
}

// Each round fetches a tag, revalidates with it, changes A.DTA and revalidates again. The later
// rounds start from the file the round before left behind. /hjaelp is in the list too, so its tag
// must also change with A.DTA.
TEST_F(ExchangeTest, AnEntityTagFollowsTheFilesTheAnswerRead) {
    const int port = start();
    for (const char* target : {kSearch, "/", "/soeg.csv?b=DSB", "/hjaelp"}) {
        SCOPED_TRACE(target);
        HttpResponse first, again, changed;
        ASSERT_TRUE(testsupport::http_request(port, "GET", target, first));
        const std::string tag = first.header("ETag");
        ASSERT_FALSE(tag.empty());
        EXPECT_EQ(first.header("Cache-Control"), "no-cache");
        // A foreign tag stands first, so the server has to look through the whole list and not
        // just at its first entry.
        ASSERT_TRUE(testsupport::http_request(port, "GET", target, again,
                                              {{"If-None-Match", "\"x\", " + tag}}));
        EXPECT_EQ(again.status, 304);
        EXPECT_TRUE(again.body.empty());
        EXPECT_EQ(again.header("ETag"), tag);
        // A data file changed: a new tag, the whole answer.
        ASSERT_TRUE(write_bytes("A.DTA", "Skrift A\r\n1\\DSB\\Ny\\1901\r\n" +
                                             std::string(target).substr(0, 4)));
        ASSERT_TRUE(
            testsupport::http_request(port, "GET", target, changed, {{"If-None-Match", tag}}));
        EXPECT_EQ(changed.status, 200);
        EXPECT_NE(changed.header("ETag"), tag);
    }
    HttpResponse css;
    ASSERT_TRUE(testsupport::http_request(port, "GET", "/stil.css", css));
    // The stylesheet may be reused for a day, 86400 seconds, without asking, whereas the pages
    // above must be revalidated each time.
    EXPECT_EQ(css.header("Cache-Control"), "max-age=86400");
}

// All three requests go out in one send. The short "ok\n" between two searches shows that the
// answers keep the order of the requests, and only the last asks for the close that ends the
// reading.
TEST_F(ExchangeTest, ThreePipelinedRequestsGetThreeAnswers) {
    start();
    const std::string three = request_bytes("GET", kSearch) + request_bytes("GET", "/sundhed") +
                              request_bytes("GET", "/soeg.txt?b=DSB", {{"Connection", "close"}});
    const std::vector<HttpResponse> answers = exchange(three);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0].body.find("40 hits"), std::string::npos);
    EXPECT_EQ(answers[1].body, "ok\n");
    EXPECT_NE(answers[2].body.find("40 hits"), std::string::npos);
}

TEST_F(ExchangeTest, RefusedRequestsAreLoggedWhole) {
    start(true);
    testing::internal::CaptureStderr();
    exchange("get /soeg?b=DSB HTTP/1.1\r\nHost: x\r\n\r\n");
    exchange("GET / HTTP/2.0\r\nHost: x\r\n\r\n");
    // Stopping joins the serving thread, so what it logs is written before the captured text is
    // taken.
    running.stop();
    const std::string log = testing::internal::GetCapturedStderr();
    // Even a request refused for its lower-case method is logged with the method as sent, the
    // target with its query, and the status.
    EXPECT_NE(log.find(" 127.0.0.1 get /soeg?b=DSB 400 "), std::string::npos) << log;
    EXPECT_NE(log.find("kveltaro-web: libmicrohttpd: "), std::string::npos) << log;
    EXPECT_NE(log.find("505"), std::string::npos) << log;
}

} // namespace
