/*
 * Drives AirspaceMapScreen as a shown widget against scripted backend replies and checks which of
 * its views is current: loader, error or map. The fixture puts its own API service and page
 * factory into the provider container, so no real web engine takes part. A test signs in, scripts
 * the replies, then calls open(); from there it waits on the event loop until the expected view
 * appears. The bootstrap state lives in the container and not in the screen, which is why a second
 * screen can start from the result of the first.
 */
#include <QtTest/QTest>
#include <memory>

#include "airspace/airspace_fixture.h"
#include "airspace/recording_web_pages.h"
#include "core/providers/app_services_provider.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/airspace/screens/airspace_map_screen.h"
#include "features/airspace/widgets/airspace_web_map.h"
#include "platform/plugins/channels.h"
#include "support/loaded_libraries.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class MapScreenTest : public AirspaceTest {
protected:
    MapScreenTest() {
        container.overrideWith(vornApiServiceProvider, [this](Ref&) { return &api; });
        // The lambda reads the factory member when the provider is built, not when the override is
        // set. A test that changes the member must therefore invalidate the provider before it
        // opens a screen.
        container.overrideWith(webPageFactoryProvider,
                               [this](Ref&) -> platform::WebPageFactory* { return factory; });
    }

    std::unique_ptr<AirspaceMapScreen> open() {
        auto screen = std::make_unique<AirspaceMapScreen>(container);
        screen->resize(390, 720);
        screen->show();
        return screen;
    }

    static QString text(const QWidget& screen, const char* name) {
        auto* found = screen.findChild<ZuvaText*>(name);
        return found ? found->text() : QStringLiteral("<none>");
    }

    // The map counts as shown when the view exists, its parent is the current view and its page
    // has been made. The first check guards the other two against a null map view.
    static bool showsMap(const AirspaceMapScreen& screen) {
        return screen.mapView() && screen.currentView() == screen.mapView()->parentWidget() &&
               screen.mapView()->page();
    }

    void serveZonesAndConfig() {
        serveConfigAndManifest();
        serveAllZones();
    }

    RecordingWebPages pages;
    platform::WebPageFactory* factory = &pages;
};

}  // namespace

TEST_F(MapScreenTest, ShowsTheLoaderUntilTokenAndManifestAreKnown) {
    signIn();
    // The held reply keeps the config request open until release(), so the loader can be checked
    // both before and after the request has gone out.
    backend.on("GET", "api/v7/airspace/config", {FakeReply::empty(200).held()});
    auto screen = open();
    EXPECT_EQ(screen->currentView(), screen->loaderView());
    EXPECT_EQ(screen->loaderView()->loader()->width(), 72);
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_EQ(screen->currentView(), screen->loaderView());
    EXPECT_EQ(pages.made.size(), 0u);
    backend.release();
}

TEST_F(MapScreenTest, AFailureBeforeTheTokenShowsTheErrorWithRetry) {
    signIn();
    backend.on("GET", "api/v7/airspace/config",
               {FakeReply::json(503, {{"success", false}, {"error", "Map config down"}})});
    auto screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentView() == screen->errorView(); }));
    EXPECT_EQ(text(*screen, "airspaceErrorTitle"), "Airspace map unavailable");
    // The text comes from the reply's error member, with "Exception: " put in front of it.
    EXPECT_EQ(text(*screen, "airspaceErrorMessage"), "Exception: Map config down");
    auto* retry = screen->findChild<ZuvaButton*>("airspaceRetry");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->label(), "Retry");
    EXPECT_TRUE(retry->isVisible());
}

TEST_F(MapScreenTest, ShowsTheMapWithTheBootstrapAndTheCurrentSessionToken) {
    signIn();
    serveZonesAndConfig();
    auto screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsMap(*screen); }));
    const AirspaceWebMap::Inputs& inputs = screen->mapView()->inputs();
    EXPECT_EQ(inputs.mapToken, "pk.map");
    EXPECT_EQ(inputs.zoneUrls,
              (std::map<ZoneColor, QString>{{ZoneColor::green, "https://cdn/g.geojson"}}));
    EXPECT_EQ(inputs.baseUrl, backend.baseUrl());

    RecordingWebPage* page = pages.last();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loads, 1);
    EXPECT_EQ(page->baseUrl, QUrl(backend.baseUrl()));
    EXPECT_TRUE(page->html.contains("https://cdn/g.geojson"));
    // "session" is the sign-in token here. It must reach the page through the bearer rule and not
    // stand in the HTML.
    EXPECT_FALSE(page->html.contains("session"));
    EXPECT_EQ(page->ruleUrl, QUrl(backend.baseUrl() + "api/v7/airspace/check"));
    // The token of the moment of each request, never a copy.
    ASSERT_TRUE(page->ruleToken);
    // ruleToken is a function, so calling it again after the token is renewed or cleared shows
    // whether it looks up the current value.
    EXPECT_EQ(page->ruleToken(), "session");
    await(api.setAuthToken(QStringLiteral("renewed")));
    EXPECT_EQ(page->ruleToken(), "renewed");
    await(api.clearToken());
    EXPECT_EQ(page->ruleToken(), std::nullopt);
}

