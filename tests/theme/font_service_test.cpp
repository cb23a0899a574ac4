/*
 * Exercises the ways to get a font family: lookup names it and starts a load, load is awaited,
 * loadNow has the answer on return, and preload begins work that finishPreload or a later request
 * completes. A family's status goes from notRequested through loading to available or unavailable.
 * Shipped files have to be added under a family name first; for other names only the system's
 * fonts can answer. Each test has a fresh service whose manual clock is not advanced, so no load
 * here ends by running out of time.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QSignalSpy>

#include "platform/async/manual_clock.h"
#include "platform/fonts/font_service.h"
#include "support/async.h"
#include "support/console_capture.h"

using namespace vornex;
using platform::FontService;
using Status = FontService::Status;

namespace {

// Both files carry family names of their own, Instrument Serif and Geist Mono, so when they are
// added under a Probe name, QFontInfo shows whether that name really leads to the file.
const QString serifFile =
    QStringLiteral(":/fonts/InstrumentSerif/instrument-serif-latin-400-normal.woff");
const QString monoFile = QStringLiteral(":/fonts/GeistMono/GeistMono-Regular.ttf");

class FontServiceTest : public ::testing::Test {
protected:
    // Declared before the service that is built with it; members are destroyed in reverse order,
    // so the clock also outlives the service.
    ManualClock clock;
    FontService fonts{clock};
};

}  // namespace

TEST_F(FontServiceTest, ShippedFamilyLoadsOnALaterTurnUnderItsOwnName) {
    fonts.addBundledFamily(QStringLiteral("ProbeSerif"), {serifFile});
    QSignalSpy arrived(&fonts, &FontService::familyLoaded);

    EXPECT_EQ(fonts.lookup(QStringLiteral("ProbeSerif")), QStringLiteral("ProbeSerif"));
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeSerif")), Status::loading);
    EXPECT_EQ(arrived.count(), 0);  // the lookup never waits for the files

    EXPECT_TRUE(test::await(fonts.load(QStringLiteral("ProbeSerif"))));
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeSerif")), Status::available);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.first().first().toString(), QStringLiteral("ProbeSerif"));
    QFont font(QStringLiteral("ProbeSerif"));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Instrument Serif"));
}

TEST_F(FontServiceTest, Availability) {
    fonts.addBundledFamily(QStringLiteral("Broken"), {QStringLiteral(":/no/such/file.ttf")});
    const struct {
        const char* family;
        bool available;
    } cases[] = {
        {"Noto Sans Tamil", true},  // the system's
        {"Onest", false},           // neither shipped nor installed
        {"Broken", false},          // shipped, but its file does not load
    };
    // Capturing starts before the loads so that it holds the first report about Onest. The
    // repeated load after the loop must fail again without adding a second line.
    test::ConsoleCapture console;
    for (const auto& c : cases) {
        EXPECT_EQ(test::await(fonts.load(QString::fromLatin1(c.family))), c.available) << c.family;
        EXPECT_EQ(fonts.status(QString::fromLatin1(c.family)),
                  c.available ? Status::available : Status::unavailable)
            << c.family;
    }
    EXPECT_FALSE(test::await(fonts.load(QStringLiteral("Onest"))));
    EXPECT_EQ(console.lines.filter(QStringLiteral("\"Onest\"")).size(), 1);  // reported once
}

TEST_F(FontServiceTest, AllPendingLoadsFinished) {
    test::await(fonts.allPendingLoadsFinished());  // nothing pending: at once

    fonts.addBundledFamily(QStringLiteral("ProbeSerif"), {serifFile});
    fonts.addBundledFamily(QStringLiteral("ProbeMono"), {monoFile});
    // The returned names are not needed; the two calls are there to leave two loads pending
    // together.
    fonts.lookup(QStringLiteral("ProbeSerif"));
    fonts.lookup(QStringLiteral("ProbeMono"));
    test::await(fonts.allPendingLoadsFinished());
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeSerif")), Status::available);
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeMono")), Status::available);
}

TEST_F(FontServiceTest, FoldersOfShippedFamilies) {
    fonts.addBundledFamilies(QStringLiteral(":/fonts"));
    for (const char* family : {"Geist", "GeistMono", "InstrumentSerif"}) {
        // The folder's name serves as the family name. Nothing is awaited here, so the status must
        // be final as soon as loadNow returns.
        EXPECT_TRUE(fonts.loadNow(QString::fromLatin1(family))) << family;
        EXPECT_EQ(fonts.status(QString::fromLatin1(family)), Status::available);
    }
}

TEST_F(FontServiceTest, PreloadedFamiliesArriveBeforeTheirFirstUse) {
    fonts.addBundledFamily(QStringLiteral("ProbePreloaded"), {monoFile});
    fonts.addBundledFamily(QStringLiteral("ProbeBrokenPreload"),
                           {QStringLiteral(":/no/such/file.ttf")});
    QSignalSpy arrived(&fonts, &FontService::familyLoaded);
    test::ConsoleCapture console;

    // One good file, one that does not exist and one name that was never added. The last is passed
    // over and stays notRequested, whereas load makes an unknown family unavailable.
    fonts.preload({QStringLiteral("ProbePreloaded"), QStringLiteral("ProbeBrokenPreload"),
                   QStringLiteral("NotShipped")});
    EXPECT_EQ(fonts.status(QStringLiteral("ProbePreloaded")), Status::loading);
    EXPECT_EQ(fonts.status(QStringLiteral("NotShipped")), Status::notRequested);

    // The first use waits for the worker, then finds the family registered.
    EXPECT_TRUE(fonts.loadNow(QStringLiteral("ProbePreloaded")));
    // Waiting for one family settles the other as well: the broken one has its result although it
    // was not asked for by name.
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeBrokenPreload")), Status::unavailable);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.first().first().toString(), QStringLiteral("ProbePreloaded"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ProbePreloaded"))).family(),
              QStringLiteral("Geist Mono"));
    EXPECT_EQ(console.lines.filter(QStringLiteral(":/no/such/file.ttf")).size(), 1);

    EXPECT_TRUE(test::await(fonts.load(QStringLiteral("ProbePreloaded"))));
    EXPECT_EQ(arrived.count(), 1);  // registered once
}

TEST_F(FontServiceTest, PreloadingFamiliesAreNamedAtOnceAndLoadedOnRequest) {
    fonts.addBundledFamily(QStringLiteral("ProbeNamedEarly"), {monoFile});
    fonts.preload({QStringLiteral("ProbeNamedEarly")});

    // Naming a family never waits for the worker: a theme is built meanwhile.
    EXPECT_EQ(fonts.lookup(QStringLiteral("ProbeNamedEarly")), QStringLiteral("ProbeNamedEarly"));
    // Still loading after the lookup, so naming the family did not complete the preload.
    EXPECT_EQ(fonts.status(QStringLiteral("ProbeNamedEarly")), Status::loading);
    // Asking for it to be drawable waits for the worker, not for the time limit
    // (the manual clock never reaches it).
    EXPECT_TRUE(test::await(fonts.load(QStringLiteral("ProbeNamedEarly"))));
}

TEST_F(FontServiceTest, TextLaidOutBeforePreloadedFamiliesArriveTakesThemAfterwards) {
    const QFont font(QStringLiteral("ProbeLateSerif"));
    // QFontInfo makes Qt match the name now and settle on a substitute. The last check asks for
    // the same name again and would still see the substitute if this earlier match were kept.
    const QString fallback = QFontInfo(font).family();  // resolved before it is shipped
    // If the name already led to the serif face, the last check would prove nothing about the
    // preload.
    ASSERT_NE(fallback, QStringLiteral("Instrument Serif"));

    fonts.addBundledFamily(QStringLiteral("ProbeLateSerif"), {serifFile});
    fonts.preload({QStringLiteral("ProbeLateSerif")});
    // No event loop turn follows, so the family has to be registered by the time this returns.
    fonts.finishPreload();

    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ProbeLateSerif"))).family(),
              QStringLiteral("Instrument Serif"));
}
