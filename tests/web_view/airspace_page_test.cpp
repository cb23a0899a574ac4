// The airspace page on the real engine (Qt WebEngine, offscreen), with the
// offline map and the fake backend serving the zone files and the check.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QSet>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>

#include "features/airspace/widgets/airspace_map_page.h"
#include "features/airspace/widgets/airspace_web_map.h"
#include "support/fake_backend.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// Upper limit for one wait on the engine, in milliseconds. qWaitFor returns as soon as its
// condition holds, so a passing run rarely spends the 20 seconds.
constexpr int engineWaitMs = 20000;
// Distinctive enough that finding it in the page's text can only mean the token got there. The
// fixture hands it out as the held token by default.
const QString sessionToken = QStringLiteral("secret-session-token-4711");

// Each test gets its own backend, host window and map. The constructor registers replies for the
// four zone files and the check. A test overrides those it needs before show(), because the page
// asks for the zone files while it loads. show() returns once the map library has layers. After
// that a test acts through tap() or js(), and reads the outcome from two sides: panel(), sources()
// and the layer lists tell what the page shows, checks() what the backend received.
class AirspacePageTest : public ::testing::Test {
protected:
    // With no margins or spacing the bar fills y 0 to 55 and the map starts exactly at y 56. The
    // overlay test computes its rectangles from that.
    AirspacePageTest() {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bar->setFixedHeight(barHeight);
        column->addWidget(bar);
        for (const char* zone : {"green", "yellow", "red", "airport"})
            serveZone(zone, {zoneFile(zone)});
        // The default answer, for tests that only look at the request. Tests that care about the
        // reply register the same route again.
        backend.on("GET", "api/v7/airspace/check",
                   {FakeReply::json(200, {{"verdict", "ALLOWED"}})});
    }

    // The layout made the map a child of host, so the map has to go first: otherwise host would
    // delete it and the unique_ptr would delete it a second time.
    ~AirspacePageTest() override { map.reset(); }

    // A collection with one square, two degrees wide, placed by the length of the zone's name so
    // that the four don't overlap: green (5 letters) starts at longitude 70, yellow (6) at 73,
    // airport (7) at 76 and red (3) at 79. All span latitudes 20 to 22.
    static FakeReply zoneFile(const char* zone) {
        const double west = 70 + 3 * (QByteArray(zone).size() % 5);
        // One ring of longitude-latitude pairs, the order GeoJSON uses, the reverse of tap(). The
        // first corner is repeated at the end because a polygon ring must be closed.
        const Json square = {
            {{west, 20.0}, {west + 2, 20.0}, {west + 2, 22.0}, {west, 22.0}, {west, 20.0}}};
        return FakeReply::json(
            200, {{"type", "FeatureCollection"},
                  {"features",
                   {{{"type", "Feature"},
                     {"properties", {{"name", zone}}},
                     {"geometry", {{"type", "Polygon"}, {"coordinates", square}}}}}}});
    }
    // The replies are given as a list, and may be held ones, which wait for backend.release().
    void serveZone(const char* zone, QList<FakeReply> replies) {
        backend.on("GET", QByteArray("zones/") + zone + ".geojson", std::move(replies));
    }

