/*
 * Runs the step actions of a deal's chat room from the user's action to the recorded request:
 * completing steps, sending media, entering a tracking number, sharing the review link, confirming
 * a payment and changing agreed terms. show() stores a deal document, waits until its provider
 * delivers it and opens the chat view, whose step handlers the tests then drive. Completing a step
 * depends on the live step, so several tests move the document while an action is pending or
 * before it starts. Uploads go to a temporary directory, and pickers, sharing and video
 * compression are replaced by test doubles.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "core/config/app_config.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/platform_image_picker.h"
#include "core/services/storage_service.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "deal_media_fakes.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/upload_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_attachments.h"
#include "features/pactoras/widgets/deal_room_context.h"
#include "features/pactoras/widgets/room/agreed_price_card.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "platform/firebase/local_firebase_storage.h"
#include "support/recording_share_service.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class StepHandlersTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView stepPath = "api/v7/pactora/step";
    static constexpr QByteArrayView sendPath = "api/v7/vornex/sync/message";

    void SetUp() override {
        DealRoomTest::SetUp();
        // The notifier gets the fixture's own storage and compressor, so a test can look into the
        // bucket and hold a video back. The overrides are in place before show() builds the view.
        container->overrideWith(uploadNotifierProvider, [this](Ref&) {
            return std::make_unique<UploadNotifier>(
                UploadNotifier::Collaborators{storage, StorageService::instance(), videos});
        });
        container->overrideWith(shareServiceProvider,
                                [this](Ref&) -> ShareService* { return &share; });
        // Message and step requests succeed unless a test registers another reply for the same
        // path.
        backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
        backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    }
    void TearDown() override {
        // A compressor still holding a video would keep its upload active until the wait below ran
        // out. Uploads should end here, because the notifier works with storage and a compressor
        // that are members of this fixture.
        videos.hold = false;
        (void)QTest::qWaitFor(
            [&] { return !container->read(uploadNotifierProvider).hasActiveUploads(); });
        DealRoomTest::TearDown();
    }

    // The chat of deal 1042 at `step`, live, for `role`.
    ChatTabView* show(qint64 step, const QString& role = QStringLiteral("seller"),
                      std::optional<double> agreed = std::nullopt) {
        firestore::Map fields{
            {"buyerCallSign", "skyhawk"}, {"sellerCallSign", "fpvking"}, {"step", step}};
        if (agreed) fields["agreedPrice"] = *agreed;
        liveDeal(1042, fields);
        signInAndSettle();
        // Kept in a member so that the subscription lasts for the whole test; liveStep() only
        // reads the provider and holds no subscription of its own.
        kept = keep(pactoraGroupProvider(QStringLiteral("1042")));
        // Once the step matches, the document has arrived, which the two value() calls below rely
        // on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return liveStep() == step; }));
        PactoraGroup deal =
            container->read(pactoraGroupProvider(QStringLiteral("1042"))).value().value();
        // An empty string means a user without any role, which the view takes as nullopt.
        const std::optional<QString> asRole =
            role.isEmpty() ? std::nullopt : std::optional<QString>(role);
        // Turn, label and controls are all worked out from the deal just read, so the view starts
        // with values that agree with each other.
        view = new ChatTabView(*container, deal, asRole, isUserTurn(step, asRole, deal),
                               calculateWhoseTurn(step, deal),
                               dealControls(deal, asRole, isAdmin, true));
        view->context().setImagePicker(picker);
        navigator->push(view);
        window->show();
        // A widget has keyboard focus only in the active window, and the tracking sheet's test
        // checks for focus.
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    // Gives nullopt while the provider has no value or the deal is absent, so it can be polled
    // inside a wait.
    std::optional<qint64> liveStep() {
        const auto v = container->read(pactoraGroupProvider(QStringLiteral("1042")));
        return v.hasValue() && v.value() ? std::optional(v.value()->step) : std::nullopt;
    }
    // Usable only after show(), since view is null until then.
    DealStepHandlers* steps() const { return view->stepHandlers(); }
    // Every snack bar shown or queued, in order; none is left.
    QStringList snackBars() {
        QStringList shown;
        // The text is read before the bar is hidden, because hiding brings the next queued bar
        // forward.
        for (; host->currentSnackBar(); host->hideCurrentSnackBar()) shown << snackBar();
        return shown;
    }
    QList<RecordedRequest> stepRequests() const { return sent("PATCH", stepPath); }
    // Writes a small but real PNG, so that the upload finds a readable file at the path returned.
    QString photo(const QString& name) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = sources.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // The folder gone is never created, so the path has a normal file name but cannot be opened,
    // and its upload fails.
    QString missing(const QString& name) const { return sources.filePath("gone/" + name); }
    // Logs one completion line for each message request recorded so far. Called before the sends
    // are through, it would find no requests and log nothing.
    void endSends() {
        for (qsizetype i = 0; i < sent("POST", sendPath).size(); ++i)
            LoggerService().info(QStringLiteral("✅ sendMessage completed"));
    }
    // Keeps overwriting the result while walking the list, so the last message sent by m1 wins.
    // With no match it returns a default message, whose empty content and status let a wait simply
    // try again.
    PactoraMessage lastMine() {
        const auto v = container->read(pactoraMessagesProvider(QStringLiteral("1042")));
        PactoraMessage found;
        if (v.hasValue())
            for (const PactoraMessage& m : v.value())
                if (m.senderId == QLatin1String("m1")) found = m;
        return found;
    }

    // Members are built in the order they are declared and destroyed in reverse. The bucket must
    // therefore come before the storage that takes its path, and images before the picker that
    // wraps it.
    QTemporaryDir bucket;
    QTemporaryDir sources;
    firebase::LocalFirebaseStorage storage{bucket.path()};
    HeldVideoCompressor videos;
    FakeImagePicker images;
    PlatformImagePicker picker{images};
    RecordingShareService share;
    Subscription kept;
    ChatTabView* view = nullptr;
};

}  // namespace

TEST_F(StepHandlersTest, MarkDoneTwiceCompletesTheStepOnceAndFailuresAreNamed) {
    show(2);
    ImminentStepActionBar* bar = steps()->stepBar();
    ASSERT_NE(bar->markDoneButton(), nullptr);
    click(bar->markDoneButton());
    EXPECT_TRUE(view->context().stepBusy());
    EXPECT_FALSE(bar->markDoneButton()->isEnabled());
    // This click falls while the first request is still pending. The single recorded request below
    // proves that it had no effect.
    click(bar->markDoneButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->context().stepBusy(); }));
    ASSERT_EQ(stepRequests().size(), 1);
    // The stored step is an index into the step list, and finishing index 2 asks the server for 3.
    // The snack bar counts from one, so the step just finished is called step 3 as well.
    EXPECT_EQ(stepRequests()[0].json()["step"], 3);
    EXPECT_EQ(snackBar(), "Step 3 completed ✓");
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveStep() == 3; }));

    host->clearSnackBars();
    backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(500, {{"success", false}})});
    // The argument names the step the caller takes to be current. The deal is at 3 by now, so the
    // request goes out, and it is the 500 that keeps the step where it was.
    test::await(steps()->completeStep(3));
    EXPECT_EQ(snackBar(), "Failed: Server error - please try again");
    EXPECT_EQ(liveStep(), 3);
}

TEST_F(StepHandlersTest, AStepCompletionAfterTheDealMovedOnSendsNothing) {
    show(2);
    // The live step is 2, so completing 1 is refused before anything is sent. The busy flag has to
    // be released on this path too, or the room's actions would stay locked.
    test::await(steps()->completeStep(1));
    EXPECT_TRUE(stepRequests().isEmpty());
    EXPECT_EQ(snackBar(), "Failed: Exception: Step already updated");
    EXPECT_FALSE(view->context().stepBusy());
}

TEST_F(StepHandlersTest, StepMediaIsCaptionedAndCompletesTheStepItWasPickedAt) {
    show(2);
    // One picked photo is uploaded, announced in a chat message and followed by the step change,
    // all within the one awaited call.
    images.images = {photo("one.png")};
    test::await(steps()->pickStepPhotos());
    endSends();
    ASSERT_EQ(sent("POST", sendPath).size(), 1);
    EXPECT_EQ(toQString(sent("POST", sendPath)[0].json()["content"].get<std::string>()),
              "📸 Uploaded 1 file for step 3");
    ASSERT_EQ(stepRequests().size(), 1);
    EXPECT_EQ(stepRequests()[0].json()["step"], 3);
    EXPECT_EQ(snackBar(), "Step 3 completed ✓");
    // The object is named by the deal's step as stored, the index in its list,
    // not by the number the caption shows.
    const QStringList objects = QDir(bucket.path() + "/pactora/1042").entryList(QDir::Files);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_TRUE(objects[0].startsWith("step_2_")) << objects[0].toStdString();
}

// The step handlers pick a step's media themselves, beside the media sender:
// a room that has them and no chat attachments sends the step's photos all
// the same.
TEST_F(StepHandlersTest, AStepsMediaActionNeedsNoChatAttachmentsInTheRoom) {
    show(2);
    const DealRoomContext& chat = view->context();
    QWidget page;
    // Takes over the data of the room already open but has its own context, in which only the step
    // handlers are created.
    DealRoomContext room(
        *container, page,
        {chat.deal(), chat.role(), chat.userTurn(), chat.whoseTurnLabel(), chat.controls()});
    // Each place becomes a child of the page, so the widgets sit in one window and Qt deletes them
    // together with it.
    for (int place = 0; place < DealRoomContext::placeCount; ++place)
        room.place(DealRoomContext::Place(place))->setParent(&page);
    room.setImagePicker(picker);
    auto* alone = new DealStepHandlers(room);
    images.images = {photo("one.png")};
    // The action of step 2 is sending photos, so this general entry point has to give the same
    // message and step change as pickStepPhotos.
    test::await(alone->handleStepAction(2));
    endSends();
    ASSERT_EQ(sent("POST", sendPath).size(), 1);
    EXPECT_EQ(toQString(sent("POST", sendPath)[0].json()["content"].get<std::string>()),
              "📸 Uploaded 1 file for step 3");
    ASSERT_EQ(stepRequests().size(), 1);
    EXPECT_EQ(stepRequests()[0].json()["step"], 3);
}

TEST_F(StepHandlersTest, StepMediaSendsWhatArrivedAndCompletesOnlyWithSomething) {
    show(2);
    // Nothing arrives: the message fails and the step stays.
    images.images = {missing("x.png"), missing("y.png")};
    test::await(steps()->pickStepPhotos());
    EXPECT_TRUE(sent("POST", sendPath).isEmpty());
    // The chat shows the user's message even though no request was posted, and the failure appears
    // as that message's status.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMine().status == QLatin1String("failed"); }));
    EXPECT_EQ(snackBar(), "Failed to upload files");
    EXPECT_TRUE(stepRequests().isEmpty());
    host->clearSnackBars();

    // Two of three fail: the one that arrived is sent and the step completes.
    images.images = {photo("one.png"), missing("two.png"), missing("three.png")};
    test::await(steps()->pickStepPhotos());
    endSends();
    ASSERT_EQ(sent("POST", sendPath).size(), 1);
    const Json body = sent("POST", sendPath)[0].json();
    // The caption counts the files picked, 3, while mediaUrls holds those that arrived, 1. One
    // arrival is enough to complete the step.
    EXPECT_EQ(toQString(body["content"].get<std::string>()), "📸 Uploaded 3 files for step 3");
    EXPECT_EQ(body["mediaUrls"].size(), 1u);
    ASSERT_EQ(stepRequests().size(), 1);
    EXPECT_EQ(stepRequests()[0].json()["step"], 3);
}

TEST_F(StepHandlersTest, StepMediaArrivingAfterTheDealMovedIsSentWithoutAStepChange) {
    show(5);
    videos.hold = true;
    const QString clip = sources.filePath("packing.mp4");
    {
        // The inner block closes the file, so its bytes are written before the path is used. Five
        // bytes of text will do, because the compressor is a test double.
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("video");
    }
    images.video = clip;
    // Started but not awaited: the held compressor keeps the upload open, which leaves time to
    // move the deal. Awaiting it here would never return, since the hold is lifted further down.
    auto sending = steps()->pickStepVideo();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(uploadNotifierProvider).hasActiveUploads(); }));
    // The other party (or an administrator) moved the deal meanwhile.
    firestore.serverUpdate("pactora_groups/1042", {{"step", 6}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveStep() == 6; }));
    videos.hold = false;
    test::await(std::move(sending));
    endSends();
    ASSERT_EQ(sent("POST", sendPath).size(), 1) << "the media arrived: the message goes";
    // The caption still names the step the clip was picked at, index 5 counted from one. Taken
    // from the moved deal, it would say step 7.
    EXPECT_EQ(toQString(sent("POST", sendPath)[0].json()["content"].get<std::string>()),
              "📸 Uploaded 1 file for step 6");
    // Completion compares the step remembered at picking, 5, with the live 6, and so sends no
    // request; the other party's move is neither repeated nor undone.
    EXPECT_TRUE(stepRequests().isEmpty());
    EXPECT_EQ(snackBar(), "Failed: Exception: Step already updated");
}

TEST_F(StepHandlersTest, TheTrackingSheetSendsTheTrimmedNumber) {
    show(6);
    auto showing = steps()->showTrackingBottomSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    auto* sheet = qobject_cast<TrackingSheet*>(host->topOverlay());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->input()->editor()->hasFocus()) << "focused at once";
    // Spaces alone count as no number, so the sheet cannot be submitted. With real text the outer
    // spaces are cut off before sending.
    sheet->controller()->setText("   ");
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    sheet->controller()->setText("  AWB123  ");
    ASSERT_TRUE(sheet->submitButton()->isEnabled());
    click(sheet->submitButton());
    // The task ends after the step request, so the request can be checked straight away.
    test::await(std::move(showing));
    ASSERT_EQ(stepRequests().size(), 1);
    EXPECT_EQ(stepRequests()[0].json()["trackingNumber"], "AWB123");
    EXPECT_EQ(stepRequests()[0].json()["step"], 7);

    auto again = steps()->showTrackingBottomSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // Closing the sheet without submitting must still let the task finish, or the await below
    // would hang.
    host->dismissTop();
    test::await(std::move(again));
    EXPECT_EQ(stepRequests().size(), 1) << "dismissed: nothing sent";
}

TEST_F(StepHandlersTest, TheReviewLinkIsSharedAndCompletesTheStepWhateverTheSheetDid) {
    show(10);
    // Step 10's action shares the link first and then completes the step, which moves the deal
    // from 10 to 11.
    test::await(steps()->handleStepAction(10));
    const QString link = AppConfig::instance().reviewPageUrl + "review/1042";
    ASSERT_EQ(share.shares.size(), 1u);
    EXPECT_EQ(share.shares[0].text, link);
    EXPECT_EQ(share.shares[0].subject, "Review Pactora #1042");
    ASSERT_EQ(stepRequests().size(), 1);
    EXPECT_EQ(stepRequests()[0].json()["step"], 11);
    // The link goes with the step into the deal's document.
    const firestore::DocumentSnapshot deal = document("pactora_groups/1042");
    const firestore::Value* mirrored = deal.field("reviewLink");
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(*mirrored, firestore::Value(link));
    // Two bars are queued, the step's completion and then the share's success. The first is hidden
    // to reach the second.
    host->hideCurrentSnackBar();
    EXPECT_EQ(snackBar(), "Review link shared! ✅");

    host->clearSnackBars();
    // The share itself now fails, so its reason is shown and the number of step requests stays at
    // 1.
    share.failure = "No application can share this";
    test::await(steps()->handleShareReview());
    EXPECT_EQ(snackBar(), "Failed to share review link: No application can share this");
    EXPECT_EQ(stepRequests().size(), 1);
}

// The share's success is told only once the step behind it moved: a refused
// step is told as the failure alone.
TEST_F(StepHandlersTest, TheReviewIsToldSharedOnlyWhenItsStepCompletes) {
    show(10);
    backend.on("PATCH", stepPath.toByteArray(),
               {FakeReply::json(400, {{"message", "No such step"}})});
    // The link has already gone out when the step is refused, so the share is on record. The user
    // sees one general failure text, not the server's own message, and the deal stays at 10.
    test::await(steps()->handleStepAction(10));
    EXPECT_EQ(share.shares.size(), 1u);
    EXPECT_EQ(snackBars(), QStringList{"Failed: Server error - please try again"});
    EXPECT_EQ(liveStep(), 10);
    EXPECT_FALSE(view->context().stepBusy());

    backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    // The deal did not move, so the same action can be run again. The earlier snackBars() call
    // emptied the queue, so this list holds the second run's bars alone.
    test::await(steps()->handleStepAction(10));
    EXPECT_EQ(snackBars(), (QStringList{"Step 11 completed ✓", "Review link shared! ✅"}));
}

TEST_F(StepHandlersTest, TheAdministratorsConfirmationSetsStepFiveWheneverConfirmed) {
    // Set before show(), which passes it on when it works out the room's controls.
    isAdmin = true;
    show(4, QStringLiteral("admin"));
    ASSERT_TRUE(steps()->confirmPaymentButton()->isVisible());
    // The deal moved meanwhile: the confirmation's step is absolute all the same.
    firestore.serverUpdate("pactora_groups/1042", {{"step", 6}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveStep() == 6; }));

    // Cancelling ends the task without a request. The same dialog is then opened again and
    // confirmed.
    auto cancelled = steps()->confirmPaymentAsAdmin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    click(host->topOverlay()->findChild<ZuvaButton*>("confirm_payment_cancel"));
    test::await(std::move(cancelled));
    EXPECT_TRUE(stepRequests().isEmpty());

    auto confirmed = steps()->confirmPaymentAsAdmin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    click(host->topOverlay()->findChild<ZuvaButton*>("confirm_payment_confirm"));
    test::await(std::move(confirmed));
    ASSERT_EQ(stepRequests().size(), 1);
    // The body asks for 5 although the deal is at 6, whereas completeStep would refuse a deal that
    // has moved. The whole body is compared, so an added or missing key fails as well.
    EXPECT_EQ(stepRequests()[0].json(),
              (Json{{"paID", 1042}, {"uid", "uid-1"}, {"step", 5}, {"appv", "34.0.0"}}));
    EXPECT_EQ(snackBar(), "Payment confirmed ✓");
}

TEST_F(StepHandlersTest, AgreedTermsAreUpdatedAtTheCurrentStepAndOnlyMembersMayOpenThem) {
    backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    show(2, QStringLiteral("buyer"), 1400);
    AgreedPriceSummaryBar* bar = steps()->agreedPriceBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEditable());
    test::await(steps()->updateAgreedPrice(1500, 0));
    endSends();
    ASSERT_EQ(stepRequests().size(), 1);
    // New terms do not move the deal: the request repeats the current step 2 beside the agreed
    // amounts. A shipping of 0 is sent as a value and not left out.
    EXPECT_EQ(stepRequests()[0].json()["step"], 2);
    EXPECT_EQ(stepRequests()[0].json()["agreed"], (Json{{"price", 1500.0}, {"shipping", 0.0}}));
    // The message reaches the deal's stream a turn of the loop after the send.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMine().content == "Price agreed: 1500.0 + 0.0"; }))
        << lastMine().content.toStdString();
    EXPECT_EQ(snackBar(), "Agreed terms updated!");

    // A user without a role sees the total and cannot change it.
    PactoraGroup deal = view->context().deal();
    view->setDeal(deal, std::nullopt, false, view->context().whoseTurnLabel(),
                  dealControls(deal, std::nullopt, false, true));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEditable());
    EXPECT_FALSE(bar->findChild<QWidget*>("agreed_total_tap_to_edit")->isVisible());
    // A bar that cannot be edited must ignore the click, so no overlay opens.
    click(bar);
    EXPECT_EQ(host->openCount(), 0);

    // Price and shipping at the bound of one amount: the total passes it.
    const struct {
        double price, shipping;
        const char* total;
    } totals[] = {{1500, 0, "₹1530"}, {1e9, 1e9, "₹2020000000"}, {1e9, 0, "₹1020000000"}};
    for (const auto& t : totals) {
        deal.agreedPrice = t.price;
        deal.agreedShipping = t.shipping;
        view->setDeal(deal, std::nullopt, false, view->context().whoseTurnLabel(),
                      dealControls(deal, std::nullopt, false, true));
        EXPECT_EQ(bar->total().toStdString(), t.total);
    }

    // The buyer's role is given back here, so it is the step and not a missing role that hides the
    // bar.
    deal.step = 4;
    view->setDeal(deal, QStringLiteral("buyer"), false, view->context().whoseTurnLabel(),
                  dealControls(deal, QStringLiteral("buyer"), false, true));
    EXPECT_FALSE(bar->isVisible()) << "gone from step 4 on";
}
