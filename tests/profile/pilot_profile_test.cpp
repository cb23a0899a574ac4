/*
 * Checks a pilot's public profile from the JSON reply to the screen that shows it. The first tests
 * call the reader, the text formatters and the address builders directly, with tables of odd
 * input. The screen tests queue replies in a fake backend, open a screen for a slug, wait for it
 * to leave the loading state and then compare its texts, its photo and the addresses handed to the
 * launcher. The same sample profile serves both halves, so a value such as the 4.26 rating is
 * followed from the reply to its label.
 */
#include <gtest/gtest.h>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/providers/pilot_profile_provider.h"
#include "features/profile/screens/pilot_profile_screen.h"
#include "features/profile/widgets/pilot_profile_parts.h"
#include "kit/recording_image_cache.h"
#include "profile/profile_fixture.h"

using namespace vornex;
using namespace vornex::test;
namespace text = pilot_profile_text;

namespace {

// Numbers come both as text ("42") and as numbers, and the social entries lack a scheme, so the
// sample passes through the conversions as well as the plain copies.
const Json ace{{"callSign", "Ace"},
               {"slug", "ace"},
               {"dpURL", "https://img.example/ace.png"},
               {"about", "Cinematic flights."},
               {"city", "Pune"},
               {"state", "Maharashtra"},
               {"country", "India"},
               {"youtube", "youtube.com/@ace"},
               {"instagram", "@ace"},
               {"points", "42"},
               {"listing_cnt", 3},
               {"avg_rating", 4.26},
               {"total_ratings", 12},
               {"seller_level", 2.9}};

// Throws when the reply holds no profile, so that a bad case fails its test with an exception
// instead of reading an empty optional.
PilotProfile read(const Json& reply) {
    const auto profile = PilotProfile::fromReply(reply);
    if (!profile) throw std::runtime_error("no profile");
    return *profile;
}

}  // namespace

TEST(PilotProfileReading, TheWrappersGiveTheSameProfileAndAListGivesNone) {
    const PilotProfile bare = read(ace);
    EXPECT_EQ(read(Json{{"user", ace}}), bare);
    EXPECT_EQ(read(Json{{"data", ace}}), bare);
    // A null "user" does not end the search: the reader goes on to "data".
    EXPECT_EQ(read(Json{{"user", nullptr}, {"data", ace}}), bare);
    // Under a wrapper key only an object counts. A list is refused even when its one element is a
    // valid profile, and so is a plain text.
    EXPECT_FALSE(PilotProfile::fromReply(Json{{"user", Json::array({ace})}}));
    EXPECT_FALSE(PilotProfile::fromReply(Json{{"data", "ace"}}));

    EXPECT_EQ(bare.name, "Ace");
    EXPECT_EQ(bare.location, "Pune, Maharashtra, India");
    // A blank part is left out together with its separator, so no ", ," appears.
    EXPECT_EQ(read(Json{{"city", "Pune"}, {"region", " "}, {"country", "India"}}).location,
              "Pune, India");
    // Blank texts are passed over until a key with visible characters is found, here the third.
    EXPECT_EQ(read(Json{{"callSign", "   "}, {"callsign", ""}, {"name", "Asha"}}).name, "Asha");
    // The first usable text is kept as it is, spaces and all.
    EXPECT_EQ(read(Json{{"bio", " Flies. "}}).about, " Flies. ");
    // A number where text is expected is turned into text instead of being dropped.
    EXPECT_EQ(read(Json{{"dpUrl", 7}}).photo, "7");
}

