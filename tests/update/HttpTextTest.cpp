// Address splitting, Base64 and the If-Modified-Since date of the HTTP client.
#include "update/HttpText.h"

#include "update/HttpError.h"

#include <gtest/gtest.h>

struct UrlRow {
    const char* name;
    const char* address;
    TUrlParts parts;
};

class ParseUrl : public testing::TestWithParam<UrlRow> {};

TEST_P(ParseUrl, SplitsIntoSchemeUserPasswordHostPortPath)
{
    const UrlRow& row = GetParam();
    const TUrlParts p = ParseURL(row.address);
    EXPECT_EQ(p.scheme, row.parts.scheme);
    EXPECT_EQ(p.user, row.parts.user);
    EXPECT_EQ(p.password, row.parts.password);
    EXPECT_EQ(p.host, row.parts.host);
    EXPECT_EQ(p.port, row.parts.port);
    EXPECT_EQ(p.path, row.parts.path);
}

INSTANTIATE_TEST_SUITE_P(
    Http, ParseUrl,
    testing::Values(
        UrlRow{"Everything",
               "http://user:pw@host:8080/dir/file?x",
               {"http", "user", "pw", "host", "8080", "/dir/file?x"}},
        UrlRow{"HostOnly", "http://www.example.org", {"http", "", "", "www.example.org", "", ""}},
        UrlRow{"PathOnly", "/Torv/Torv.htm", {"http", "", "", "", "", "/Torv/Torv.htm"}},
        UrlRow{"DoubleSlash", "//host/p", {"http", "", "", "host", "", "/p"}},
        UrlRow{"NoScheme", "host:81/a", {"", "", "", "host", "81", "/a"}},
        UrlRow{"HttpColonWithoutSlashes", "HTTP:host/a", {"http", "", "", "host", "", "/a"}},
        UrlRow{"Mailto",
               "mailto:someone@example.org",
               {"mailto", "someone", "", "example.org", "", ""}},
        UrlRow{"UserWithoutPassword", "ftp://anon@files/x", {"ftp", "anon", "", "files", "", "/x"}},
        UrlRow{"ColonBeforeAtIsNoPort", "http://u:p@host/", {"http", "u", "p", "host", "", "/"}},
        UrlRow{"Empty", "", {"", "", "", "", "", ""}}),
    [](const testing::TestParamInfo<UrlRow>& row) { return std::string(row.param.name); });

struct LocationRow {
    const char* name;
    const char* location;
    TLocationResult result;
    THttpTarget target;
};

class ResolveLocationAgainstBase : public testing::TestWithParam<LocationRow> {};

// The current address is http://host:8080/dir/page.htm?q.
TEST_P(ResolveLocationAgainstBase, FollowsRfc3986AndOnlyHttp)
{
    const LocationRow& row = GetParam();
    THttpTarget target{"unchanged", "", ""};
    ASSERT_EQ(ResolveLocation({"host", "8080", "/dir/page.htm?q"}, row.location, target),
              row.result);
    if (row.result != TLocationResult::Ok)
        return;
    EXPECT_EQ(target.host, row.target.host);
    EXPECT_EQ(target.port, row.target.port);
    EXPECT_EQ(target.path, row.target.path);
}

INSTANTIATE_TEST_SUITE_P(
    Http, ResolveLocationAgainstBase,
    testing::Values(
        LocationRow{
            "AbsolutePath", "/new/x.htm", TLocationResult::Ok, {"host", "8080", "/new/x.htm"}},
        LocationRow{"RelativePath",
                    "sub/file.bin",
                    TLocationResult::Ok,
                    {"host", "8080", "/dir/sub/file.bin"}},
        LocationRow{"BareName", "file.bin", TLocationResult::Ok, {"host", "8080", "/dir/file.bin"}},
        LocationRow{"DotSegments",
                    "./a/../../up.bin?v=2#frag",
                    TLocationResult::Ok,
                    {"host", "8080", "/up.bin?v=2"}},
        LocationRow{
            "QueryOnly", "?x=1", TLocationResult::Ok, {"host", "8080", "/dir/page.htm?x=1"}},
        LocationRow{"NetworkPath", "//other:81/p", TLocationResult::Ok, {"other", "81", "/p"}},
        LocationRow{"HttpInAnyCase", "HtTp://Other/", TLocationResult::Ok, {"Other", "", "/"}},
        LocationRow{
            "DefaultPortDropped", "http://u:p@other:80", TLocationResult::Ok, {"other", "", "/"}},
        LocationRow{"Ftp", "ftp://host/pub/x", TLocationResult::UnsupportedScheme, {}},
        LocationRow{"File", "file:///etc/passwd", TLocationResult::UnsupportedScheme, {}},
        LocationRow{"Https", "https://host/", TLocationResult::UnsupportedScheme, {}},
        LocationRow{"HttpWithoutServer", "http:/x", TLocationResult::NoServer, {}},
        LocationRow{"PortNotANumber", "//other:ab/", TLocationResult::NoServer, {}}),
    [](const testing::TestParamInfo<LocationRow>& row) { return std::string(row.param.name); });