    // The map as the app holds it: in a window beside other widgets (a bar
    // above it), not as a window of its own.
    void show(const QString& mapToken = QStringLiteral("pk.map")) {
        std::map<ZoneColor, QString> urls;
        for (ZoneColor zone : allZoneColors)
            urls[zone] = backend.baseUrl() + "zones/" + zoneName(zone) + ".geojson";
        // The token is passed as a function that reads the fixture's field when called, so a test
        // can change or reset the token after the page has loaded.
        map = std::make_unique<AirspaceWebMap>(
            AirspaceWebMap::Inputs{mapToken, urls, backend.baseUrl(), [this] { return token; }},
            plugin, AirspaceMapLibrary{}, &host);
        // The stretch of 1 gives the map all the height the fixed bar leaves: 600 of the host's
        // 656 pixels, at 800 wide.
        column->addWidget(map.get(), 1);
        host.resize(800, 600 + barHeight);
        host.show();
        // The page object may come later than the widget, and js() dereferences it, so this wait
        // has to come first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return map->page() != nullptr; }, engineWaitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The typeof test guards the rest: until the library has loaded, naming mapboxgl
                // directly would throw. Until then js() gives a value that is not true, and the
                // wait goes on.
                return js("typeof mapboxgl === 'object' && mapboxgl.offlineTesting.layers().length "
                          "> 0") == true;
            },
            engineWaitMs));
    }

    // The script's value; invalid when it failed or gave nothing in time.
    QVariant js(const QString& script) {
        // Shared with the callback because the callback may still run after the wait has timed
        // out, when a local variable would be gone. The optional tells "no answer yet" from an
        // answer that is itself an invalid QVariant.
        auto result = std::make_shared<std::optional<QVariant>>();
        map->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        QTest::qWaitFor([&] { return result->has_value(); }, engineWaitMs);
        return result->value_or(QVariant());
    }
    // The value crosses as JSON text and is parsed here. If the script fails, the text is empty
    // and so is the map, whose lookups then read as empty strings or false.
    QVariantMap jsObject(const QString& expression) {
        return QJsonDocument::fromJson(js("JSON.stringify(" + expression + ")").toString().toUtf8())
            .toVariant()
            .toMap();
    }
    QVariantList jsList(const QString& expression) {
        return QJsonDocument::fromJson(js("JSON.stringify(" + expression + ")").toString().toUtf8())
            .toVariant()
            .toList();
    }
    QVariantMap panel() { return jsObject("mapboxgl.offlineTesting.panel()"); }
    // Keeps the order the page reports, which the arrival-order test compares.
    QStringList sources() {
        QStringList ids;
        for (const QVariant& id : jsList("mapboxgl.offlineTesting.sources()")) ids << id.toString();
        return ids;
    }
    // The zone layers, and the visibility of every layer by id.
    QStringList zoneLayers() {
        // Layers of the base style are filtered out by prefix; the order among the zone layers is
        // kept.
        QStringList ids;
        for (const QVariant& layer : jsList("mapboxgl.offlineTesting.layers()")) {
            const QString id = layer.toMap()["id"].toString();
            if (id.startsWith("f-") || id.startsWith("l-")) ids << id;
        }
        return ids;
    }
    std::map<QString, bool> visibility() {
        std::map<QString, bool> shown;
        for (const QVariant& layer : jsList("mapboxgl.offlineTesting.layers()"))
            shown[layer.toMap()["id"].toString()] = layer.toMap()["visible"].toBool();
        return shown;
    }
    // Latitude first, then longitude. It returns when the click script has run, not when the check
    // is answered, so callers wait on checks() or answer().
    void tap(double lat, double lng) {
        js(QStringLiteral("mapboxgl.offlineTesting.click(%1, %2)").arg(lat).arg(lng));
    }
    // Waits until the panel shows an answer, and gives it.
    QVariantMap answer() {
        // Settled means no check is running and there is a verdict or a failure text. On a timeout
        // the last state read is returned, so the caller's expectations fail with the values that
        // were on the panel.
        QVariantMap now;
        QTest::qWaitFor(
            [&] {
                now = panel();
                return now["checking"].toString().isEmpty() &&
                       !(now["verdict"].toString() + now["failure"].toString()).isEmpty();
            },
            engineWaitMs);
        return now;
    }
    // In order of arrival, so index 0 is the first tap's check. A request whose reply is held is
    // already counted.
    QList<RecordedRequest> checks() const {
        return backend.requestsTo("GET", "api/v7/airspace/check");
    }

    static constexpr int barHeight = 56;
    // Declaration order matters, since members are destroyed in reverse: the map, declared last,
    // goes before the host, plugin, token and backend it was built with. bar and column belong to
    // host through their parent, so they are plain pointers.
    FakeBackend backend;
    platform::WebViewPlugin plugin;
    QWidget host;
    QWidget* bar = new QWidget(&host);
    QVBoxLayout* column = new QVBoxLayout(&host);
    // Empty stands for no session token held, in which case the check is expected to carry no
    // Authorization header.
    std::optional<QString> token = sessionToken;
    std::unique_ptr<AirspaceWebMap> map;
};

}  // namespace

TEST_F(AirspacePageTest, ZonesAreDrawnInArrivalOrderAndAFailedOneIsLeftOff) {
    // Green, first in the configuration, arrives last.
    serveZone("green", {zoneFile("green").held()});
    serveZone("red", {FakeReply::json(500, {{"error", "broken"}})});
    show();
    // Two is all that can arrive for now: green is held and red fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources().size() == 2; }, engineWaitMs));
    const QStringList first = sources();
    // Yellow and airport race each other, so they are compared as a set. Whatever order they took
    // is kept in first and must not change later.
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()), (QSet<QString>{"z-yellow", "z-airport"}));

    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources().size() == 3; }, engineWaitMs));
    // The late zone goes to the end, though it comes first in the configuration.
    EXPECT_EQ(sources(), first + QStringList{"z-green"});
    QStringList layers;
    // Each source should have its f- layer directly followed by its l- layer, with the pairs in
    // source order. If yellow came before airport, the list is f-yellow, l-yellow, f-airport,
    // l-airport, f-green, l-green.
    for (const QString& source : sources()) {
        const QString zone = source.mid(2);
        layers << "f-" + zone << "l-" + zone;
    }
    EXPECT_EQ(zoneLayers(), layers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel()["coverHidden"].toBool(); }, engineWaitMs));
    EXPECT_FALSE(panel()["open"].toBool());
    EXPECT_FALSE(panel()["hintHidden"].toBool());
}