TEST_F(MapScreenTest, ComingBackAfterASuccessShowsTheMapAtOnceWithoutARequest) {
    signIn();
    serveZonesAndConfig();
    {
        // This screen is destroyed at the end of the block, while the container keeps the finished
        // bootstrap for the next one.
        auto first = open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsMap(*first); }));
        // The map can be visible while the bootstrap is still loading. Waiting for its end keeps a
        // late request from upsetting the count taken below.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !container.read(airspaceBootstrapProvider).isLoading; }));
    }
    const auto requests = backend.requests().size();
    auto again = open();
    // Checked before the event loop runs again, so a loader shown even briefly would fail here.
    EXPECT_EQ(again->currentView(), again->mapView() ? again->mapView()->parentWidget() : nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsMap(*again); }));
    // One round of events gives a wrongly queued request the chance to start before the count is
    // compared.
    QTest::qWait(0);
    EXPECT_EQ(backend.requests().size(), requests);
    EXPECT_EQ(pages.made.size(), 2u);
}

TEST_F(MapScreenTest, RetryRenewsTheSessionThenLoadsAgainAndShowsANewPage) {
    auth.signIn(QStringLiteral("firebase-uid"), {{"mongoUserId", "u-7"}});
    signIn();
    backend.on("POST", "api/v7/getToken", {FakeReply::json(200, {{"token", "exchanged"}})});
    backend.on("GET", "api/v7/airspace/config",
               {FakeReply::json(500, {{"success", false}}),
                FakeReply::json(200, {{"success", true}, {"data", {{"mapboxToken", "pk.map"}}}})});
    backend.on("GET", "api/v7/airspace/zones",
               {FakeReply::json(
                   200, {{"success", true},
                         {"data", {{"version", 3}, {"cdnUrls", {{"green", "https://cdn/g"}}}}}})});
    serveAllZones();
    auto screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentView() == screen->errorView(); }));
    // From here on the config succeeds, whatever is left of the two replies scripted above.
    backend.on("GET", "api/v7/airspace/config",
               {FakeReply::json(200, {{"success", true}, {"data", {{"mapboxToken", "pk.map"}}}})});
    // Requests from the failed first load are left out by counting from here.
    const auto before = backend.requests().size();

    QTest::mouseClick(screen->findChild<ZuvaButton*>("airspaceRetry"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsMap(*screen); }));
    QStringList paths;
    for (auto i = before; i < backend.requests().size(); ++i)
        paths << QString::fromUtf8(backend.requests()[i].path);
    ASSERT_GE(paths.size(), 3);
    // Zone files may be requested afterwards, so just the first three paths are compared. The
    // token exchange has to lead, because the config and manifest requests are made with the new
    // session.
    EXPECT_EQ(paths.mid(0, 3),
              (QStringList{"api/v7/getToken", "api/v7/airspace/config", "api/v7/airspace/zones"}));
    // The failed load made no page, so the retry's page is the first.
    EXPECT_EQ(pages.made.size(), 1u);
    EXPECT_EQ(pages.last()->ruleToken(), "exchanged");

    // A new bootstrap result: a new view with a new page.
    AirspaceBootstrapNotifier& bootstrap = container.notifier(airspaceBootstrapProvider);
    bootstrap.reset();
    await(bootstrap.ensureReady(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.made.size() == 2 && showsMap(*screen); }));
    // The recorded pointer turns null once the old page is deleted. The wait allows for a deletion
    // that happens after the new view is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages.made[0].isNull(); }));  // gone with its view
    EXPECT_EQ(pages.made[1]->loads, 1);
}

TEST_F(MapScreenTest, WithoutAWebViewTheErrorSaysTheMapViewIsNotAvailable) {
    signIn();
    serveZonesAndConfig();
    // Two causes must end in the same message: no factory at all, and a factory that throws when
    // asked for a page.
    for (bool registered : {false, true}) {
        container.notifier(airspaceBootstrapProvider).reset();
        factory = registered ? static_cast<platform::WebPageFactory*>(&pages) : nullptr;
        // Makes the override run again, so that it returns the factory chosen for this pass.
        container.invalidate(webPageFactoryProvider);
        pages.failing = registered;  // a registered plug-in whose engine cannot load
        auto screen = open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentView() == screen->errorView(); }))
            << registered;
        EXPECT_EQ(text(*screen, "airspaceErrorMessage"), "Map view not available") << registered;
    }
}

TEST(WebViewPlugin, IsCheapUntilTheFirstPageIsMade) {
    platform::WebViewPlugin plugin;
    EXPECT_EQ(plugin.channel(), QLatin1String(platform::channels::webView));
    // Neither App nor the plug-in brings the engine in before a page is made.
    EXPECT_FALSE(loaded("libvornex_webview"));
    EXPECT_FALSE(loaded("libQt6WebEngineCore"));
}
