#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include "core/theme/app_theme.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "features/pactoras/widgets/room/step_sheets.h"

using namespace vornex;
using namespace vornex::test;

namespace {

PactoraMessage message(const QString& id, const QString& status = QStringLiteral("sent")) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderId = QStringLiteral("uid-seller");
    m.content = QStringLiteral("Hello ") + id;
    m.status = status;
    m.isOptimistic = status != QLatin1String("sent");
    return m;
}

PactoraGroup dealOf(const QString& id) {
    PactoraGroup deal;
    deal.id = id;
    bool numeric = false;
    deal.paID = id.toLongLong(&numeric);
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.step = 3;
    return deal;
}

// The deal chat on its own page, over a message list the test publishes.
class ChatFrameTest : public DealRoomTest {
protected:
    void SetUp() override {
        DealRoomTest::SetUp();
        container->overrideWith(pactoraMessagesProvider,
                                [this](Ref&, const QString&) { return messages.stream(); });
    }

    ChatTabView* show(const QString& dealId = QStringLiteral("1042")) {
        const PactoraGroup deal = dealOf(dealId);
        auto* view = new ChatTabView(*container, deal, QStringLiteral("buyer"), true,
                                     QStringLiteral("skyhawk"),
                                     dealControls(deal, QStringLiteral("buyer"), false, true));
        navigator->push(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    void publish(std::vector<PactoraMessage> list) {
        messages.add(std::move(list));
        settle();
    }

    static inline const QString typingDocument = QStringLiteral("pactora_groups/1042/typing/uid-1");
    static inline const QString receiptDocument =
        QStringLiteral("pactora_groups/1042/readReceipts/uid-1");

    int writesTo(const QString& path) const {
        return int(events.count(QStringLiteral("write ") + path));
    }
    bool typing() { return document(typingDocument).exists; }
    QString lastRead() {
        const auto receipt = document(receiptDocument);
        if (!receipt.exists) return {};
        const QString* id = receipt.data.at(QStringLiteral("lastReadMessageId")).get<QString>();
        return id ? *id : QString();
    }

    StreamController<std::vector<PactoraMessage>> messages =
        StreamController<std::vector<PactoraMessage>>::seeded();
};

}  // namespace

TEST_F(ChatFrameTest, PlacesEachPartInOrderWithTheFootInAColumnOf900) {
    signInAndSettle();
    ChatTabView* view = show();
    QWidget* previous = nullptr;
    for (int i = 0; i < ChatTabView::placeCount; ++i) {
        QWidget* place = view->context().place(ChatTabView::Place(i));
        ASSERT_TRUE(place) << i;
        const int top = place->mapTo(view, QPoint(0, 0)).y();
        if (previous) {
            EXPECT_GE(top, previous->mapTo(view, QPoint(0, 0)).y()) << i;
        }
        previous = place;
    }
    // Every row of the foot: centred, at most 900 wide.
    auto* bar = new QWidget;
    bar->setMinimumHeight(30);
    view->context().place(ChatTabView::Place::typingIndicator)->layout()->addWidget(bar);
    settle();
    QWidget* row = view->context().place(ChatTabView::Place::typingIndicator);
    EXPECT_EQ(view->width(), 1200);
    EXPECT_EQ(row->width(), 900);
    EXPECT_EQ(row->mapTo(view, QPoint(0, 0)).x(), 150);
    window->resize(700, 800);
    settle();
    EXPECT_EQ(row->width(), 700);
    EXPECT_EQ(row->mapTo(view, QPoint(0, 0)).x(), 0);
    // A place nothing fills takes no room.
    EXPECT_EQ(view->context().place(ChatTabView::Place::mentionBar)->height(), 0);
}

// The foot at its fullest (the step card with "Pay Now" and "Delete Pactora",
// the agreed total, the other side typing, the reply chips) in a column that
// is barely tall enough for it: each row keeps its own height and shows
// whole, the button takes the click, and the messages give up their room.
TEST_F(ChatFrameTest, TheFootKeepsItsRowsWhenTheReplyChipsAndTypingShow) {
    signInAndSettle();
    PactoraGroup deal = dealOf(QStringLiteral("1042"));
    deal.agreedPrice = 14500;
    deal.agreedShipping = 250;
    auto* view =
        new ChatTabView(*container, deal, QStringLiteral("buyer"), true, QStringLiteral("skyhawk"),
                        dealControls(deal, QStringLiteral("buyer"), false, true));
    navigator->push(view);
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();

    ImminentStepActionBar* card = view->stepHandlers()->stepBar();
    ZuvaButton* pay = card->actionButton();
    ASSERT_TRUE(pay);
    auto* deleteRow = view->findChild<QWidget*>(QStringLiteral("chat_delete_row"));
    ASSERT_TRUE(deleteRow && deleteRow->isVisible());
    QWidget* total = view->stepHandlers()->agreedPriceBar();
    QWidget* messages = view->findChild<QWidget*>(QStringLiteral("chat_message_area"));
    const auto wanted = [](QWidget* w) {
        return w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
    };
    const auto whole = [&](QWidget* w, const QRect& box) {
        return (QRegion(box) - w->visibleRegion()).isEmpty();
    };

    view->context().setShowQuickReplies(true);
    view->composer()->quickReplies()->pin(1);
    view->composer()->typingIndicator()->setUsers(
        {{QStringLiteral("fpvking"), QDateTime::currentDateTime()}});
    settle();
    // Just room for the foot: a few pixels of messages.
    int foot = 0;
    for (int i = int(ChatTabView::Place::uploadProgress); i < ChatTabView::placeCount; ++i)
        foot += wanted(view->context().place(ChatTabView::Place(i)));
    window->resize(1200, window->height() - view->height() + foot + 8);
    settle();

    EXPECT_LE(messages->height(), 8);
    EXPECT_EQ(card->height(), wanted(card));
    EXPECT_TRUE(whole(card, card->rect()));
    EXPECT_TRUE(whole(pay, pay->boxRect())) << "the whole button shows";
    const QPoint middle = pay->mapTo(window.get(), pay->boxRect().center());
    QWidget* hit = window->childAt(middle);
    EXPECT_TRUE(hit == pay || pay->isAncestorOf(hit)) << "the button takes the click";
    EXPECT_EQ(deleteRow->height(), wanted(deleteRow));
    EXPECT_TRUE(whole(deleteRow, deleteRow->rect()));
    EXPECT_TRUE(whole(total, total->rect()));
    EXPECT_EQ(view->composer()->quickReplies()->height(),
              view->composer()->quickReplies()->sizeHint().height());
    // Nothing overlaps: each row starts where the one above ends.
    int bottom = messages->geometry().bottom() + 1;
    for (int i = int(ChatTabView::Place::uploadProgress); i < ChatTabView::placeCount; ++i) {
        QWidget* row = view->context().place(ChatTabView::Place(i))->parentWidget();
        if (!row->isVisible()) continue;
        EXPECT_EQ(row->y(), bottom) << i;
        bottom = row->geometry().bottom() + 1;
    }
    EXPECT_EQ(bottom, view->height());
}

TEST_F(ChatFrameTest, TheJumpButtonShowsPast200FromTheNewestAndScrollsBack) {
    signInAndSettle();
    ChatTabView* view = show();
    EXPECT_FALSE(view->jumpButton()->isVisible());
    view->scrollToBottom();  // no timeline yet: nothing
    EXPECT_NE(view->scrollAnimation()->state(), QAbstractAnimation::Running);

    auto* timeline = new QScrollArea;
    auto* content = new QWidget;
    content->setMinimumHeight(5000);
    timeline->setWidget(content);
    view->context().place(ChatTabView::Place::messageArea)->layout()->addWidget(timeline);
    view->setTimeline(timeline);
    settle();
    QScrollBar* bar = timeline->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(bar->maximum());
    for (const auto& [offset, shown] :
         {std::pair{201, true}, {200, false}, {0, false}, {450, true}}) {
        bar->setValue(bar->maximum() - offset);
        EXPECT_EQ(view->showsScrollToBottom(), shown) << offset;
        EXPECT_EQ(view->jumpButton()->isVisible(), shown) << offset;
    }
    // 16 from the message area's right and bottom.
    const QWidget* area = view->jumpButton()->parentWidget();
    const QRect box = static_cast<ZuvaInkWell*>(view->jumpButton())
                          ->boxRect()
                          .translated(view->jumpButton()->pos());
    EXPECT_EQ(area->width() - box.right() - 1, 16);
    EXPECT_EQ(area->height() - box.bottom() - 1, 16);

    click(view->jumpButton());
    QVariantAnimation* scroll = view->scrollAnimation();
    EXPECT_EQ(scroll->duration(), 200);
    EXPECT_EQ(scroll->easingCurve(), ZuvaCurves::easeOut());
    EXPECT_EQ(scroll->endValue().toInt(), bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }));
    EXPECT_FALSE(view->jumpButton()->isVisible());
}

