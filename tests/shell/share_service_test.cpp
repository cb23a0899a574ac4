/*
 * Checks what the user is told after sharing or copying. If the text went to the clipboard, one
 * snack bar confirms it; if a platform sheet showed itself, nothing does. The widget passed along
 * decides where the confirmation appears, so one that was deleted, or that has no overlay host in
 * its window, gets none. Snack bars run out on a manual clock, and the clipboard is a recorder
 * that keeps each copied text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/share_service.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/share/share_sheet.h"
#include "platform/state/provider_container.h"
#include "support/async.h"
#include "support/recording_clipboard.h"
#include "support/recording_share_service.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

const QString listingLink = QStringLiteral("https://vornex.example/market/listing/L-42");

// A platform sheet that shows itself: it ends with what the test gives it.
class PendingSheet : public platform::ShareSheet {
public:
    QStringList subjects;
    // Keeps share() suspended until the test completes it, which stands for the time the sheet is
    // open.
    Completer<platform::ShareOutcome> outcome;

    QCoro::Task<platform::ShareOutcome> share(QString, QString subject) override {
        // Noted before the wait, so a test can check the subject while the sheet is still open.
        subjects << subject;
        co_return co_await outcome.future();
    }
};

// A shown window with a "Share" button on it and the overlay host over it, on
// a manual clock, with the clipboard recorded.
class ShareServiceTest : public ::testing::Test {
public:
    ShareServiceTest() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Share"));
        layout->addWidget(button);
        // Made after the button so that it lies over it, and given the manual clock so that snack
        // bars end when a test advances the time.
        host = new OverlayHost(&window, nullptr, clock);
        window.resize(480, 640);
        window.show();
    }

    // The snack bar's message now, or "" when none is shown.
    QString snackBar() const {
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }

    test::RecordingClipboard clipboard;
    // Declared before the window, so it outlives the overlay host that was given it.
    ManualClock clock;
    QWidget window;
    QPushButton* button;
    OverlayHost* host;
};

}  // namespace

TEST_F(ShareServiceTest, SharingALinkOnTheDesktopCopiesItAndSaysSoOnce) {
    platform::DesktopShareSheet desktop;
    ShareService withSheet(&desktop);
    ShareService withoutSheet;  // no share plug-in registered: the same
    for (ShareService* service : {&withSheet, &withoutSheet}) {
        // Both services write to the same recorder, so the first round's text must go.
        clipboard.texts.clear();
        test::await(service->share(button, listingLink, QStringLiteral("Vorn Market Listing")));

        EXPECT_EQ(clipboard.texts, QStringList{listingLink});
        EXPECT_EQ(snackBar(), QStringLiteral("Copied to clipboard"));
        // Moves just to the end of the confirmation, where a second one waiting in line would come
        // up.
        clock.advance(ShareService::copiedToClipboard().duration);
        EXPECT_EQ(snackBar(), QString()) << "one confirmation, nothing queued after it";
    }
}

TEST_F(ShareServiceTest, ASheetThatShowedItselfIsNotConfirmedNorIsAScreenClosedMeanwhile) {
    PendingSheet sheet;
    ShareService service(&sheet);
    // Not awaited yet: the share cannot finish before the sheet is given its outcome below.
    auto shared = service.share(button, listingLink, QStringLiteral("Review Pactora #42"));
    EXPECT_EQ(sheet.subjects, QStringList{"Review Pactora #42"});
    sheet.outcome.complete(platform::ShareOutcome::presented);
    test::await(std::move(shared));
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_EQ(snackBar(), QString());

    // The screen that shared closes while the sheet is open.
    PendingSheet slow;
    ShareService later(&slow);
    auto* page = new QWidget(&window);
    auto pending = later.share(page, listingLink);
    delete page;
    // This outcome brings a confirmation elsewhere, and the window's overlay host is still there,
    // so only the deleted page accounts for the silence.
    slow.outcome.complete(platform::ShareOutcome::copiedToClipboard);
    test::await(std::move(pending));
    EXPECT_EQ(snackBar(), QString());
}

TEST_F(ShareServiceTest, CopyShowsOnlyTheConfirmationItIsGiven) {
    ShareService service;
    const struct {
        QString text;
        SnackBarOptions confirmation;
        QString shown;
    } cases[] = {{"upi@vorn", {.message = "UPI ID copied", .duration = 2s}, "UPI ID copied"},
                 {"Hello there", {}, ""}};
    for (const auto& c : cases) {
        service.copy(button, c.text, c.confirmation);
        EXPECT_EQ(clipboard.text(), c.text);
        EXPECT_EQ(snackBar(), c.shown);
        // Exactly the duration given with the first text; the second has no message and never
        // showed a bar.
        clock.advance(2s);
        EXPECT_EQ(snackBar(), QString());
    }
    // Nothing to show it in: copied all the same.
    QWidget alone;
    // This widget is a window of its own without an overlay host, and the next call has no widget
    // at all.
    service.copy(&alone, QStringLiteral("a1b2c3"), {.message = "Copied: a1b2c3"});
    service.copy(nullptr, QStringLiteral("d4e5"), {.message = "Copied: d4e5"});
    // Skips the two texts copied by the table above.
    EXPECT_EQ(clipboard.texts.mid(2), QStringList({"a1b2c3", "d4e5"}));
}

TEST_F(ShareServiceTest, ScreensReachTheServiceThroughItsProviderWhichTestsReplace) {
    ManualClock containerClock;
    ProviderContainer defaults(containerClock);
    // Without an override, the provider gives the one shared desktop service.
    EXPECT_EQ(defaults.read(shareServiceProvider), &ShareService::desktop());

    test::RecordingShareService recording;
    ProviderContainer container(containerClock);
    container.overrideWith(shareServiceProvider, [&](Ref&) -> ShareService* { return &recording; });
    ShareService* service = container.read(shareServiceProvider);
    test::await(service->share(button, listingLink, QStringLiteral("Vorn Auction")));
    // Makes the next share throw. It is still recorded, which is why two shares are counted below.
    recording.failure = QStringLiteral("No application can share this");
    EXPECT_THROW(test::await(service->share(button, listingLink)), std::runtime_error);
    ASSERT_EQ(recording.shares.size(), 2u);
    EXPECT_EQ(recording.shares[0].text, listingLink);
    EXPECT_EQ(recording.shares[0].subject, QStringLiteral("Vorn Auction"));
    EXPECT_EQ(recording.shares[0].context, button);
    // The replacement only records, so a screen's test touches neither the clipboard nor the snack
    // bar.
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_EQ(snackBar(), QString());
}
