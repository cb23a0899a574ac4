/*
 * Pins down, as tables of input and expected text, how a picture address is turned into one that
 * asks the CDN for a given size. An address on the CDN host gets a transformation segment, other
 * permitted addresses come back unchanged, and those with a refused scheme or host become empty.
 * The tables pass their own CDN host, so they do not depend on the configuration; the last test
 * takes the host from there.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "core/config/app_config.h"
#include "core/services/image_url_transformer.h"

using namespace vornex;

namespace {

const QString cdn = QStringLiteral("images.cdn.test");

struct Case {
    const char* name;
    QString url;
    QString expected;
};

}  // namespace

TEST(ImageUrlTransformer, RewritesOnlyAddressesOfTheCdnHost) {
    // The new segment goes right after the first one, so /acct/folder/p.jpg becomes
    // /acct/tr:.../folder/p.jpg. If a later segment is already a transformation, it is replaced
    // where it stands instead of gaining a second one. Only the parsed host decides, so the CDN
    // name in a query or as the start of a longer host changes nothing.
    const Case cases[] = {
        {"path query and fragment", "https://images.cdn.test/acct/folder/p.jpg?x=1#f",
         "https://images.cdn.test/acct/tr:w-300,h-200,q-80,f-webp/folder/p.jpg?x=1#f"},
        {"existing transformation replaced",
         "https://images.cdn.test/acct/folder/tr:w-10,h-10/p.jpg",
         "https://images.cdn.test/acct/folder/tr:w-300,h-200,q-80,f-webp/p.jpg"},
        {"first segment is the account, never a transformation",
         "https://images.cdn.test/tr:w-10/p.jpg",
         "https://images.cdn.test/tr:w-10/tr:w-300,h-200,q-80,f-webp/p.jpg"},
        {"one segment", "https://images.cdn.test/p.jpg",
         "https://images.cdn.test/p.jpg/tr:w-300,h-200,q-80,f-webp"},
        {"port and encoded segments kept", "https://images.cdn.test:8443/acct/a%20b/c%2Fd.jpg",
         "https://images.cdn.test:8443/acct/tr:w-300,h-200,q-80,f-webp/a%20b/c%2Fd.jpg"},
        {"no path", "https://images.cdn.test", "https://images.cdn.test"},
        {"root path", "https://images.cdn.test/", "https://images.cdn.test/"},
        {"cdn named only in the query", "https://other.test/a/b.jpg?via=images.cdn.test",
         "https://other.test/a/b.jpg?via=images.cdn.test"},
        {"cdn named in another host", "https://images.cdn.test.other.test/a/b.jpg",
         "https://images.cdn.test.other.test/a/b.jpg"},
        {"empty", "", ""},
        {"unparsable", "https://images.cdn.test:port/a/b.jpg",
         "https://images.cdn.test:port/a/b.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageUrlTransformer::transform(c.url, 300, 200, cdn), c.expected) << c.name;
    }
}

// Addresses come from outside data: only https, or http to this machine, give a picture.
TEST(ImageUrlTransformer, GivesNoAddressForOnesPicturesAreNeverLoadedFrom) {
    // The scheme is checked even for the CDN host, so plain http there gives an empty result and
    // not a rewritten address. Host names match whatever their case, and the accepted text keeps
    // its spelling, as LOCALHOST shows.
    const Case cases[] = {
        {"http to another host", "http://other.example/a.jpg", ""},
        {"http to the cdn", "http://images.cdn.test/acct/p.jpg", ""},
        {"a local file", "file:///etc/hostname", ""},
        {"inline data", "data:image/png;base64,iVBORw0KGgo=", ""},
        {"a script", "javascript:alert(1)", ""},
        {"no scheme", "//other.example/a.jpg", ""},
        {"a relative path", "uploads/a.jpg", ""},
        {"another scheme", "ftp://other.example/a.jpg", ""},
        {"https without a host", "https:///a.jpg", ""},
        {"https elsewhere", "https://other.example/a.jpg", "https://other.example/a.jpg"},
        {"http to a loopback address", "http://127.0.0.1:8080/a.jpg",
         "http://127.0.0.1:8080/a.jpg"},
        {"http to localhost", "http://LOCALHOST/a.jpg", "http://LOCALHOST/a.jpg"},
        {"http to the IPv6 loopback", "http://[::1]/a.jpg", "http://[::1]/a.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageUrlTransformer::transform(c.url, 300, 200, cdn), c.expected) << c.name;
    }
}

TEST(ImageUrlTransformer, UsesTheConfiguredCdnHost) {
    const QString host = QUrl(AppConfig::instance().imageCdnUrl).host();
    // Without a host the addresses built below would be meaningless, so the test stops here.
    ASSERT_FALSE(host.isEmpty());
    EXPECT_EQ(ImageUrlTransformer::transform("https://" + host + "/acct/p.jpg", 64, 48),
              "https://" + host + "/acct/tr:w-64,h-48,q-80,f-webp/p.jpg");
}