TEST_F(ChatFrameTest, TypingIsSignalledAfterAPauseOf300MsAndStoppedWhenBlank) {
    signInAndSettle();
    ChatTabView* view = show();
    TextEditingController* text = view->context().messageController();

    // A letter typed and deleted within 300 ms: no start.
    text->setText(QStringLiteral("a"));
    clock.advance(200ms);
    text->setText({});
    clock.advance(1s);
    settle();
    EXPECT_EQ(writesTo(typingDocument), 0);

    // Pauses under 300 ms: one start, at the first pause of 300 ms.
    for (const char* typed : {"O", "Ok", "Ok,"}) {
        text->setText(QString::fromLatin1(typed));
        clock.advance(299ms);
    }
    settle();
    EXPECT_FALSE(typing());
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return typing(); }));
    EXPECT_EQ(document(typingDocument).data.at(QStringLiteral("callSign")),
              firestore::Value("Asha"));
    text->setText(QStringLiteral("Ok, "));
    clock.advance(300ms);
    settle();
    EXPECT_EQ(writesTo(typingDocument), 1);

    // Blank again: stopped at once.
    text->setText(QStringLiteral("  "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typing(); }));
    EXPECT_FALSE(view->context().hasText());
}

TEST_F(ChatFrameTest, TypingStopsWhenTheComposerLosesFocusAndWhenTheRoomCloses) {
    signInAndSettle();
    liveDeal(1042);
    ChatTabView* view = show();
    auto* input = new QLineEdit;
    view->context().place(ChatTabView::Place::composer)->layout()->addWidget(input);
    view->setComposerInput(input);
    auto* elsewhere = new QLineEdit;
    view->context().place(ChatTabView::Place::pinnedBar)->layout()->addWidget(elsewhere);
    settle();
    input->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasFocus(); }));

    view->context().messageController()->setText(QStringLiteral("Shipping"));
    clock.advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return typing(); }));
    elsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typing(); }));

    // The room: closing it ends the typing too.
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->shown() == PactoraDetailScreen::Shown::deal; }));
    room->chatView()->context().messageController()->setText(QStringLiteral("Sent it"));
    clock.advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return typing(); }));
    navigator->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typing(); }));
}