TEST(PilotProfileReading, NumbersAreReadFromNumbersAndNumericTexts) {
    struct Case {
        Json value;
        QString shown;
    };
    // Fractions are cut towards zero, not rounded: "4.7" gives 4 and -3.9 gives -3. Spaces around
    // a number are ignored, while true, null, an empty text and words give the dash.
    const Case points[] = {
        {"42", "42"},   {"4.7", "4"}, {"abc", "—"}, {42, "42"},   {" 7 ", "7"},
        {nullptr, "—"}, {true, "—"},  {"", "—"},    {-3.9, "-3"},
    };
    for (const Case& c : points) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(text::count(read(Json{{"points", c.value}}).points), c.shown);
    }
    // The first key that reads as a number wins.
    EXPECT_EQ(read(Json{{"listing_cnt", "x"}, {"listingCnt", "5"}, {"listings", 9}}).listings, 5);

    const auto rating = [](const Json& value) {
        return text::rating(read(Json{{"avgRating", value}}).averageRating);
    };
    // A zero average reads as no rating yet and gives the dash, whether it came as a number or as
    // text.
    EXPECT_EQ(rating(0), "—");
    EXPECT_EQ(rating("0"), "—");
    EXPECT_EQ(rating(nullptr), "—");
    EXPECT_EQ(rating(4.26), "4.3");
    // 4.25 is exact in binary, so this is a true tie and must go up; rounding ties to even would
    // give 4.2.
    EXPECT_EQ(rating(4.25), "4.3");
    EXPECT_EQ(rating("5"), "5.0");
    EXPECT_EQ(text::ratingLabel(12), "Rating (12)");
    // The count in brackets is cut like the other counts, and the brackets go away altogether when
    // it is zero or absent.
    EXPECT_EQ(text::ratingLabel(12.8), "Rating (12)");
    EXPECT_EQ(text::ratingLabel(0), "Rating");
    EXPECT_EQ(text::ratingLabel(std::nullopt), "Rating");

    // The level is cut, so 2.9 is still level 2. Zero, negative and absent levels give no badge at
    // all.
    EXPECT_EQ(text::sellerBadge(2.9), "Seller L2");
    EXPECT_EQ(text::sellerBadge(read(Json{{"sellerLevel", "3"}}).sellerLevel), "Seller L3");
    EXPECT_EQ(text::sellerBadge(0), std::nullopt);
    EXPECT_EQ(text::sellerBadge(-1), std::nullopt);
    EXPECT_EQ(text::sellerBadge(std::nullopt), std::nullopt);
}

TEST(PilotProfileSocial, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        bool instagram;
        QString value;
        std::optional<QString> address;
    };
    // An entry without a scheme becomes an https address, and a written scheme is accepted only if
    // it is http or https, in either case of letters, with a host. For Instagram a plain name,
    // with or without "@", is put into the profile address, but text that looks like an address
    // and fails the check is refused instead of being taken for a name.
    const Case cases[] = {
        {false, "youtube.com/@ace", "https://youtube.com/@ace"},
        {false, "https://www.youtube.com/@ace", "https://www.youtube.com/@ace"},
        {false, "HTTP://youtube.com/c/ace", "http://youtube.com/c/ace"},
        {false, "javascript:alert(1)", std::nullopt},
        {false, "file:///etc/passwd", std::nullopt},
        {false, "httpx://a", std::nullopt},
        {false, "smb://host/share", std::nullopt},
        {false, "https://", std::nullopt},
        {false, "   ", std::nullopt},
        {true, "@ace", "https://www.instagram.com/ace"},
        {true, "ace", "https://www.instagram.com/ace"},
        {true, "https://instagram.com/ace", "https://instagram.com/ace"},
        {true, "httpx://a", std::nullopt},
        {true, "http:/no-host", std::nullopt},
        // A name is one path segment of the profile address, whatever it holds.
        {true, "a/../b?c", "https://www.instagram.com/a%2F..%2Fb%3Fc"},
        {true, "@", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const auto address = c.instagram ? instagramAddress(c.value) : youtubeAddress(c.value);
        // Stops this test on a mismatch, so that below both addresses are present or both are
        // absent.
        ASSERT_EQ(address.has_value(), c.address.has_value());
        if (address) {
            // The encoded form is compared because the escapes are the point: "/" must stay %2F
            // and "?" must stay %3F, or the name would become further path segments or a query.
            EXPECT_EQ(address->toString(QUrl::FullyEncoded), *c.address);
        }
    }
}