TEST_F(AirspacePageTest, DeclutterHidesPointsTransitAndRailAndKeepsRoadsAndPlaces) {
    show();
    const std::map<QString, bool> shown = visibility();
    const std::map<QString, bool> expected{{"poi-label", false}, {"Transit-Label", false},
                                           {"rail", false},      {"airport-label", false},
                                           {"road-label", true}, {"settlement-label", true},
                                           {"land", true},       {"admin-0-boundary", true}};
    for (const auto& [id, visible] : expected) {
        // A layer absent from the offline style must fail here rather than pass as hidden, and
        // at() would throw on it.
        ASSERT_TRUE(shown.count(id)) << id.toStdString();
        EXPECT_EQ(shown.at(id), visible) << id.toStdString();
    }
}

TEST_F(AirspacePageTest, TheCheckCarriesTheSessionTokenInItsHeaderOnly) {
    show();
    tap(28.6139, 77.209);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks().size() == 1; }, engineWaitMs));
    const RecordedRequest check = checks()[0];
    // The address in front only makes the raw query parse as a URL; nothing is sent to it. The
    // coordinates are then compared as numbers, so the way the page writes them doesn't matter.
    const QUrlQuery query(QUrl("http://x/?" + QString::fromUtf8(check.query)));
    EXPECT_DOUBLE_EQ(query.queryItemValue("lat").toDouble(), 28.6139);
    EXPECT_DOUBLE_EQ(query.queryItemValue("lng").toDouble(), 77.209);
    EXPECT_EQ(check.header("Authorization"), "Bearer " + sessionToken.toUtf8());
    EXPECT_TRUE(panel()["hintHidden"].toBool());
    // Only the check: the zone files go without it.
    for (const RecordedRequest& r : backend.requests())
        if (r.path.startsWith("zones/")) EXPECT_FALSE(r.header("Authorization")) << r.path.data();

    // Nothing the page's scripts can reach holds the token.
    const QVariant found = js(QStringLiteral(R"((function () {
        var seen = document.documentElement.outerHTML + document.cookie + location.href;
        Object.getOwnPropertyNames(window).forEach(function (name) {
            try {
                var value = window[name];
                if (typeof value === "string") seen += value;
                else if (value && typeof value === "object" && value !== window)
                    seen += JSON.stringify(value);
            } catch (e) {}
        });
        return seen.indexOf("%1") >= 0;
    })())")
                                  .arg(sessionToken));
    // Compared with false exactly: a script that failed gives an invalid value, which must not
    // count as "not found". The catch in the script passes over globals that can't be read or
    // turned into JSON, such as cyclic objects.
    EXPECT_EQ(found, QVariant(false));

    // With no session token held, the check goes without the header.
    token.reset();
    // The page isn't reloaded, so this also shows that the token is asked for again for a later
    // check.
    tap(19.07, 72.87);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks().size() == 2; }, engineWaitMs));
    EXPECT_FALSE(checks()[1].header("Authorization"));
}

