// kveltaro-web's command line: the defaults, every option, the bad arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/options.h"

namespace {

// Runs web::parse_options on made-up command lines and compares the resulting Options, or the
// Danish message when it fails. parse is the way in for the tests: it puts a program name before
// the arguments, sets o to the defaults for cpus and then lets the options overwrite them. Each
// call therefore starts afresh, whatever o held before.
bool parse(std::vector<std::string> args, web::Options& o, std::string& message,
           std::size_t cpus = 8) {
    std::vector<char*> argv = {const_cast<char*>("kveltaro-web")};
    // The pointers lead into args, the function's own copy, which must not change size before
    // parse_options returns.
    for (std::string& a : args)
        argv.push_back(a.data());
    o = web::default_options(cpus);
    return web::parse_options(static_cast<int>(argv.size()), argv.data(), cpus, o, message);
}

TEST(Options, TheDefaultsFollowTheProcessors) {
    web::Options o;
    std::string message;
    ASSERT_TRUE(parse({}, o, message, 8));
    EXPECT_EQ(o.folder, ".");
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 8865);
    // With 8 processors: 8 searches, a queue of 4 * 8 = 32, and 8 / 8 = 1 worker for each search.
    EXPECT_EQ(o.settings.searches, 8u);
    EXPECT_EQ(o.settings.queue, 32u);
    EXPECT_EQ(o.settings.memory_mib, 256u);
    EXPECT_EQ(o.settings.time_limit, std::chrono::seconds(30));
    EXPECT_EQ(o.settings.workers, 1u);
}

TEST(Options, EveryOptionIsTaken) {
    web::Options o;
    std::string message;
    ASSERT_TRUE(parse({"-C", "/srv/kveltaro", "--lyt", "0.0.0.0:8080", "--soegninger", "2",
                       "--hukommelse", "1", "--tidsgraense", "5"},
                      o, message, 8))
        << message;
    EXPECT_EQ(o.folder, "/srv/kveltaro");
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_EQ(o.port, 8080);
    EXPECT_EQ(o.settings.searches, 2u);
    // No queue was given, so it follows the number of searches: 4 * 2 = 8.
    EXPECT_EQ(o.settings.queue, 8u);
    EXPECT_EQ(o.settings.memory_mib, 1u);
    EXPECT_EQ(o.settings.time_limit, std::chrono::seconds(5));
    EXPECT_EQ(o.settings.workers, 4u); // 8 processors shared by 2 searches
    // The brackets come off the IPv6 address, port 0 is accepted, and a queue given as 0 is kept
    // instead of being derived from the searches.
    ASSERT_TRUE(parse({"--lyt", "[::1]:0", "--koe", "0"}, o, message)) << message;
    EXPECT_EQ(o.host, "::1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.settings.queue, 0u);
}

TEST(Options, BadArgumentsAreNamed) {
    // Several rows lie just outside a range, such as 257 where 256 is the highest and 1025 where
    // 1024 is. An IPv6 address needs its brackets here, as ::1:80 could itself be a whole address.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--ukendt"}, "ukendt argument »--ukendt«"},
        {{"-C"}, "-C mangler sin værdi"},
        {{"--lyt", "8865"}, "--lyt: »8865« er ikke ADRESSE:PORT (fx 127.0.0.1:8865)"},
        {{"--lyt", "127.0.0.1:70000"},
         "--lyt: »127.0.0.1:70000« er ikke ADRESSE:PORT (fx 127.0.0.1:8865)"},
        {{"--lyt", "::1:80"}, "--lyt: »::1:80« er ikke ADRESSE:PORT (fx 127.0.0.1:8865)"},
        {{"--soegninger", "0"}, "--soegninger: »0« er ikke et helt tal fra 1 til 256"},
        {{"--soegninger", "257"}, "--soegninger: »257« er ikke et helt tal fra 1 til 256"},
        {{"--koe", "1025"}, "--koe: »1025« er ikke et helt tal fra 0 til 1024"},
        {{"--hukommelse", "0"}, "--hukommelse: »0« er ikke et helt antal MB fra 1"},
        {{"--hukommelse", "1.5"}, "--hukommelse: »1.5« er ikke et helt antal MB fra 1"},
        {{"--tidsgraense", "-3"}, "--tidsgraense: »-3« er ikke et helt antal sekunder fra 1"},
    };
    for (const auto& c : cases) {
        web::Options o;
        std::string message;
        EXPECT_FALSE(parse(c.args, o, message)) << c.args[0];
        EXPECT_EQ(message, c.message) << c.args[0];
    }
}

} // namespace