namespace {

class PilotProfileScreenTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The token is set before any screen opens, so that the profile request carries it; the
        // full profile test looks for it in the header.
        await(api->setAuthToken(QStringLiteral("session")));
        pictures.add(QStringLiteral("https://img.example/ace.png"), {96, 96});
        openWindow();
    }

    PilotProfileScreen* open(const QString& slug) {
        auto* screen = new PilotProfileScreen(*container, slug);
        // The cache is set before the screen is pushed, so that its pictures are asked from the
        // recorder from the start.
        screen->setMemoryCache(&cache);
        return push(screen);
    }
    // A missing widget gives a marker instead of an empty text, so a test can tell a line that was
    // left out from one that is blank.
    static QString textOf(QWidget* screen, const char* name) {
        auto* view = screen->findChild<ZuvaText*>(QString::fromLatin1(name));
        return view ? view->text() : QStringLiteral("<none>");
    }
    // The parts have the same names in every box, so the search starts at the box and not at the
    // screen.
    static QString stat(QWidget* screen, const char* box, const char* part) {
        auto* parent = screen->findChild<QWidget*>(QString::fromLatin1(box));
        if (!parent) return QStringLiteral("<none>");
        return parent->findChild<ZuvaText*>(QString::fromLatin1(part))->text();
    }

    // Must stand before the cache, which is built on it and destroyed first.
    kit_testing::RecordingImageCache pictures;
    AppImageMemoryCache cache{pictures};
};

}  // namespace

TEST_F(PilotProfileScreenTest, AFullProfileShowsEveryPartAndOpensItsSocialPages) {
    backend.on("GET", "api/v7/users/slug/ace", {FakeReply::json(200, {{"user", ace}})});
    PilotProfileScreen* screen = open(QStringLiteral("ace"));
    EXPECT_EQ(screen->objectName(), "PilotProfileScreen");
    EXPECT_EQ(screen->property("slug").toString(), "ace");
    EXPECT_EQ(screen->title(), "Pilot");
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("pilotBrandMark")));
    // The reply cannot have been handled yet, as the event loop has not run since the screen was
    // opened.
    EXPECT_EQ(screen->shown(), PilotProfileScreen::Shown::loading);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->shown() == PilotProfileScreen::Shown::profile; }));

    EXPECT_EQ(textOf(screen, "pilotName"), "Ace");
    EXPECT_EQ(textOf(screen, "pilotHandle"), "@ace");
    EXPECT_EQ(screen->findChild<pilot_profile::SellerBadge*>()->text(), "Seller L2");
    EXPECT_EQ(textOf(screen, "pilotAbout"), "Cinematic flights.");
    EXPECT_EQ(stat(screen, "pilotPoints", "statValue"), "42");
    EXPECT_EQ(stat(screen, "pilotPoints", "statLabel"), "POINTS");
    EXPECT_EQ(stat(screen, "pilotListings", "statValue"), "3");
    EXPECT_EQ(stat(screen, "pilotRating", "statValue"), "4.3");
    // The box shows its label in capitals, while the formatter itself gives "Rating (12)".
    EXPECT_EQ(stat(screen, "pilotRating", "statLabel"), "RATING (12)");
    EXPECT_EQ(textOf(screen, "pilotLocation"), "Pune, Maharashtra, India");
    // The photo is loaded apart from the profile and may come later, so it needs a wait of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->avatar()->showsPhoto(); }));

    click(screen->youtubeButton());
    click(screen->instagramButton());
    // Stops here if a button opened nothing, since the entries are read by index next.
    ASSERT_EQ(launcher.urls.size(), 2);
    EXPECT_EQ(launcher.urls[0], QUrl("https://youtube.com/@ace"));
    EXPECT_EQ(launcher.urls[1], QUrl("https://www.instagram.com/ace"));
    const auto requests = backend.requestsTo("GET", "api/v7/users/slug/ace");
    // One request shows that opening the screen and clicking its buttons does not fetch the
    // profile again.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer session");
}

