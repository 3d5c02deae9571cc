// A search's query string taken apart: decoding, repeated, missing and empty
// fields, invalid UTF-8, overlong values, the page number.
#include <gtest/gtest.h>

#include <string>

#include "web/query.h"

namespace {

// Takes query strings apart with web::parse_query and puts them together again with
// web::query_string. The good rows compare every decoded field, the bad ones the message and the
// name of the field it is about. The later tests send a SearchQuery through both functions, so a
// change in the names or the encoding of one must be followed by the other.
struct Good {
    const char* raw;
    std::string g, b, o1, o2, o3;
    long page;
};

TEST(Query, FieldsAreDecoded) {
    // A missing field is empty and the page is then 1. Empty parts between & signs are skipped,
    // and b without = counts as empty. A + means a blank, so a real plus must come as %2b, in
    // either case of the hex digits: a%2bb+c gives a+b c.
    const Good cases[] = {
        {"g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=", "Alle skrifter", "DSB", "drejeskive", "",
         "", 1},
        {"", "", "", "", "", "", 1},
        {"b=DSB", "", "DSB", "", "", "", 1},
        {"o2=f%C3%A6rge&side=3", "", "", "", "færge", "", 3},
        {"g=1.prf&&b&o3=%23", "1.prf", "", "", "", "#", 1},
        {"x=1&x=2&b=SJS", "", "SJS", "", "", "", 1}, // other fields, repeated too, are left alone
        {"g=a%2bb+c", "a+b c", "", "", "", "", 1},
        {"b=%3Cscript%3E", "", "<script>", "", "", "", 1},
    };
    for (const Good& c : cases) {
        web::SearchQuery q;
        std::string message;
        ASSERT_TRUE(web::parse_query(c.raw, q, message)) << c.raw << ": " << message;
        EXPECT_EQ(q.group, c.g) << c.raw;
        EXPECT_EQ(q.criteria[0], c.b) << c.raw;
        EXPECT_EQ(q.criteria[1], c.o1) << c.raw;
        EXPECT_EQ(q.criteria[2], c.o2) << c.raw;
        EXPECT_EQ(q.criteria[3], c.o3) << c.raw;
        EXPECT_EQ(q.page, c.page) << c.raw;
    }
}

struct Bad {
    std::string raw;
    const char* message;
    const char* field; // the field the message is about
};

// A message names the field by the form's label, never by its name in the
// query, and is a sentence.
TEST(Query, BadQueriesAreToldWhy) {
    // A field given twice is refused even if the second is empty. The length rule is tried with
    // 451 bytes, one above the limit. In b%=1 the broken code is in the name itself, so no field
    // can be named. An empty side or antal is an error, unlike an empty criterion.
    const Bad cases[] = {
        {"b=DSB&b=SJS", "Feltet »Baneforvaltning« er angivet mere end én gang.", "b"},
        {"o1=a&o1=", "Feltet »Søgeord 1« er angivet mere end én gang.", "o1"},
        {"b=%4", "Feltet »Baneforvaltning« har en ugyldig %-kode.", "b"},
        {"b=%zz", "Feltet »Baneforvaltning« har en ugyldig %-kode.", "b"},
        {"b%=1", "Adressen har en ugyldig %-kode.", ""},
        {"o1=%C3", "Feltet »Søgeord 1« er ikke gyldig UTF-8.", "o1"},
        {"g=%FF%FE", "Feltet »Skriftgruppe« er ikke gyldig UTF-8.", "g"},
        {"o1=%C0%BC", "Feltet »Søgeord 1« er ikke gyldig UTF-8.", "o1"},
        {"b=" + std::string(451, 'a'),
         "Feltet »Baneforvaltning« er for langt (451 byte, højst 450).", "b"},
        {"side=0", "Feltet »Side« skal være et helt tal fra 1.", "side"},
        {"side=-1", "Feltet »Side« skal være et helt tal fra 1.", "side"},
        {"side=", "Feltet »Side« skal være et helt tal fra 1.", "side"},
        {"side=1234567890", "Feltet »Side« skal være et helt tal fra 1.", "side"},
        {"b=DSB&antal=20", "Feltet »Hits pr. side« skal være 50, 100 eller 500.", "antal"},
        {"antal=", "Feltet »Hits pr. side« skal være 50, 100 eller 500.", "antal"},
        {"noejagtig=ja", "Feltet »Nøjagtig søgning« skal være 1 eller tomt.", "noejagtig"},
        {"noejagtig=1&noejagtig=1", "Feltet »Nøjagtig søgning« er angivet mere end én gang.",
         "noejagtig"},
        {"fra=1&fra=2", "Feltet »År fra« er angivet mere end én gang.", "fra"},
    };
    for (const Bad& c : cases) {
        web::SearchQuery q;
        // The question mark is never a field's name, so a row that expects an empty field fails if
        // parse_query leaves the string untouched.
        std::string message, field = "?";
        EXPECT_FALSE(web::parse_query(c.raw, q, message, &field)) << c.raw;
        EXPECT_EQ(message, c.message) << c.raw;
        EXPECT_EQ(field, c.field) << c.raw;
    }
}

// antal chooses the hits of a page; the query string names it only when it is
// not the default.
TEST(Query, HitsPerPage) {
    for (const auto& [raw, per_page] : {std::pair{"b=DSB", 100L}, std::pair{"antal=50", 50L},
                                        std::pair{"antal=500&b=DSB", 500L}}) {
        web::SearchQuery q;
        std::string message, field = "?";
        ASSERT_TRUE(web::parse_query(raw, q, message, &field)) << raw << ": " << message;
        EXPECT_EQ(q.per_page, per_page) << raw;
        // Success must clear the field as well: the question mark has to be gone.
        EXPECT_EQ(field, "") << raw;
        // A fresh query starts from the defaults, so a value of 50 or 500 can only have come
        // through the string.
        web::SearchQuery back;
        ASSERT_TRUE(web::parse_query(web::query_string(q), back, message));
        EXPECT_EQ(back.per_page, per_page) << raw;
        EXPECT_EQ(web::query_string(q).find("antal=") != std::string::npos, per_page != 100) << raw;
    }
}

TEST(Query, TheQueryStringGoesBackAndForth) {
    web::SearchQuery q;
    q.group = "Alle skrifter";
    q.criteria[0] = "DSB";
    q.criteria[1] = "drejeskive";
    // The group and the four criteria are written even when empty; page 1 is left out.
    EXPECT_EQ(web::query_string(q), "g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=");
    // Unencoded, the & would begin a new field and cut the value after æ.
    q.criteria[3] = "æ&=";
    q.page = 2;
    web::SearchQuery back;
    std::string message;
    ASSERT_TRUE(web::parse_query(web::query_string(q), back, message)) << message;
    EXPECT_EQ(back.group, q.group);
    EXPECT_EQ(back.criteria[3], "æ&=");
    EXPECT_EQ(back.page, 2);
    EXPECT_FALSE(back.exact);
    // The years and the exact search, only where given.
    q.from = "1935";
    // parse_query hands the years on as text without checking them, so 19x must survive the round
    // trip.
    q.to = "19x";
    q.exact = true;
    q.page = 1;
    EXPECT_EQ(
        web::query_string(q),
        "g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=%C3%A6%26%3D&fra=1935&til=19x&noejagtig=1");
    ASSERT_TRUE(web::parse_query(web::query_string(q), back, message)) << message;
    EXPECT_EQ(back.from, "1935");
    EXPECT_EQ(back.to, "19x");
    EXPECT_TRUE(back.exact);
    // back still holds the years and the exact search from the call before, so this shows that
    // fields given empty replace old values.
    ASSERT_TRUE(web::parse_query("noejagtig=&fra=&til=", back, message)) << message;
    EXPECT_FALSE(back.exact);
    EXPECT_EQ(back.from, "");
}

} // namespace
