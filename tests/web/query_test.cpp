// A search's query string taken apart: decoding, repeated, missing and empty
// fields, invalid UTF-8, overlong values, the page number.
#include <gtest/gtest.h>

#include <string>

#include "web/query.h"

namespace {

struct Good {
    const char* raw;
    std::string g, b, o1, o2, o3;
    long page;
};

TEST(Query, FieldsAreDecoded) {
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
};

TEST(Query, BadQueriesAreToldWhy) {
    const Bad cases[] = {
        {"b=DSB&b=SJS", "feltet »b« er angivet mere end én gang"},
        {"o1=a&o1=", "feltet »o1« er angivet mere end én gang"},
        {"b=%4", "feltet »b« har en ugyldig %-kode"},
        {"b=%zz", "feltet »b« har en ugyldig %-kode"},
        {"b%=1", "forespørgslen har en ugyldig %-kode"},
        {"o1=%C3", "feltet »o1« er ikke gyldig UTF-8"},
        {"g=%FF%FE", "feltet »g« er ikke gyldig UTF-8"},
        {"o1=%C0%BC", "feltet »o1« er ikke gyldig UTF-8"},
        {"b=" + std::string(451, 'a'), "feltet »b« er for langt (451 byte, højst 450)"},
        {"side=0", "feltet »side« skal være et helt tal fra 1"},
        {"side=-1", "feltet »side« skal være et helt tal fra 1"},
        {"side=", "feltet »side« skal være et helt tal fra 1"},
        {"side=1234567890", "feltet »side« skal være et helt tal fra 1"},
        {"noejagtig=ja", "feltet »noejagtig« skal være 1 eller tomt"},
        {"noejagtig=1&noejagtig=1", "feltet »noejagtig« er angivet mere end én gang"},
        {"fra=1&fra=2", "feltet »fra« er angivet mere end én gang"},
    };
    for (const Bad& c : cases) {
        web::SearchQuery q;
        std::string message;
        EXPECT_FALSE(web::parse_query(c.raw, q, message)) << c.raw;
        EXPECT_EQ(message, c.message) << c.raw;
    }
}

TEST(Query, TheQueryStringGoesBackAndForth) {
    web::SearchQuery q;
    q.group = "Alle skrifter";
    q.criteria[0] = "DSB";
    q.criteria[1] = "drejeskive";
    EXPECT_EQ(web::query_string(q), "g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=");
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
    ASSERT_TRUE(web::parse_query("noejagtig=&fra=&til=", back, message)) << message;
    EXPECT_FALSE(back.exact);
    EXPECT_EQ(back.from, "");
}

} // namespace
