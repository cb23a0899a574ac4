/*
 * Checks how widgets find their theme and hear of changes to it. ThemeHost holds the application's
 * theme, and a ThemeScope replaces it for the widgets below; the accessors answer from the nearest
 * scope, or from the host if there is none. Widgets receive an event when their own theme changes,
 * while the host's signals report updates during an animation and the finished change. The host is
 * shared by the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "platform/fonts/font_service.h"
#include "support/async.h"

using namespace vornex;

namespace {

// Counts the theme-change events it receives.
class Probe final : public QWidget {
public:
    using QWidget::QWidget;
    int themeChanges = 0;

protected:
    bool event(QEvent* event) override {
        // Counts only and passes the event on, so QWidget still handles it.
        if (event->type() == themeChangeEvent()) ++themeChanges;
        return QWidget::event(event);
    }
};

// Every test starts and ends on the built-in dark theme.
class ThemeHostTest : public ::testing::Test {
protected:
    // setTheme() takes effect at once and ends a running animation, so nothing from one test
    // carries on into the next.
    ThemeHostTest() { host.setTheme(AppTheme::darkTheme()); }
    ~ThemeHostTest() override { host.setTheme(AppTheme::darkTheme()); }

    ThemeHost& host = ThemeHost::instance();
};

// The match is exact, alpha included, so blended edge pixels do not count: some pixel must have
// the plain colour.
bool containsColour(const QImage& image, Argb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.value()) return true;
    return false;
}

QImage renderOf(QWidget& widget) {
    // The widget is never shown, and showing is what would normally polish it, so it is done by
    // hand before painting.
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, which could by chance hold the colour being searched
    // for.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

}  // namespace

TEST_F(ThemeHostTest, ScopesAnswerForTheirSubtree) {
    QWidget window;
    auto* scope = new ThemeScope(AppTheme::lightTheme(), &window);
    // Two levels below the scope, so looking at the direct parent would not be enough.
    auto* inside = new QWidget(new QWidget(scope));
    auto* outside = new QWidget(&window);

    EXPECT_EQ(zuva(inside), ZuvaTokens::light);
    EXPECT_EQ(zuva(scope), ZuvaTokens::light);
    EXPECT_EQ(zuva(outside), ZuvaTokens::dark);
    // Without a widget the host's theme is the answer.
    EXPECT_EQ(zuva(nullptr), ZuvaTokens::dark);
    EXPECT_EQ(zuvaText(inside).body.color, ZuvaTokens::light.ink);
    EXPECT_EQ(chatColors(inside).incomingBubble, ZuvaTokens::light.bubbleInBg);
    EXPECT_EQ(appTheme(outside).brightness, Brightness::dark);
    // The scope sets the Qt palette as well, and Qt passes it down to child widgets.
    EXPECT_EQ(inside->palette().color(QPalette::Window).rgba(), ZuvaTokens::light.paper.value());

    // A scope within a scope wins for its own subtree.
    auto* nested = new ThemeScope(AppTheme::oledTheme(), inside);
    EXPECT_EQ(zuva(new QWidget(nested)), ZuvaTokens::oled);
    EXPECT_EQ(zuva(inside), ZuvaTokens::light);
}

TEST_F(ThemeHostTest, ChangesReachOnlyTheWidgetsTheyRestyle) {
    QWidget window;
    auto* outside = new Probe(&window);
    auto* scope = new ThemeScope(AppTheme::lightTheme(), &window);
    auto* inside = new Probe(scope);
    QSignalSpy changed(&host, &ThemeHost::themeChanged);

    // The host changes, but the scope shields its subtree: inside gets no event.
    host.setTheme(AppTheme::oledTheme());
    EXPECT_EQ(outside->themeChanges, 1);
    EXPECT_EQ(inside->themeChanges, 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(zuva(outside), ZuvaTokens::oled);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(),
              ZuvaTokens::oled.paper.value());

    // The reverse: a scope's change stays within it, so outside keeps its count of 1.
    scope->setTheme(AppTheme::darkTheme());
    EXPECT_EQ(inside->themeChanges, 1);
    EXPECT_EQ(outside->themeChanges, 1);
    EXPECT_EQ(zuva(inside), ZuvaTokens::dark);
}

TEST_F(ThemeHostTest, AnimateToPublishesBlendsAndEndsOnTheTarget) {
    QWidget window;
    auto* probe = new Probe(&window);
    QList<Argb> papers;
    // Declared after papers, so it is destroyed first and cuts the connection. The host outlives
    // the test, and the fixture's closing setTheme() could otherwise call a lambda whose list is
    // gone.
    const QObject context;
    QObject::connect(&host, &ThemeHost::themeUpdated, &context,
                     [&] { papers << host.theme().tokens.paper; });
    QSignalSpy changed(&host, &ThemeHost::themeChanged);

    const AppTheme light = AppTheme::lightTheme();
    host.animateTo(light);
    EXPECT_TRUE(host.isAnimating());
    // The wait runs the event loop, which the animation needs in order to advance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 5000));

    EXPECT_FALSE(host.isAnimating());
    EXPECT_EQ(host.theme(), light);
    // Widgets get one event for the whole animation, not one for each step.
    EXPECT_EQ(probe->themeChanges, 1);
    // At least one blended step and the final one.
    ASSERT_GE(papers.size(), 2);
    EXPECT_EQ(papers.last(), ZuvaTokens::light.paper);
    const bool blended = std::any_of(papers.begin(), papers.end(), [](Argb paper) {
        return paper != ZuvaTokens::dark.paper && paper != ZuvaTokens::light.paper;
    });
    EXPECT_TRUE(blended);
}

TEST_F(ThemeHostTest, SetThemeDuringAnAnimationWins) {
    QSignalSpy changed(&host, &ThemeHost::themeChanged);
    host.animateTo(AppTheme::lightTheme());
    // The interrupted animation must not report a change of its own, so the count stays at 1.
    host.setTheme(AppTheme::oledTheme());
    EXPECT_FALSE(host.isAnimating());
    EXPECT_EQ(host.theme().tokens, ZuvaTokens::oled);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ThemeHostTest, AnArrivingFontFamilyRestylesEveryWidget) {
    QWidget window;
    auto* outside = new Probe(&window);
    auto* scope = new ThemeScope(AppTheme::lightTheme(), &window);
    auto* inside = new Probe(scope);

    auto& fonts = platform::FontService::instance();
    // A name used by this test alone, so the family cannot have been loaded earlier in the shared
    // service.
    fonts.addBundledFamily(QStringLiteral("ArrivingSerif"),
                           {QStringLiteral(":/fonts/InstrumentSerif/"
                                           "instrument-serif-latin-400-normal.woff")});
    // Asking for the family restyles nothing yet; the event comes when the load is done, and it
    // reaches scoped widgets too.
    fonts.lookup(QStringLiteral("ArrivingSerif"));
    EXPECT_EQ(outside->themeChanges, 0);
    ASSERT_TRUE(test::await(fonts.load(QStringLiteral("ArrivingSerif"))));
    EXPECT_EQ(outside->themeChanges, 1);
    EXPECT_EQ(inside->themeChanges, 1);
}

TEST_F(ThemeHostTest, QtWidgetsFollowTheComponentRecords) {
    ThemeScope scope(AppTheme::lightTheme());
    auto* layout = new QVBoxLayout(&scope);
    auto* box = new QCheckBox(QStringLiteral("Remember me"));
    box->setChecked(true);
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setValue(60);
    layout->addWidget(box);
    layout->addWidget(bar);
    scope.resize(240, 80);
    // The widgets are never shown, so the layout has to be applied by hand to give them their
    // sizes.
    layout->activate();

    const ZuvaTokens& light = ZuvaTokens::light;
    EXPECT_TRUE(containsColour(renderOf(*box), light.voltage));  // checked fill
    const QImage progress = renderOf(*bar);
    EXPECT_TRUE(containsColour(progress, light.voltage));
    // The host is on the dark theme here, so its accent would appear if the bar ignored the scope.
    EXPECT_FALSE(containsColour(progress, ZuvaTokens::dark.voltage));
}