TEST_F(AirspacePageTest, AnswersShowAsTheirVerdictsWithPlainTexts) {
    // Only the keys listed in expected are compared, and name labels the failure messages.
    struct Row {
        const char* name;
        FakeReply reply;
        QVariantMap expected;
    };
    const QString grey = QStringLiteral("rgb(154, 164, 175)");
    // The rows share one page, so their order also catches leftovers: "limit zero" expects no
    // altitude text right after a row that showed 120 m, and "not JSON" expects the verdict of the
    // row before it to be gone. Verdicts come in both cases, and an unknown one is shown in
    // capitals without a colour. A JSON reply without a verdict, even a 401, is an unclassified
    // area; only the unreadable reply counts as a failure.
    const Row rows[] = {
        {"restricted",
         FakeReply::json(200, {{"verdict", "restricted"}}),
         {{"verdict", "Restricted"},
          {"colour", "rgb(255, 45, 85)"},
          {"zone", ""},
          {"advice", ""},
          {"altitude", ""}}},
        {"allowed with zone",
         FakeReply::json(200, {{"verdict", "allowed"},
                               {"zone", {{"name", "<b>Park</b>"}, {"altitudeLimitMetres", 120}}},
                               {"advice", "Keep <i>low</i>"}}),
         {{"verdict", "Allowed"},
          {"colour", "rgb(52, 211, 153)"},
          {"zone", "<b>Park</b>"},
          {"advice", "Keep <i>low</i>"},
          {"altitude", "Max altitude here: 120 m"}}},
        {"limit zero",
         FakeReply::json(200, {{"verdict", "CONDITIONAL"},
                               {"zone", {{"name", "Field"}, {"altitudeLimitMetres", 0}}}}),
         {{"verdict", "Conditional"},
          {"colour", "rgb(251, 191, 36)"},
          {"zone", "Field"},
          {"altitude", ""}}},
        {"unknown verdict",
         FakeReply::json(200, {{"verdict", "weird"}}),
         {{"verdict", "WEIRD"}, {"colour", ""}}},
        {"no verdict",
         FakeReply::json(401, {{"error", "Not authenticated"}}),
         {{"verdict", "Unclassified area"}, {"colour", grey}}},
        {"not JSON",
         FakeReply::text(200, "<html>gateway</html>", "text/html"),
         {{"verdict", ""}, {"failure", "Couldn't check this spot — try again"}}},
    };
    show();
    for (const Row& row : rows) {
        backend.on("GET", "api/v7/airspace/check", {row.reply});
        // Closing first means that an open panel further down was opened by this row's tap.
        js("document.getElementById('panel-close').click()");
        tap(21, 79);
        const QVariantMap shown = answer();
        for (auto it = row.expected.begin(); it != row.expected.end(); ++it)
            EXPECT_EQ(shown[it.key()].toString(), it.value().toString())
                << row.name << ": " << it.key().toStdString();
        EXPECT_TRUE(shown["open"].toBool()) << row.name;
        // Markup in the reply stays text.
        EXPECT_EQ(js("document.querySelector('#panel b, #panel i') === null"), QVariant(true))
            << row.name;
    }
    // Read after the last row, whose check failed, so the failure text is the one on the panel.
    EXPECT_EQ(js("getComputedStyle(document.getElementById('panel-failure')).color"),
              QVariant(grey));
    // The close mark slides the panel away; the marker stays.
    js("document.getElementById('panel-close').click()");
    EXPECT_FALSE(panel()["open"].toBool());
}

TEST_F(AirspacePageTest, OnlyTheLatestTapsAnswerIsShown) {
    // A function instead of a list, because the reply depends on which spot is asked for: lat=10.5
    // contains "lat=10." and is held, while lat=28.6 is answered at once.
    backend.on("GET", "api/v7/airspace/check", [](const RecordedRequest& request) {
        // The first spot's answer waits until the second's is shown.
        return request.query.contains("lat=10.")
                   ? FakeReply::json(200, {{"verdict", "ALLOWED"}}).held()
                   : FakeReply::json(200, {{"verdict", "RESTRICTED"}});
    });
    show();
    tap(10.5, 78);
    // The first check must have reached the backend before the second tap, or there would be no
    // late answer to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks().size() == 1; }, engineWaitMs));
    tap(28.6, 77.2);
    EXPECT_EQ(answer()["verdict"], "Restricted");
    backend.release();
    // This only says that the backend is done. The page may take in the reply a little later,
    // hence the timer that follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 0; }, engineWaitMs));
    // The page has had the time to take in the late answer, and dropped it.
    js("window.settled = false; setTimeout(function () { window.settled = true; }, 150)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return js("window.settled") == true; }, engineWaitMs));
    EXPECT_EQ(panel()["verdict"], "Restricted");
}

TEST_F(AirspacePageTest, TheConfigurationReadsBackExactlyWhateverItHolds) {
    // Each piece could break a value written into an inline script: the closing tag ends the
    // script early, the comment opener and the ampersand matter to HTML, and U+2028 counts as a
    // line break in older JavaScript string literals.
    const QString hostile = QStringLiteral("a</script><script>x()</script><!-- & \u2028");
    show(hostile);
    EXPECT_EQ(js("CONFIG.token"), QVariant(hostile));
    EXPECT_EQ(js("typeof x"), QVariant(QStringLiteral("undefined")));
    EXPECT_EQ(js("CONFIG.checkUrl"), QVariant(backend.baseUrl() + "api/v7/airspace/check"));
}

// On a platform that switches a window's composition, a window that has once
// held a render-to-texture widget (the engine's) composes every later frame
// through OpenGL, long after it went. These run on X11, under a virtual X
// server (the CTest test "web_view/OwnWindow"); the offscreen platform cannot
// hold one window in another, and there the engine is an ordinary child.
class AirspacePageOwnWindowTest : public AirspacePageTest {
protected:
    // A skip in SetUp keeps the test body from running. The fixture is still built and destroyed,
    // with map left null.
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11, which switches a window's composition";
    }
};

