/*
 * Runs the deal chat in a real window while the test plays the server: a stream the fixture owns
 * replaces the message provider, and HTTP sends get a canned reply. A test usually signs in, opens
 * the chat with show() and hands whole message lists to publish(). Those lists are grouped into
 * runs in the timeline's model, which the tests read beside the pixels of the list view, the
 * signals and the recorded requests. Publishing and opening both settle before they return, but
 * receipts, sends and animations take longer and are waited for with qWaitFor. A sent text does
 * not come back by itself, so a test that needs it in the list publishes it.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "core/config/app_config.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/widgets/chat/chat_empty_state.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/letter_avatar.h"
#include "features/pactoras/widgets/chat/pinned_bar.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "support/desktop_input.h"
#include "support/long_texts.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// Fixed rather than taken from the clock, so gaps between messages, which decide how photos are
// grouped, are the same on every run.
const QDateTime morning(QDate(2026, 3, 14), QTime(10, 0));

// A message of deal 1042 at a time after ten o'clock.
PactoraMessage message(const QString& id, int seconds, const QString& senderId = "uid-seller",
                       const QString& senderType = "seller", const QString& type = "text") {
    // The deal id is the same as in frameKit(), and callers choose ids that are unique within a
    // list, since tests look rows up by id.
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderId = senderId;
    m.senderType = senderType;
    // The call sign follows the role and not the sender id: "uid-other" sent as "buyer" is still
    // named skyhawk, and any role but buyer is named fpvking.
    m.senderCallSign = senderType == QLatin1String("buyer") ? "skyhawk" : "fpvking";
    m.type = type;
    // Text messages get readable content built from the id, so c31 reads "Message c31". Photos and
    // system messages keep an empty text.
    m.content = type == QLatin1String("text") ? QStringLiteral("Message ") + id : QString();
    // One address per photo, made from its id, so the number of media URLs in a run is the number
    // of photos in it.
    if (type == QLatin1String("image"))
        m.mediaUrls = {QStringLiteral("https://cdn.example.invalid/") + id + ".jpg"};
    // The offset is in seconds: 90 * 60 stands an hour and a half after the base time, at 11:30.
    m.timestamp = morning.addSecs(seconds);
    return m;
}

// A message of the user's own side. It carries the sender id the tests expect to be treated as the
// user's own, for example when the newest own message is marked.
PactoraMessage mine(const QString& id, int seconds) {
    return message(id, seconds, "uid-1", "buyer");
}

// Makes text messages c0, c1, c2 and so on, a minute apart, where each index divisible by three is
// the user's. conversation(6) has c0 and c3 from the user and ends at 300 seconds, so a message
// added later needs a larger offset to be the newest.
std::vector<PactoraMessage> conversation(int count) {
    std::vector<PactoraMessage> list;
    for (int i = 0; i < count; ++i)
        list.push_back(i % 3 == 0 ? mine(QStringLiteral("c%1").arg(i), i * 60)
                                  : message(QStringLiteral("c%1").arg(i), i * 60));
    return list;
}

// The deal behind most tests. Its seller id "m-seller" is also the name of the read receipt
// document in the receipts test, which is how that receipt gets the name fpvking.
PactoraGroup frameKit() {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.productTitle = QStringLiteral("Frame kit");
    deal.step = 3;
    return deal;
}

// The deal chat over a message list the test publishes.
class TimelineTest : public DealRoomTest {
protected:
    // The base class goes first because the container and the backend used here come from it. The
    // override has to be in place before a view reads the provider, so it is done here and not in
    // show().
    void SetUp() override {
        DealRoomTest::SetUp();
        // Captures the fixture and not a stream, so each run of this function hands out the stream
        // of whatever controller messages holds at that moment. The retry test relies on this when
        // it swaps the controller.
        container->overrideWith(pactoraMessagesProvider, [this](Ref&, const QString&) {
            ++subscriptions;
            return messages.stream();
        });
        // Every send succeeds, but the reply adds nothing to the message stream: the list changes
        // when a test publishes.
        backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    }

    // Opens a new chat view on top of the navigator and returns it once it has settled. The
    // pointer is good until the view is popped, so tests that reopen the chat take a new one. The
    // default is the buyer's view of the Frame kit deal.
    ChatTabView* show(PactoraGroup deal = frameKit(), const QString& role = "buyer") {
        auto* view = new ChatTabView(*container, deal, role, true, QStringLiteral("fpvking"),
                                     dealControls(deal, role, false, true));
        // Set before the view is shown, so a click on an invite is recorded here and opens no
        // browser.
        view->setUrlLauncher(launcher);
        navigator->push(view);
        window->show();
        // Qt gives keyboard focus only within the active window, so without this the hasFocus()
        // checks and typed keys would depend on the desktop the test runs on.
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    // Replaces the whole conversation and does not append. Tests keep their own vector, change it
    // and pass a copy, so the model has to work out the difference itself.
    void publish(std::vector<PactoraMessage> list) {
        messages.add(std::move(list));
        settle();
    }
    static DealTimeline* timelineOf(ChatTabView* view) { return view->dealTimeline(); }
    // Where the row's one "Read more" is in the list's viewport.
    static std::optional<QPoint> readMoreOf(ChatTabView* view, const QString& id) {
        // The hit's rectangle is relative to the row's layout, and origin is where that layout
        // stands in the viewport, so their sum can be clicked directly. The result is empty when
        // the row has no layout or does not have exactly one "Read more", and callers assert on it
        // before clicking.
        DealTimeline* timeline = timelineOf(view);
        QPointF origin;
        const auto layout = timeline->list()->layoutAt(
            timeline->model()->index(timeline->model()->rowOf(id)), &origin);
        if (!layout || layout->hitsOf(BubbleHit::Kind::readMore).size() != 1) return std::nullopt;
        return (layout->hitsOf(BubbleHit::Kind::readMore).front()->rect.center() + origin)
            .toPoint();
    }
    static QScrollBar* bar(ChatTabView* view) {
        return timelineOf(view)->list()->verticalScrollBar();
    }
    // The texts of the recorded sends, in the order the fixture returns them. A request without a
    // content field gives an empty string, so it still counts as a send.
    QStringList sentTexts() const {
        QStringList texts;
        for (const RecordedRequest& r : sent("POST", sendPath))
            texts << toQString(r.json().value("content", std::string()));
        return texts;
    }

    static constexpr QByteArrayView sendPath = "api/v7/vornex/sync/message";
    // A list published before a view exists must still reach it, as in the long message test,
    // which publishes before it calls show().
    StreamController<std::vector<PactoraMessage>> messages =
        StreamController<std::vector<PactoraMessage>>::seeded();
    // Counts how often the provider was asked for a stream, which is how the retry test tells a
    // new subscription from a repainted panel.
    int subscriptions = 0;
    RecordingUrlLauncher launcher;
};

}  // namespace

// Photos of one sender join a run when they follow closely. Here the gaps are 60, 60 and 180
// seconds: p1, p2 and p3 form one row, and the longer pause before p4 starts another.
TEST_F(TimelineTest, PhotosSentInARowAreOneRunAndSystemMessagesAreNotShown) {
    signInAndSettle();
    ChatTabView* view = show();
    // The list is not empty but holds nothing to show, so the chat has to fall back to the empty
    // state and not to a blank list.
    publish({message("s1", 0, "uid-seller", "admin", "system")});
    EXPECT_EQ(timelineOf(view)->shown(), DealTimeline::Shown::empty);

    publish({message("p1", 0, "uid-seller", "seller", "image"),
             message("p2", 60, "uid-seller", "seller", "image"),
             message("p3", 120, "uid-seller", "seller", "image"),
             message("p4", 300, "uid-seller", "seller", "image")});
    const TimelineModel* model = timelineOf(view)->model();
    ASSERT_EQ(timelineOf(view)->shown(), DealTimeline::Shown::list);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowAt(0)->run.allMediaUrls.size(), 3);
    EXPECT_EQ(model->rowAt(0)->groupedMediaUrls()->size(), 3);
    EXPECT_EQ(model->rowAt(1)->id(), "p4");
    // A run of one photo has no grouped URLs at all, which is different from a group of size one.
    EXPECT_FALSE(model->rowAt(1)->groupedMediaUrls());
    // A run is known by the id of its first message, so p2 and p3 have no lead of their own.
    EXPECT_EQ(timelineOf(view)->groupLeadIds(), (QStringList{"p1", "p4"}));

    // A photo sent after the last one joins its run.
    publish({message("p1", 0, "uid-seller", "seller", "image"),
             message("p2", 60, "uid-seller", "seller", "image"),
             message("p3", 120, "uid-seller", "seller", "image"),
             message("p4", 300, "uid-seller", "seller", "image"),
             message("p5", 330, "uid-seller", "seller", "image"), message("t1", 340)});
    // p5 comes 30 seconds after p4 and joins it, while the text t1 gets its own row. That makes
    // three rows: p1 to p3, p4 with p5, and t1.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowAt(1)->run.allMediaUrls.size(), 2);
    EXPECT_EQ(model->rowAt(0)->run.allMediaUrls.size(), 3);
    EXPECT_EQ(timelineOf(view)->groupLeadIds(), (QStringList{"p1", "p4", "t1"}));
}

// Publishes three times after the spies are set: an added message, an edit and an unchanged list.
// The first two must arrive as single row changes without a reset, and the last must not even
// group the messages again.
TEST_F(TimelineTest, TheModelChangesByRunAndTypingRegroupsNothing) {
    signInAndSettle();
    ChatTabView* view = show();
    std::vector<PactoraMessage> list = conversation(6);
    publish(list);
    TimelineModel* model = timelineOf(view)->model();
    ASSERT_EQ(model->rowCount(), 6);
    // The spies are made after the first publish, so the rows that fill the empty model are not
    // counted.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    list.push_back(message("new", 3600));
    publish(list);
    ASSERT_EQ(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. Both are 6, one row after
    // the existing rows 0 to 5.
    EXPECT_EQ(inserted[0][1].toInt(), 6);
    EXPECT_EQ(inserted[0][2].toInt(), 6);
    EXPECT_EQ(model->rowCount(), 7);

    // List position and row number agree here because text messages do not merge: entry 2 is row
    // 2.
    list[2].content = QStringLiteral("Edited");
    list[2].isEdited = true;
    publish(list);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(model->rowAt(2)->message().content, "Edited");
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(removed.size(), 0);

    // Taken after the edit, so what follows is measured alone. Typing changes the composer's
    // state, and the republished list is equal in content though it is a new vector.
    const int groupings = timelineOf(view)->groupingCount();
    view->context().messageController()->setText(QStringLiteral("typing…"));
    publish(list);  // the same messages again
    settle();
    EXPECT_EQ(timelineOf(view)->groupingCount(), groupings);
}

// Each change of the list reaches the view as the rows it changed: one
// inserted row for a new run, one changed row for an edit, a reaction or a
// photo joining or leaving a run, one removed row for a message that went.
TEST_F(TimelineTest, EachChangeReachesTheViewAsTheSmallestChange) {
    // The eight texts are rows 0 to 7, and the two photos, a minute apart, share row 8. That is
    // why ten messages give nine rows.
    signInAndSettle();
    ChatTabView* view = show();
    std::vector<PactoraMessage> list = conversation(8);
    list.push_back(message("p1", 9000, "uid-seller", "seller", "image"));
    list.push_back(message("p2", 9060, "uid-seller", "seller", "image"));
    publish(list);
    TimelineModel* model = timelineOf(view)->model();
    ASSERT_EQ(model->rowCount(), 9);

    // Finds a message's position by id each time, because earlier cases erase entries and shift
    // the rest. The id must be in the list: a missing one would give the end position, which may
    // not be erased or written to.
    const auto at = [&](const QString& id) {
        return int(std::find_if(list.begin(), list.end(),
                                [&](const PactoraMessage& m) { return m.id == id; }) -
                   list.begin());
    };
    struct Signals {
        QList<int> inserted, removed, changed;  // first rows
    };
    // The cases run in order on the same list, so the expected rows depend on those before. "t1"
    // becomes row 9, and c4 and c6 are still rows 4 and 6. Removing c2 moves the photo run from
    // row 8 to 7, where both later photo cases find it, and t1 from 9 to 8, where the last case
    // removes it.
    const struct {
        const char* change;
        std::function<void()> apply;
        Signals expected;
    } cases[] = {
        {"a new run", [&] { list.push_back(message("t1", 9600)); }, {{9}, {}, {}}},
        {"an edit",
         [&] {
             list[std::size_t(at("c4"))].content = QStringLiteral("Edited");
             list[std::size_t(at("c4"))].isEdited = true;
         },
         {{}, {}, {4}}},
        {"a reaction",
         [&] {
             list[std::size_t(at("c6"))].reactions = {{"👍", {"uid-1"}}};
         },
         {{}, {}, {6}}},
        {"a deletion", [&] { list.erase(list.begin() + at("c2")); }, {{}, {2}, {}}},
        {"a photo leaving its run", [&] { list.erase(list.begin() + at("p2")); }, {{}, {}, {7}}},
        {"a photo appended to the newest run",
         [&] {
             // The text has to go first so that the photo run is the newest row again. p3 comes
             // 100 seconds after p1, which is still close enough to join it.
             list.erase(list.begin() + at("t1"));
             list.push_back(message("p3", 9100, "uid-seller", "seller", "image"));
         },
         {{}, {8}, {7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // New spies for every case, so each counts the signals of its own change and no earlier
        // ones.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        const int groupings = timelineOf(view)->groupingCount();
        c.apply();
        publish(list);
        Signals got;
        for (const auto& s : inserted) {
            // Equal first and last rows prove the range is one row long. A wider range would
            // otherwise pass, because only its first row is compared below.
            EXPECT_EQ(s[1].toInt(), s[2].toInt()) << "one row";
            got.inserted << s[1].toInt();
        }
        for (const auto& s : removed) {
            EXPECT_EQ(s[1].toInt(), s[2].toInt()) << "one row";
            got.removed << s[1].toInt();
        }
        for (const auto& s : changed) {
            EXPECT_EQ(s[0].toModelIndex(), s[1].toModelIndex()) << "one row";
            got.changed << s[0].toModelIndex().row();
        }
        EXPECT_EQ(got.inserted, c.expected.inserted);
        EXPECT_EQ(got.removed, c.expected.removed);
        EXPECT_EQ(got.changed, c.expected.changed);
        EXPECT_EQ(reset.size(), 0);
        // A real change costs exactly one grouping, however many row signals it leads to.
        EXPECT_EQ(timelineOf(view)->groupingCount(), groupings + 1);
    }
    // The edit made in the second case has to survive the later removals, although c4 has moved
    // from row 4 to row 3 by now.
    EXPECT_EQ(model->rowAt(model->rowOf("c4"))->message().content, "Edited");
    EXPECT_EQ(model->rowAt(7)->run.allMediaUrls.size(), 2) << "p1 and p3";
    EXPECT_EQ(timelineOf(view)->groupLeadIds(),
              (QStringList{"c0", "c1", "c3", "c4", "c5", "c6", "c7", "p1"}));
}

// Two cases of one rule. A reader at the bottom is carried along with a new message, while one who
// has scrolled up must see no movement at all.
TEST_F(TimelineTest, ANewMessageKeepsTheNewestInViewOrTheTopMessageInPlace) {
    signInAndSettle();
    ChatTabView* view = show();
    std::vector<PactoraMessage> list = conversation(80);
    publish(list);
    TimelineListView* timeline = timelineOf(view)->list();
    ASSERT_TRUE(timeline->isAtBottom());

    list.push_back(message("n1", 90 * 60));
    publish(list);
    EXPECT_TRUE(timeline->isAtBottom()) << "the newest stays in view";

    // 600 pixels up is far enough that the list must not follow and the jump button shows. It is
    // measured from the maximum, so it holds whatever the rows' heights are.
    bar(view)->setValue(bar(view)->maximum() - 600);
    settle();
    // Probes the middle of the viewport's top edge. The row found there may be partly cut off, so
    // its top can be negative, and it is that exact offset which must not change.
    const QModelIndex top = timeline->indexAt(QPoint(timeline->viewport()->width() / 2, 0));
    const QString topId = timelineOf(view)->model()->rowAt(top)->id();
    const int topY = timeline->visualRect(top).top();
    list.push_back(message("n2", 91 * 60));
    publish(list);
    // Looked up again by id, because the test has to follow the message and not a row number from
    // before the insert.
    const QModelIndex after =
        timelineOf(view)->model()->index(timelineOf(view)->model()->rowOf(topId));
    EXPECT_EQ(timeline->visualRect(after).top(), topY);
    EXPECT_FALSE(timeline->isAtBottom());
    EXPECT_TRUE(view->showsScrollToBottom());
}

// The letter is the first one in upper case, also beyond ASCII, and a name of blanks gives a
// question mark. The last argument of colorOf is the colour that admin and ai_lawyer get back
// unchanged, while the buyer and the seller here get other colours.
TEST_F(TimelineTest, LetterAvatarsStandBesideTheOtherSide) {
    EXPECT_EQ(LetterAvatar::letterOf("fpvking"), "F");
    EXPECT_EQ(LetterAvatar::colorOf("fpvking", "seller", 0xFF112233), Argb(0xFF81C784));
    EXPECT_EQ(LetterAvatar::letterOf("  "), "?");
    EXPECT_EQ(LetterAvatar::colorOf("", "buyer", 0xFF112233), Argb(0xFFE57373));
    EXPECT_EQ(LetterAvatar::colorOf("VornDesk", "admin", 0xFF112233), Argb(0xFF112233));
    EXPECT_EQ(LetterAvatar::colorOf("AI Lawyer", "ai_lawyer", 0xFF112233), Argb(0xFF112233));
    EXPECT_EQ(LetterAvatar::letterOf("éclair"), "É");

    signInAndSettle();
    ChatTabView* view = show();
    // Another buyer's message counts as the user's side: the role says so.
    publish({message("a", 0), mine("b", 60), message("c", 120, "uid-other", "buyer")});
    const TimelineModel* model = timelineOf(view)->model();
    EXPECT_FALSE(model->rowAt(0)->onUserSide);
    EXPECT_TRUE(model->rowAt(1)->onUserSide);
    EXPECT_TRUE(model->rowAt(2)->onUserSide);
}

// The receipt names "later", which stands between the user's messages "newest" and "mine". Reading
// is judged by position: what comes before the named message counts as read, so "newest" is read
// and "mine" is not.
TEST_F(TimelineTest, SeenByStandsUnderTheUsersNewestMessageOnly) {
    signInAndSettle();
    ChatTabView* view = show();
    firestore.serverSet("pactora_groups/1042/readReceipts/m-seller",
                        {{"lastReadMessageId", "later"}});
    publish({mine("old", 0), mine("newest", 60), message("later", 120), mine("mine", 180)});
    const TimelineModel* model = timelineOf(view)->model();
    // Receipts reach the model on a stream of their own, apart from the messages, so settling
    // after publish() is not enough.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->rowAt(1)->seenByNames.isEmpty(); }));
    EXPECT_EQ(model->rowAt(1)->seenByNames, QStringList{"fpvking"}) << "read past it";
    EXPECT_EQ(model->rowAt(1)->status, deal_chat::MessageStatus::read);
    EXPECT_FALSE(model->rowAt(1)->isLatestOwn);
    EXPECT_TRUE(model->rowAt(3)->isLatestOwn);
    EXPECT_TRUE(model->rowAt(3)->seenByNames.isEmpty()) << "not read yet";

    // "m-admin" is neither the buyer's nor the seller's id in the deal, so the reader is named
    // "Admin" and not by a call sign.
    firestore.serverSet("pactora_groups/1042/readReceipts/m-admin",
                        {{"lastReadMessageId", "mine"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->rowAt(3)->seenByNames.isEmpty(); }));
    EXPECT_EQ(model->rowAt(3)->seenByNames, QStringList{"Admin"});
    // Lays the bubble out from the row's inputs to check that the names end up in the drawn text
    // and not just in the model.
    const auto layout =
        PactoraMessageBubble::layout(model->rowAt(3)->inputs(), 600, timelineOf(view)->list());
    EXPECT_TRUE(layout->text("Seen by Admin"));
}

// Without receipts the chat still has to show a status for each own message. It comes from the
// message alone: one marked as synced to WhatsApp is delivered, another one is merely sent.
TEST_F(TimelineTest, FailedReceiptsGiveNoNames) {
    // Done before show(), so that the view's first read of the receipts already gets the failing
    // stream.
    container->overrideWith(readReceiptsProvider, [](Ref&, const QString&) {
        auto failing = StreamController<ReadReceipts>();
        failing.addError(std::make_exception_ptr(std::runtime_error("permission denied")));
        return failing.stream();
    });
    signInAndSettle();
    ChatTabView* view = show();
    PactoraMessage synced = mine("s", 60);
    synced.syncedToWhatsApp = true;
    publish({mine("m", 0), synced});
    const TimelineModel* model = timelineOf(view)->model();
    EXPECT_EQ(model->rowAt(0)->status, deal_chat::MessageStatus::sent);
    EXPECT_EQ(model->rowAt(1)->status, deal_chat::MessageStatus::delivered);
    EXPECT_TRUE(model->rowAt(1)->seenByNames.isEmpty());
}

// The bar shows one pin at a time, and a click scrolls to that pin and then moves the bar on to
// the next. With two pins the title goes from 1/2 to 2/2 and back to 1/2.
TEST_F(TimelineTest, ThePinnedBarStepsThroughThePins) {
    signInAndSettle();
    PactoraGroup deal = frameKit();
    // Neither index is divisible by three, so both messages come from the seller and the bar names
    // fpvking.
    deal.pinnedMessageIds = {"c31", "c40"};
    ChatTabView* view = show(deal);
    publish(conversation(60));
    DealTimeline* timeline = timelineOf(view);
    PinnedBar* bar = timeline->pinnedBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->titleText(), "Pinned 1/2");
    EXPECT_EQ(bar->senderText(), "fpvking");
    EXPECT_EQ(bar->previewText(), "Message c31");

    click(bar);
    EXPECT_EQ(timeline->highlightedId(), "c31");
    EXPECT_EQ(timeline->highlight()->target(), 0) << "fading";
    // Read after the click has settled, since the scroll changes where the row is.
    const QRect pinned =
        timeline->list()->visualRect(timeline->model()->index(timeline->model()->rowOf("c31")));
    // Exact centring is not asked for: the row's centre may be off by half its own height and two
    // pixels more.
    EXPECT_NEAR(pinned.center().y(), timeline->list()->viewport()->height() / 2,
                pinned.height() / 2 + 2)
        << "centred";
    EXPECT_EQ(bar->titleText(), "Pinned 2/2");
    click(bar);
    EXPECT_EQ(timeline->highlightedId(), "c40");
    EXPECT_EQ(bar->titleText(), "Pinned 1/2");

    // A pin whose message is not in the list keeps the bar but gives general texts, and a single
    // pin has no counter. The click has nowhere to go and says so in a snack bar.
    deal.pinnedMessageIds = {"gone"};
    view->setDeal(deal, QStringLiteral("buyer"), true, {}, view->context().controls());
    settle();
    EXPECT_EQ(bar->titleText(), "Pinned");
    EXPECT_EQ(bar->previewText(), "Pinned message");
    EXPECT_EQ(bar->senderText(), "");
    click(bar);
    EXPECT_EQ(snackBar(), "Scroll up to load this message");
}

// p2 is merged into the run that p1 leads, so no row carries its id. The preview can still be made
// from the message itself, but the click ends as it does for a message that is not loaded.
TEST_F(TimelineTest, APinnedPhotoInsideARunCannotBeScrolledTo) {
    signInAndSettle();
    PactoraGroup deal = frameKit();
    deal.pinnedMessageIds = {"p2"};
    ChatTabView* view = show(deal);
    publish({message("p1", 0, "uid-seller", "seller", "image"),
             message("p2", 60, "uid-seller", "seller", "image")});
    EXPECT_EQ(timelineOf(view)->pinnedBar()->previewText(), "📷 Photo");
    click(timelineOf(view)->pinnedBar());
    EXPECT_EQ(snackBar(), "Scroll up to load this message");
}

TEST_F(TimelineTest, TheEmptyStateInvitesTheOtherPartyFromWhatsApp) {
    signInAndSettle();
    // Who can be invited depends on the viewer: the buyer gets the seller, the seller gets the
    // buyer and an admin gets both, buyer first. A party without a call sign gets no button, so a
    // seller facing a nameless buyer has none.
    const struct {
        QString role;
        QString buyer;
        QStringList buttons;
    } cases[] = {
        {"buyer", "skyhawk", {"WhatsApp fpvking"}},
        {"seller", "skyhawk", {"WhatsApp skyhawk"}},
        {"admin", "skyhawk", {"WhatsApp skyhawk", "WhatsApp fpvking"}},
        {"admin", "", {"WhatsApp fpvking"}},
        {"seller", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.role + " " + c.buyer).toStdString());
        PactoraGroup deal = frameKit();
        deal.buyerCallSign = c.buyer;
        ChatTabView* view = show(deal, c.role);
        // The stream outlives the views, so the empty list is published for every new one.
        publish({});
        ChatEmptyState* empty = timelineOf(view)->emptyState();
        ASSERT_TRUE(empty->isVisible());
        QStringList labels;
        for (ZuvaButton* button : empty->inviteButtons()) labels << button->label();
        EXPECT_EQ(labels, c.buttons);
        // The view is popped before the next case, so that each role is checked in a chat of its
        // own.
        navigator->pop();
        settle();
    }

    ChatTabView* view = show();
    publish({});
    click(timelineOf(view)->emptyState()->inviteButtons().front());
    ASSERT_EQ(launcher.urls.size(), 1);
    // Fully encoded, so line breaks and the emoji stay as percent escapes and can be decoded once
    // below.
    const QString address = launcher.urls.front().toString(QUrl::FullyEncoded);
    ASSERT_TRUE(address.startsWith("https://wa.me/?text="));
    // The prefix checked above is 20 characters long, so mid(20) leaves just the encoded message.
    const QString text = QUrl::fromPercentEncoding(address.mid(20).toUtf8());
    const QStringList lines = text.split('\n');
    // Splitting a text that ends with a line break gives one more, empty part, hence seven parts
    // with the last one empty.
    ASSERT_EQ(lines.size(), 7) << "six lines, each ended by a line break";
    EXPECT_EQ(lines[0], "Hey fpvking! 👋");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(
        lines[2].startsWith("Let's run our deal — Frame kit (Pactora #1042) — inside the "
                            "new Vornex app."));
    EXPECT_EQ(lines[4],
              "Open this Pactora: " + AppConfig::instance().publicWebUrl + "/pactora/1042");
    EXPECT_EQ(lines[5], "Get Vornex on Google Play: " + AppConfig::instance().appStorePageUrl);
    EXPECT_EQ(lines[6], "");

    // Makes the coming launch fail, so the click has to end in a message to the user and not in
    // silence.
    launcher.next = platform::LaunchResult::failed("no browser");
    click(timelineOf(view)->emptyState()->inviteButtons().front());
    EXPECT_EQ(snackBar(), "Could not open WhatsApp");
}

// An opener's text goes straight to the send and does not pass through the composer, so what the
// user has typed there is neither sent nor cleared. No message is published after a send, so the
// empty state and its openers stay for the next click.
TEST_F(TimelineTest, AnOpenerSendsItsTextAndLeavesADraftInPlace) {
    signInAndSettle();
    ChatTabView* view = show();
    publish({});
    ChatEmptyState* empty = timelineOf(view)->emptyState();
    click(empty->opener(0));
    // The request goes out after the click has returned, so the test waits for the count before it
    // reads the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentTexts().size() == 1; }));
    EXPECT_EQ(sentTexts(), QStringList{"Hello!"});
    EXPECT_EQ(view->context().messageController()->text(), "");

    view->context().messageController()->setText(QStringLiteral("see you"));
    click(empty->opener(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentTexts().size() == 2; }));
    EXPECT_EQ(sentTexts().last(), "Hello!");
    EXPECT_EQ(view->context().messageController()->text(), "see you") << "the draft stays";
    click(empty->opener(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentTexts().size() == 3; }));
    EXPECT_EQ(sentTexts().last(), "Can you tell me more about the item?");
}

// An error in the message stream replaces the list with a panel, but the composer keeps working.
// Retry has to ask the provider for a stream again, because the old one has already failed.
TEST_F(TimelineTest, AFailingStreamShowsTheErrorPanelAndRetrySubscribesAgain) {
    signInAndSettle();
    ChatTabView* view = show();
    messages.addError(std::make_exception_ptr(std::runtime_error("Network error: timed out")));
    settle();
    DealTimeline* timeline = timelineOf(view);
    ASSERT_EQ(timeline->shown(), DealTimeline::Shown::error);
    ZuvaErrorState* error = timeline->errorState();
    ASSERT_TRUE(error && error->isVisible());
    // The wording of the error is what marks it as a connection problem here.
    EXPECT_TRUE(error->isOffline());
    view->context().messageController()->setText(QStringLiteral("still typing"));
    EXPECT_TRUE(view->context().hasText());

    const int before = subscriptions;
    // Swapped before the click: the provider's function reads this member when retry runs it, and
    // so finds a controller without the error.
    messages = StreamController<std::vector<PactoraMessage>>::seeded();
    click(error->retryButton());
    settle();
    EXPECT_EQ(subscriptions, before + 1);
    publish(conversation(2));
    EXPECT_EQ(timeline->shown(), DealTimeline::Shown::list);
}

TEST_F(TimelineTest, TheKeyboardMovesTheCurrentMessageAndEnterAsksForItsActions) {
    signInAndSettle();
    ChatTabView* view = show();
    QStringList asked;
    // Replaces the real action, so the ids are recorded and no overlay opens to take the focus
    // from the list.
    view->context().messageOperations().showMessageActions = [&](const PactoraMessage& m) {
        asked << m.id;
    };
    publish(conversation(40));
    TimelineListView* list = timelineOf(view)->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 39);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), 38);
    QTest::keyClick(list, Qt::Key_Return);
    // A menu key event has no useful position. The list must take the current message for it, as
    // it does for Return, which is why c38 is asked for twice.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint());
    QCoreApplication::sendEvent(list, &menuKey);
    EXPECT_EQ(asked, QStringList(2, "c38"));

    // The first page up may only bring the current message to the top of
    // what is shown; the second has to scroll.
    const int before = bar(view)->value();
    QTest::keyClick(list, Qt::Key_PageUp);
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_LT(bar(view)->value(), before);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_TRUE(list->isAtBottom());
}

// The buyer right-clicks a message, dismisses its actions with a click
// outside and types: the text goes to the composer and the list stays where
// it was (no letter moves it to a message starting with it). Return opens
// actions only for a message the user chose, not for the one the list makes
// current as it takes the focus.
TEST_F(TimelineTest, TypingAfterAMessagesActionsAreDismissedGoesToTheComposer) {
    signInAndSettle();
    ChatTabView* view = show();
    QStringList asked;
    auto& ops = view->context().messageOperations();
    // The capture copies the existing function before the assignment replaces it, so the wrapper
    // can record the id and still open the real actions. Reading ops inside the body instead would
    // make it call itself.
    ops.showMessageActions = [&asked, open = ops.showMessageActions](const PactoraMessage& m) {
        asked << m.id;
        open(m);
    };
    std::vector<PactoraMessage> list = conversation(40);
    // Two messages that begin with the letter typed later. If the list got the keys, Qt's search
    // by typing would jump to one of them, and the row check would show it.
    list[5].content = QStringLiteral("thanks, the frame came");
    list[20].content = QStringLiteral("tested the arms");
    publish(list);
    TimelineListView* timeline = timelineOf(view)->list();
    QWidget* composer = view->composer()->input()->editor();

    timeline->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(timeline->hasFocus());
    QTest::keyClick(timeline, Qt::Key_Return);
    settle();
    EXPECT_TRUE(asked.isEmpty()) << "the list made its first message current";
    EXPECT_EQ(host->openCount(), 0);

    // The composer has the focus before the right click, so the test can see whether it has it
    // again once the actions are closed.
    composer->setFocus();
    const QModelIndex newest = timelineOf(view)->model()->index(39);
    QPointF origin;
    const auto layout = timeline->layoutAt(newest, &origin);
    ASSERT_TRUE(layout);
    // Aims at the bubble's own centre, since a bubble does not fill its row and a click beside it
    // might not count as one on the message.
    rightClick(timeline->viewport(), (origin + layout->bubble.center()).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    EXPECT_EQ(asked, QStringList{"c39"});
    // A point near the corner of the overlay's parent, away from the actions, so the click is one
    // outside them.
    QTest::mouseClick(host->topOverlay()->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    settle();

    // Taken after the overlay has closed, so that only the effect of the typing is compared.
    const int scroll = bar(view)->value();
    const int current = timeline->currentIndex().row();
    // Types into whichever widget has the focus and does not name the composer, since where the
    // keys go is what is being tested.
    typeIntoFocus(QStringLiteral("thanks"));
    settle();
    EXPECT_EQ(view->context().messageController()->text(), "thanks");
    EXPECT_TRUE(composer->hasFocus());
    EXPECT_EQ(bar(view)->value(), scroll);
    EXPECT_EQ(timeline->currentIndex().row(), current);
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(asked.size(), 1);
}

// The position is kept as a message id and an offset, not as a scroll value, and it lives in the
// chat's state so that it outlasts the view.
TEST_F(TimelineTest, AReopenedChatStandsWhereItWasLeft) {
    signInAndSettle();
    ChatTabView* view = show();
    publish(conversation(80));
    bar(view)->setValue(bar(view)->maximum() - 600);
    settle();
    TimelineListView* list = timelineOf(view)->list();
    // Takes the row at the viewport's bottom edge, because the kept anchor is the lowest message
    // in view.
    const QModelIndex bottom =
        list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 1));
    const QString id = timelineOf(view)->model()->rowAt(bottom)->id();
    // The distance from the row's bottom to the viewport's bottom, negative when the row is cut
    // off. With a viewport of 600 and a row that ends at 620 it is -20. QRect::bottom() is one
    // less than the true edge, but both measurements use it, so the comparison holds.
    const int gap = list->viewport()->height() - list->visualRect(bottom).bottom();
    ASSERT_TRUE(view->showsScrollToBottom());
    const auto anchorNow = container->read(dealChatStateProvider("1042")).scrollAnchor;
    ASSERT_TRUE(anchorNow) << "kept";
    EXPECT_EQ(anchorNow->messageId, id);
    navigator->pop();
    settle();
    // Checked apart from the first read, to tell an anchor that was lost with the view from one
    // that was not applied when the chat opened again.
    ASSERT_TRUE(container->read(dealChatStateProvider("1042")).scrollAnchor) << "kept after pop";

    // Nothing is published for the new view. It has to fill itself from the existing list and take
    // its position from the kept anchor.
    view = show();
    list = timelineOf(view)->list();
    const QModelIndex again =
        timelineOf(view)->model()->index(timelineOf(view)->model()->rowOf(id));
    EXPECT_EQ(list->viewport()->height() - list->visualRect(again).bottom(), gap);
    EXPECT_TRUE(view->showsScrollToBottom());
}

// However long its text, a message's row is never taller than the list
// shows at once: the text is cut to the lines that fit, then "Read more".
TEST_F(TimelineTest, ALongMessageIsNeverTallerThanTheChatShows) {
    // Each text is tried in a fresh view and at two window sizes, because the number of lines that
    // fit depends on the height of the list.
    signInAndSettle();
    for (const LongText& c : longTexts()) {
        std::vector<PactoraMessage> list = conversation(3);
        PactoraMessage m = message("long", 10 * 60);
        m.content = c.text;
        list.push_back(m);
        publish(list);
        ChatTabView* view = show();
        TimelineListView* timeline = timelineOf(view)->list();
        for (const QSize size : {QSize(900, 600), QSize(1280, 820)}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << " at " << size.width() << " × " << size.height());
            // The view stays open while the window changes size, so the cut has to be worked out
            // again for a message that is already shown.
            window->resize(size);
            settle();
            const QModelIndex index =
                timelineOf(view)->model()->index(timelineOf(view)->model()->rowOf("long"));
            // The row may get its new height a little after the resize, so the check waits for it
            // and prints both heights if it never fits.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return timeline->visualRect(index).height() <= timeline->viewport()->height();
            })) << timeline->visualRect(index).height()
                << " in " << timeline->viewport()->height();
            const auto layout = timeline->layoutAt(index, nullptr);
            ASSERT_TRUE(layout);
            // The paragraph fits a tall window whole, and needs no way to a rest.
            const bool whole =
                QLatin1String(c.name) == QLatin1String("paragraph") && size.height() == 820;
            EXPECT_EQ(layout->hitsOf(BubbleHit::Kind::readMore).size(), whole ? 0u : 1u);
            EXPECT_LE(layout->bubble.width(), timeline->viewport()->width());
        }
        navigator->pop();
        settle();
    }
}

// A long message that has just arrived, its top scrolled out of view under
// the next one: the first click on its "Read more" opens the whole text.
TEST_F(TimelineTest, ReadMoreOfANewMessageOpensOnTheFirstClick) {
    signInAndSettle();
    // A low window, so that the cut message and the one below it do not fit together and the top
    // of the long bubble is pushed out of view.
    window->resize(900, 600);
    ChatTabView* view = show();
    std::vector<PactoraMessage> list = conversation(20);
    publish(list);
    // The phrase is 18 characters long, so it is repeated 334 times and gives 6012.
    QString text;
    while (text.size() < 6000) text += QStringLiteral("rotor blade pitch ");
    PactoraMessage m = message("long", 30 * 60);
    m.content = text;
    list.push_back(m);
    list.push_back(message("after", 31 * 60));
    publish(list);
    TimelineListView* timeline = timelineOf(view)->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->isAtBottom(); }));
    const QModelIndex index =
        timelineOf(view)->model()->index(timelineOf(view)->model()->rowOf("long"));
    const std::optional<QPoint> more = readMoreOf(view, "long");
    ASSERT_TRUE(more);
    // These two checks make sure the case is the intended one: the "Read more" can be clicked
    // while its bubble starts above the viewport.
    ASSERT_TRUE(timeline->viewport()->rect().contains(*more));
    ASSERT_LT(timeline->visualRect(index).top(), 0) << "the bubble's top is out of view";
    const int scrolled = bar(view)->value();
    QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, *more);
    // A click makes its row current, and Qt scrolls a partly hidden current row into view by
    // default. That would move the "Read more" from under the pointer between press and release,
    // and the first click would be lost.
    EXPECT_EQ(bar(view)->value(), scrolled);
    // Stays null when no overlay has opened, so the test fails at the assertion and does not
    // crash.
    auto* whole =
        host->topOverlay() ? host->topOverlay()->findChild<QPlainTextEdit*>("fullText") : nullptr;
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->toPlainText(), fullTextBlocks(text));
}

// The user reads a long message whole, scrolls up and back a little and
// sends; the quick replies under the composer show while the list is on its
// way down, so the list's bottom moves under it. The reply that comes then is
// shown, or counted on the jump button: never left unseen below the view.
TEST_F(TimelineTest, AReplyAfterASendIsShownOrCountedOnTheJumpButton) {
    signInAndSettle();
    window->resize(1280, 820);
    ChatTabView* view = show();
    TimelineListView* timeline = timelineOf(view)->list();
    AnimatedQuickReplySuggestions* strip = view->composer()->quickReplies();
    QWidget* editor = view->composer()->input()->editor();
    // Sends Return straight to the editor, so a send does not depend on where the focus is after
    // the overlay and the wheel.
    const auto enter = [&](const QString& text) {
        view->context().messageController()->setText(text);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &key);
    };
    // One notch is 120 units, and a positive number scrolls up. The event goes to the middle of
    // the viewport, as it would with the pointer over the list.
    const auto wheel = [&](int notches) {
        const QPointF middle = QRectF(timeline->viewport()->rect()).center();
        QWheelEvent event(middle, timeline->viewport()->mapToGlobal(middle), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(timeline->viewport(), &event);
    };
    // True when the row lies fully inside the viewport. An empty rectangle, which Qt gives for an
    // invalid index, counts as not shown.
    const auto shownWhole = [&](const QString& id) {
        const QRect row = timeline->visualRect(
            timelineOf(view)->model()->index(timelineOf(view)->model()->rowOf(id)));
        return !row.isEmpty() && timeline->viewport()->rect().contains(row);
    };

    std::vector<PactoraMessage> list = conversation(12);
    publish(list);
    QString text;
    while (text.size() < 3990) text += QStringLiteral("frame motor receiver telemetry propeller ");
    // The phrase has 41 characters, so the loop stops at 98 repeats or 4018 characters, and the
    // cut makes the length exact.
    text.truncate(3990);
    enter(text);
    // Plays the server's echo of the text just sent. It is published apart from the send, because
    // the reply to the request adds no message.
    PactoraMessage longOne = mine("long", 20 * 60);
    longOne.content = text;
    list.push_back(longOne);
    publish(list);
    list.push_back(message("r1", 21 * 60));
    publish(list);
    // Both have to be finished: while the strip is still opening it changes the height of the
    // list, and the bottom would move again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return strip->progress() == 1.0 && timeline->isAtBottom(); }));

    // "Read more" opens the whole text; its close control closes it.
    const std::optional<QPoint> more = readMoreOf(view, "long");
    ASSERT_TRUE(more);
    QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, *more);
    QWidget* sheet = host->topOverlay();
    ASSERT_TRUE(sheet && sheet->findChild<QWidget*>("fullTextClose"));
    click(sheet->findChild<QWidget*>("fullTextClose"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->topOverlay() == nullptr; }));

    // Six notches up and two down leave the list four notches above the bottom, so the send below
    // has a way to scroll.
    wheel(6);
    wheel(-2);
    settle();
    ASSERT_FALSE(timeline->isAtBottom());

    // Typing closes the strip; the send opens it again, late: it shows while
    // the list goes down to the sent message.
    view->context().messageController()->setText(QStringLiteral("Is the battery included?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isVisible(); }));
    enter(QStringLiteral("Is the battery included?"));
    // Holds the strip closed, so it opens at the moment the test chooses and not on its own clock.
    strip->pin(0);
    PactoraMessage sentOne = mine("own", 22 * 60);
    sentOne.content = QStringLiteral("Is the battery included?");
    list.push_back(sentOne);
    publish(list);
    QVariantAnimation* down = view->scrollAnimation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return down->state() == QAbstractAnimation::Running; }));
    // Stops the scroll halfway, opens the strip fully and then lets the scroll go on. The end of
    // the list has moved by then, so a target fixed at the start would leave the sent message
    // short of the view. Doing it by hand makes the overlap the same on every run.
    down->pause();
    down->setCurrentTime(down->duration() / 2);
    strip->pin(1);
    settle();
    down->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return down->state() == QAbstractAnimation::Stopped; }));
    settle();
    EXPECT_TRUE(shownWhole("own"));

    list.push_back(message("r2", 23 * 60));
    publish(list);
    // Either outcome is accepted, as it depends on where the scroll ended. The count must be
    // exactly one, since r2 is the one message that came after the list went down.
    const bool counted = view->showsScrollToBottom() && view->jumpCount() == 1;
    EXPECT_TRUE(shownWhole("r2") || counted)
        << "at " << bar(view)->value() << " of " << bar(view)->maximum();
}

// Within a line of the bottom the list follows a new message; further up,
// the others' messages that come below the view are counted on the jump
// button, which shows even nearer than its usual distance, until the list is
// back at the bottom.
TEST_F(TimelineTest, MessagesBelowTheViewAreCountedOnTheJumpButtonUntilTheBottom) {
    signInAndSettle();
    ChatTabView* view = show();
    std::vector<PactoraMessage> list = conversation(40);
    publish(list);
    TimelineListView* timeline = timelineOf(view)->list();
    // The cases build on each other. At 20 pixels up the list follows n1 and counts nothing. At
    // 100 it stays: n2 counts, the user's own n3 does not, so the count is 1. The last case does
    // not move the list, and n4 raises the count to 2.
    const struct {
        int up;  // from the bottom, before the messages come
        std::vector<PactoraMessage> come;
        bool followed;
        int count;
    } cases[] = {
        {20, {message("n1", 50 * 60)}, true, 0},
        {100, {message("n2", 51 * 60), mine("n3", 52 * 60)}, false, 1},
        {-1, {message("n4", 53 * 60)}, false, 2},  // left where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up);
        // A negative distance leaves the scroll bar alone, so the count from the case before is
        // kept and added to.
        if (c.up >= 0) {
            bar(view)->setValue(bar(view)->maximum() - c.up);
            settle();
        }
        list.insert(list.end(), c.come.begin(), c.come.end());
        publish(list);
        EXPECT_EQ(timeline->isAtBottom(), c.followed);
        EXPECT_EQ(view->jumpCount(), c.count);
        // The button is tied to the count here: 100 pixels up would not show it without an unseen
        // message.
        EXPECT_EQ(view->showsScrollToBottom(), c.count > 0);
    }
    // The jump scrolls with time, so the count is read after the list has arrived at the bottom,
    // which is what clears it.
    click(view->jumpButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->isAtBottom(); }));
    settle();
    EXPECT_EQ(view->jumpCount(), 0);
    EXPECT_FALSE(view->showsScrollToBottom());
}