TEST(HttpText, PageAddressesResolveAgainstThePageAndKeepCredentialsOnTheirServer)
{
    const std::string base = "http://user:pw@host:8080/Torv/Torv.htm?q";
    struct {
        const char* reference;
        TLocationResult result;
        const char* address;
    } rows[] = {
        {"../dl/Torv101.zip", TLocationResult::Ok, "http://user:pw@host:8080/dl/Torv101.zip"},
        {"Torv101.zip#top", TLocationResult::Ok, "http://user:pw@host:8080/Torv/Torv101.zip"},
        {"?lang=en", TLocationResult::Ok, "http://user:pw@host:8080/Torv/Torv.htm?lang=en"},
        {"HTTP://HOST:8080/x", TLocationResult::Ok, "http://user:pw@HOST:8080/x"},
        // Another port or server gets no credentials, unless the page wrote its own.
        {"http://host/x", TLocationResult::Ok, "http://host/x"},
        {"http://host:8081/x", TLocationResult::Ok, "http://host:8081/x"},
        {"//mirror:8080/x", TLocationResult::Ok, "http://mirror:8080/x"},
        {"http://me:secret@mirror/x", TLocationResult::Ok, "http://me:secret@mirror/x"},
        {"ftp://host/x.exe", TLocationResult::UnsupportedScheme, ""},
        {"https://host/x.exe", TLocationResult::UnsupportedScheme, ""},
        {"mailto:me@host", TLocationResult::UnsupportedScheme, ""},
        {"http:/x.exe", TLocationResult::NoServer, ""},
        {"http://a:b:80/x.exe", TLocationResult::NoServer, ""},
    };
    for (const auto& row : rows) {
        std::string address = "unchanged";
        EXPECT_EQ(ResolveAddress(base, row.reference, address), row.result) << row.reference;
        if (row.result == TLocationResult::Ok) {
            EXPECT_EQ(address, row.address) << row.reference;
        }
    }
    std::string address;
    ASSERT_EQ(ResolveAddress("http://127.0.0.1/a/", "b", address), TLocationResult::Ok);
    EXPECT_EQ(address, "http://127.0.0.1/a/b");
}

TEST(HttpText, ControlCharactersAreFound)
{
    EXPECT_FALSE(HasControlCharacter("http://host/a b?c=\xc3\xa4"));
    for (const char* bad : {"/a\rb", "/a\nb", "/a\tb", "/a\x7f", "\x01"})
        EXPECT_TRUE(HasControlCharacter(bad)) << bad;
}

TEST(HttpText, Base64PadsToFourCharacters)
{
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(Base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(Base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(HttpText, DatesAreWrittenAsGiven)
{
    EXPECT_EQ(HttpDate(1994, 11, 6, 7, 8, 49, 37), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HttpDate(2000, 1, 3, 1, 0, 0, 0), "Mon, 03 Jan 2000 00:00:00 GMT");
    EXPECT_EQ(HttpDate(2000, 13, 3, 1, 0, 0, 0), "");
}

TEST(HttpText, EveryFailureHasAReason)
{
    for (int e = 1; e <= 17; ++e)
        EXPECT_FALSE(to_string(static_cast<THttpError>(e)).empty()) << e;
    EXPECT_EQ(to_string(THttpError::Aborted), "Connection aborted on request");
}