TEST_F(ChatFrameTest, TheNewestSentMessageIsMarkedReadOncePerId) {
    signInAndSettle();
    publish({message("m1"), message("m2")});
    ChatTabView* view = show();
    clock.advance(299ms);
    settle();
    EXPECT_EQ(lastRead(), QString());
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastRead() == QStringLiteral("m2"); }));

    // Rebuilds and an equal list change nothing.
    view->setDeal(view->context().deal(), view->context().role(), false, QStringLiteral("Admin"),
                  view->context().controls());
    publish({message("m1"), message("m2")});
    clock.advance(1s);
    settle();
    EXPECT_EQ(writesTo(receiptDocument), 1);

    // A new message is marked 300 ms after it arrives.
    publish({message("m1"), message("m2"), message("m3")});
    clock.advance(299ms);
    settle();
    EXPECT_EQ(lastRead(), QStringLiteral("m2"));
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastRead() == QStringLiteral("m3"); }));

    // The user's own rows that others never see are never marked.
    for (const char* status : {"sending", "uploading", "failed"}) {
        publish({message("m1"), message("m2"), message("m3"),
                 message(QStringLiteral("own-") + status, QString::fromLatin1(status))});
        publish({message("m1"), message("m2"), message("m3")});
        publish({message("m1"), message("m2"), message("m3"),
                 message(QStringLiteral("own-") + status, QString::fromLatin1(status))});
        clock.advance(1s);
        settle();
    }
    EXPECT_EQ(lastRead(), QStringLiteral("m3"));
    EXPECT_EQ(writesTo(receiptDocument), 2);
}