TEST_F(PilotProfileScreenTest, AMinimalProfileShowsDashesTheInitialAndNothingToLaunch) {
    // Each field here is present but unusable: the picture is not among those added, the rating
    // and level are zero, and neither social entry is a web address.
    const Json minimal{{"name", "kite"},
                       {"dpURL", "https://img.example/missing.png"},
                       {"avg_rating", 0},
                       {"seller_level", 0},
                       {"youtube", "javascript:alert(1)"},
                       {"instagram", "httpx://a"}};
    // An empty slug asks for the path that ends in a slash; this reply serves the screen without a
    // slug at the end of the test.
    backend.on("GET", "api/v7/users/slug/", {FakeReply::json(200, minimal)});
    backend.on("GET", "api/v7/users/slug/kite", {FakeReply::json(200, {{"data", minimal}})});
    PilotProfileScreen* screen = open(QStringLiteral("kite"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->shown() == PilotProfileScreen::Shown::profile; }));
    EXPECT_EQ(textOf(screen, "pilotName"), "kite");
    EXPECT_FALSE(screen->findChild<pilot_profile::SellerBadge*>());
    EXPECT_EQ(textOf(screen, "pilotAbout"), "<none>");
    EXPECT_EQ(textOf(screen, "pilotLocation"), "<none>");
    for (const char* box : {"pilotPoints", "pilotListings", "pilotRating"})
        EXPECT_EQ(stat(screen, box, "statValue"), "—") << box;
    EXPECT_EQ(stat(screen, "pilotRating", "statLabel"), "RATING");
    // The photo fails: the initial stays.
    pilot_profile::PilotAvatar* avatar = screen->avatar();
    // The avatar shows no photo before the request either, so the test first waits until the
    // picture was asked for and then lets the failure arrive. Without this the check below would
    // pass too early.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return pictures.asked.contains(QStringLiteral("https://img.example/missing.png"));
    }));
    settle();
    EXPECT_FALSE(avatar->showsPhoto());
    // The initial is a capital although the name is "kite".
    EXPECT_EQ(avatar->initial(), "K");
    // Another user's addresses that are no web pages are never handed on.
    click(screen->youtubeButton());
    click(screen->instagramButton());
    EXPECT_TRUE(launcher.urls.isEmpty());

    // Without a slug there is no handle line.
    PilotProfileScreen* nameless = open(QString());
    // Waits only for loading to end, as the missing handle line is what matters here.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return nameless->shown() != PilotProfileScreen::Shown::loading; }));
    EXPECT_EQ(textOf(nameless, "pilotHandle"), "<none>");
}

TEST_F(PilotProfileScreenTest, FailuresShowTheErrorPanelAndRetryAsksAgain) {
    // The replies are used in order: the first request loses its connection and the retry gets the
    // profile.
    backend.on("GET", "api/v7/users/slug/ace", {FakeReply::drop(), FakeReply::json(200, ace)});
    PilotProfileScreen* screen = open(QStringLiteral("ace"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->shown() == PilotProfileScreen::Shown::error; }));
    ASSERT_TRUE(screen->errorState());
    // A dropped connection counts as offline, unlike the answered failures further down.
    EXPECT_TRUE(screen->errorState()->isOffline());
    click(screen->errorState()->retryButton());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->shown() == PilotProfileScreen::Shown::profile; }));
    EXPECT_EQ(textOf(screen, "pilotName"), "Ace");
    // Two requests in all: the first one and the one from the retry button, with no hidden repeat
    // in between.
    EXPECT_EQ(backend.requestsTo("GET", "api/v7/users/slug/ace").size(), 2);

    // A refusal, and a "user" that is a list, read as not found, not offline.
    backend.on("GET", "api/v7/users/slug/gone", {FakeReply::json(404, {{"error", "nope"}})});
    // The status is 200 here, so the error must come from the reader finding no profile, not from
    // the HTTP status.
    backend.on("GET", "api/v7/users/slug/odd", {FakeReply::json(200, {{"user", Json::array()}})});
    for (const char* slug : {"gone", "odd"}) {
        PilotProfileScreen* failed = open(QString::fromLatin1(slug));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return failed->shown() == PilotProfileScreen::Shown::error;
        })) << slug;
        EXPECT_FALSE(failed->errorState()->isOffline()) << slug;
    }
}