TEST_F(AirspacePageTest, WhereWindowsCannotNestTheEngineDrawsInThePageItself) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP();
    show();
    EXPECT_EQ(map->page()->findChild<QWidget*>("webPageWindow"), nullptr);
    EXPECT_EQ(map->page()->findChild<QWidget*>("webPageStill"), nullptr);
    const QImage drawn = map->page()->grab().toImage();
    EXPECT_NE(drawn.pixel(drawn.width() / 2, drawn.height() / 2), 0u);
}

// The engine draws in a window of its own, held in the page, and the host's
// widgets hold none: the host stays raster-composed.
TEST_F(AirspacePageOwnWindowTest, TheEngineDrawsInAWindowOfItsOwnAndThePageStillAnswers) {
    show();
    // This takes in every descendant, the page's webPageWindow widget included, and each must
    // belong to the host's top-level window. inherits() goes by class name, so the Quick widgets
    // header isn't needed.
    for (QWidget* widget : host.findChildren<QWidget*>()) {
        EXPECT_FALSE(widget->inherits("QQuickWidget")) << widget->metaObject()->className();
        EXPECT_EQ(widget->window(), &host) << widget->metaObject()->className();
    }
    // The handle exists only once the native window has been created, which show() has brought
    // about.
    ASSERT_NE(host.windowHandle(), nullptr);
    EXPECT_EQ(host.windowHandle()->surfaceType(), QSurface::RasterSurface);

    EXPECT_NE(map->page()->findChild<QWidget*>("webPageWindow"), nullptr);
    tap(28.6139, 77.209);
    EXPECT_TRUE(QTest::qWaitFor([&] { return checks().size() == 1; }, engineWaitMs));
}

// The page's window lies above everything the host draws: while a widget of
// the host (a sheet, a dialog, a snack bar) overlaps it, a still of the page
// stands in for it.
TEST_F(AirspacePageOwnWindowTest, WhileAWidgetLiesOverThePageAStillOfItStandsInForIt) {
    show();
    auto* contained = map->page()->findChild<QWidget*>("webPageWindow");
    auto* still = map->page()->findChild<QLabel*>("webPageStill");
    ASSERT_NE(contained, nullptr);
    ASSERT_NE(still, nullptr);
    // The two states exclude each other. While the page swaps one for the other neither may hold,
    // so they are always waited for.
    const auto live = [&] { return contained->isVisible() && !still->isVisible(); };
    // The still must cover the page exactly. Its size is compared in logical pixels: at a device
    // pixel ratio of 2, a pixmap of 1600 by 1200 matches a page of 800 by 600.
    const auto stilled = [&] {
        return !contained->isVisible() && still->isVisible() &&
               still->pixmap().deviceIndependentSize().toSize() == map->page()->size();
    };
    ASSERT_TRUE(QTest::qWaitFor(live));

    // A child of host outside the layout, so setGeometry() places it freely in host coordinates.
    // Declared here, it goes before the host does.
    QWidget overlay(&host);
    struct Case {
        const char* name;
        QRect place;
        bool covers;
    };
    // The map fills x 0 to 799 and y 56 to 655. The first rectangle ends at y 55 and just misses
    // it; the second reaches past the host's edges but overlaps the map in its lower right corner,
    // by 100 by 156 pixels.
    for (const Case& c : {Case{"over the bar only", QRect(0, 0, 300, barHeight), false},
                          Case{"over a corner of the map", QRect(700, 500, 300, 300), true},
                          Case{"over the whole window", host.rect(), true}}) {
        overlay.setGeometry(c.place);
        overlay.show();
        overlay.raise();
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.covers ? stilled() : live(); })) << c.name;
        overlay.hide();
        EXPECT_TRUE(QTest::qWaitFor(live)) << c.name;
    }
    // Beneath the map, it hides nothing.
    overlay.setGeometry(host.rect());
    overlay.show();
    // The overlay is still on top from the last raise(), so this is what puts it beneath the map.
    // It has the same geometry as the covering case, which leaves stacking order as the only
    // difference.
    overlay.lower();
    EXPECT_TRUE(QTest::qWaitFor(live));
}