TEST_F(ChatFrameTest, TheJoinIsRecordedOncePerViewOfANumberedDeal) {
    signInAndSettle();
    ChatTabView* other = show(QStringLiteral("12ab"));
    other->setDeal(other->context().deal(), std::nullopt, false, QString(),
                   other->context().controls());
    ChatTabView* view = show(QStringLiteral("1042"));
    view->setDeal(view->context().deal(), view->context().role(), false, QString(),
                  view->context().controls());
    view->hide();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent("POST", joinPath).isEmpty(); }));
    clock.advance(1s);
    settle();
    const auto joins = sent("POST", joinPath);
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins.front().json(), (Json{{"paID", 1042}}));
    const QString token = await(auth.getIdToken(false));
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(joins.front().header("authorization"), ("Bearer " + token).toUtf8());
}

TEST_F(ChatFrameTest, ErrorsAreRedSnackBarsWhileTheViewLives) {
    signInAndSettle();
    ChatTabView* view = show();
    const DealRoomContext::ErrorReport report = view->context().errorReport();
    report(QStringLiteral("Failed: Server error - please try again"));
    ZuvaSnackBar* bar = host->currentSnackBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), QStringLiteral("Failed: Server error - please try again"));
    EXPECT_EQ(bar->background(), appTheme(view).colorScheme.error);
    host->clearSnackBars();
    settle();

    navigator->pop();
    settle();
    report(QStringLiteral("Too late"));
    settle();
    EXPECT_FALSE(host->currentSnackBar());
}

TEST_F(ChatFrameTest, TheDraftOfADealOutlivesItsViewButNotItsUser) {
    signInAndSettle();
    ChatTabView* view = show();
    view->context().messageController()->setValue(QStringLiteral("Can you ship today?"),
                                                  TextSelection::collapsed(4));
    navigator->pop();
    settle();
    clock.advance(299s);
    ChatTabView* again = show();
    EXPECT_EQ(again->context().messageController()->text(), QStringLiteral("Can you ship today?"));
    EXPECT_EQ(again->context().messageController()->selection(), TextSelection::collapsed(4));
    EXPECT_TRUE(again->context().hasText());
    clock.advance(1s);
    settle();
    EXPECT_EQ(writesTo(typingDocument), 0) << "a restored draft is no typing";
    navigator->pop();
    settle();

    // Another user signs in: nothing of the last one's.
    AuthState signedIn = container->read(authProvider);
    UserModel other = *signedIn.user;
    other.id = QStringLiteral("uid-2");
    signedIn.user = other;
    notifier().setState(signedIn);
    settle();
    EXPECT_EQ(container->read(dealChatStateProvider(QStringLiteral("1042"))), DealChatState{});
    EXPECT_TRUE(show()->context().messageController()->text().isEmpty());
}
