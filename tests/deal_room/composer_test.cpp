/*
 * Exercises the message composer of a deal chat, partly through a whole chat view against a
 * scripted backend and partly through the pure text helpers behind it. The view tests share one
 * path: script the replies, sign in, call show(), then type, press or click, and compare the
 * recorded POST bodies with the text controller, the message rows and the chat state in the
 * container. The composer helpers go through the view pointer, so show() has to come before them.
 * Requests add up within a test, so expected counts and indexes depend on what was sent earlier in
 * it.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVariantAnimation>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;
namespace ct = vornex::composer_text;

namespace {

// A seller gets step 6 and any other role step 3, so the role also decides which quick replies the
// view offers. The ids matter too: "m1" and "m-seller" are what mentions and message senders are
// matched against.
PactoraGroup frameKit(const QString& role) {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.step = role == QLatin1String("seller") ? 6 : 3;
    return deal;
}

// Gives a message from the seller's side, already marked sent. Tests that need the buyer's own
// message overwrite senderId and senderType. The default "Is it new?" is what an edit of such a
// message loads into the editor.
PactoraMessage theirs(const QString& id, const QString& type = QStringLiteral("text"),
                      const QString& content = QStringLiteral("Is it new?")) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderId = QStringLiteral("m-seller");
    m.senderCallSign = QStringLiteral("fpvking");
    m.senderType = QStringLiteral("seller");
    m.type = type;
    m.content = content;
    m.status = QStringLiteral("sent");
    return m;
}

// The deal chat over the session's repository and its live message list,
// with the sends and edits the backend is given to answer.
class ComposerTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView sendPath = "api/v7/vornex/sync/message";
    static constexpr QByteArrayView editPath = "api/v7/pactora/chat/edit";

    void SetUp() override {
        DealRoomTest::SetUp();
        // Id and call signs repeat those of frameKit, so the live deal and the one handed to the
        // view agree. Change them together.
        liveDeal(1042, {{"buyerCallSign", "skyhawk"}, {"sellerCallSign", "fpvking"}});
    }
    void TearDown() override {
        // Nothing queued may resend into the next test's world.
        for (const PactoraMessage& m : rows()) retryQueue.cancelOperation(m.id);
        // The base goes last because the loop above still reads the container and the retry queue
        // it holds.
        DealRoomTest::TearDown();
    }

    // Builds a new view each time and replaces the pointer, so a second call after a pop is how a
    // test reopens the chat. The window is made active because Qt gives a widget keyboard focus
    // only in an active window, and focus() waits for that.
    ChatTabView* show(const QString& role = QStringLiteral("buyer")) {
        const PactoraGroup deal = frameKit(role);
        view = new ChatTabView(*container, deal, role, true, QStringLiteral("fpvking"),
                               dealControls(deal, role, false, true));
        navigator->push(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    DealChatComposer* composer() const { return view->composer(); }
    QWidget* editor() const { return composer()->input()->editor(); }
    TextEditingController* text() const { return view->context().messageController(); }
    // The ASSERT returns from this helper only. On a timeout the test is marked failed, but its
    // body carries on.
    void focus() {
        editor()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor()->hasFocus(); }));
    }
    // Delivers the key straight to the editor and returns once it is handled, so effects that
    // don't wait for the backend can be checked on the next line. The event's text is "\r"
    // whatever the key, which suits Enter and Return but not letters.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(editor(), &event);
    }
    QList<RecordedRequest> sends() const { return sent("POST", sendPath); }
    // A message at the service's length takes seconds to send on a loaded
    // machine (CI runs four programs at once): wait longer than Qt's 5 s.
    bool sendsReach(qsizetype count) {
        // Passes on count or more. A test that must rule out extra sends therefore lets things
        // settle and compares the exact size afterwards.
        return QTest::qWaitFor([&] { return sends().size() >= count; }, 30000);
    }
    // An empty list can mean either no messages or a provider that holds no value at the moment,
    // so callers waiting for a row have to poll.
    std::vector<PactoraMessage> rows() {
        const auto v = container->read(pactoraMessagesProvider(QStringLiteral("1042")));
        return v.hasValue() ? v.value() : std::vector<PactoraMessage>();
    }
    // Returns a copy of the first match, so it neither follows later changes nor reveals a second
    // row with the same id.
    std::optional<PactoraMessage> row(const QString& id) {
        for (const PactoraMessage& m : rows())
            if (m.id == id) return m;
        return std::nullopt;
    }
    // Read from the container and not from the view, so it can be checked whether or not a view is
    // showing.
    DealChatState kept() const { return container->read(dealChatStateProvider("1042")); }
    // Null while no snack bar is showing, which lets tests poll it until a failure appears.
    QWidget* snackAction() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->actionButton() : nullptr;
    }

    ChatTabView* view = nullptr;
};

}  // namespace

TEST_F(ComposerTest, EnterSendsOncePerPressAndShiftEnterBreaksTheLine) {
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show();
    focus();
    auto* send = composer()->sendButton();

    // Blank: nothing goes, and the button takes no clicks.
    text()->setText(QStringLiteral("  \n \n"));
    // Both ways of sending are tried on blank text. If either got through, it would take index 0
    // below, where "Hello" is expected.
    press(Qt::Key_Return);
    click(send);
    EXPECT_FALSE(send->hasOnTap());
    text()->setText(QStringLiteral("Hello"));
    EXPECT_TRUE(send->hasOnTap());

    // Qt reports the main Return and the keypad Enter as different keys, and the keypad one
    // carries a modifier. A check for "no modifiers at all" would miss the second case.
    const struct {
        const char* typed;
        int key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {{"Hello", Qt::Key_Return, {}}, {"Keypad", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& p : presses) {
        text()->setText(QString::fromLatin1(p.typed));
        press(p.key, p.modifiers);
        // The editor is emptied during the key press itself, before any reply is awaited.
        EXPECT_EQ(text()->text(), "") << p.typed;
    }
    ASSERT_TRUE(sendsReach(2));
    EXPECT_EQ(sends()[0].json()["content"], "Hello");
    EXPECT_EQ(sends()[1].json()["content"], "Keypad");

    // Shift+Enter breaks the line and sends nothing.
    text()->setText(QStringLiteral("Two"));
    // That nothing was sent shows later: the next send still has index 2.
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(text()->text(), "Two\n");

    // A held Enter: one send, and the repeats add nothing.
    text()->setText(QStringLiteral(" Once "));
    press(Qt::Key_Return);
    // The first press has already emptied the editor, so a repeat that got through as a line break
    // would leave "\n" behind and fail the last check of this block.
    for (int i = 0; i < 3; ++i) press(Qt::Key_Return, {}, true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, {});
    QApplication::sendEvent(editor(), &release);
    ASSERT_TRUE(sendsReach(3));
    // Waiting for three sends would also pass with four. Settling gives a stray repeat time to
    // arrive before the exact count.
    settle();
    EXPECT_EQ(sends().size(), 3);
    EXPECT_EQ(sends()[2].json()["content"], "Once") << "sent trimmed";
    EXPECT_EQ(text()->text(), "");

    // An Enter while an input method composes is the method's, not a send.
    text()->setText(QStringLiteral("Arigato "));
    // The composed "ござ" is preedit text, shown at the caret but not yet part of the document.
    // Enter must neither send "Arigato " nor break the line.
    QInputMethodEvent composing(QStringLiteral("ござ"), {});
    QApplication::sendEvent(editor(), &composing);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(sends().size(), 3);
    // A commit with an empty preedit ends the composition, and "ございます" takes the place of the
    // composed text.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("ございます"));
    QApplication::sendEvent(editor(), &committed);
    EXPECT_EQ(text()->text(), "Arigato ございます");
    text()->clear();

    // The button sends too.
    text()->setText(QStringLiteral("By click"));
    click(send);
    ASSERT_TRUE(sendsReach(4));
    EXPECT_EQ(sends()[3].json()["content"], "By click");
}

// The limit counts UTF-16 code units and excludes the ellipsis, which appears only when something
// was cut. With 119 letters and the emoji, 121 units, a cut at 120 would split the surrogate pair,
// so the whole emoji goes and 119 letters stay. With 118 letters the emoji ends exactly at 120 and
// is kept.
TEST(ComposerText, TheReplyPreviewKeeps120CodeUnitsAndNeverHalfAPair) {
    const QString a120(120, u'a');
    const QString emoji = QStringLiteral("🚁");  // two code units
    const struct {
        QString content;
        QString preview;
    } cases[] = {
        {a120, a120},
        {a120 + u'b', a120 + u'…'},
        {QString(119, u'a') + emoji, QString(119, u'a') + u'…'},
        {QString(118, u'a') + emoji + u'c', QString(118, u'a') + emoji + u'…'},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ct::replyPreview(c.content), c.preview) << c.content.size();
}

// An empty query and no query differ: "" means an "@" was just typed and everyone is offered,
// while nullopt means no mention is being written. Only the text before the caret counts, so "hi
// @fp there" with the caret at 6 gives "fp", and "@fp" with the caret at 1 gives "".
TEST(ComposerText, TheMentionQueryIsTheWordAfterAnAtThatStartsAWord) {
    const struct {
        const char* text;
        int caret;
        std::optional<QString> query;
    } cases[] = {
        {"@", 1, ""},
        {"hi @", 4, ""},
        {"hi@", 3, std::nullopt},
        {"@fp", 3, "fp"},
        {"@fp ", 4, std::nullopt},
        {"hi @fp there", 6, "fp"},
        {"a\n@Ad", 5, "Ad"},
        {"@fp", 1, ""},
        {"plain", 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ct::mentionQuery(QString::fromLatin1(c.text), TextSelection::collapsed(c.caret)),
                  c.query)
            << c.text << " at " << c.caret;

    // The part from the "@" at 3 up to the caret at 6 is replaced by "@fpvking " and the rest
    // stays. The new caret is 3 + 9 = 12, just after the added space.
    const auto edited =
        ct::withMention(QStringLiteral("hi @fpthere"), 6, QStringLiteral("fpvking"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->text, "hi @fpvking there");
    EXPECT_EQ(edited->caret, 12);
    // With no mention at the caret there is nothing to replace, so no edit comes back.
    EXPECT_FALSE(ct::withMention(QStringLiteral("no sign"), 7, QStringLiteral("x")));
}

// The reader is left out by role or by id. "uid-1" matches neither party's id, so there the role
// alone removes the buyer, while an administrator with id "m1" loses the buyer by id. "AD" finding
// "Admin" shows that case is ignored.
TEST(ComposerText, CandidatesAreTheOtherPartiesAndAdminFilteredByName) {
    const PactoraGroup deal = frameKit("buyer");
    const auto labels = [&](const std::optional<QString>& role, const std::optional<QString>& user,
                            const QString& query) {
        QStringList list;
        for (const auto& c : ct::mentionCandidates(deal, role, user, query)) list << c.label;
        return list;
    };
    const struct {
        const char* role;
        const char* user;
        const char* query;
        QStringList labels;
    } cases[] = {
        {"buyer", "uid-1", "", {"fpvking", "Admin"}},
        {"buyer", "uid-1", "fp", {"fpvking"}},
        {"buyer", "uid-1", "AD", {"Admin"}},
        {"seller", "m-seller", "", {"skyhawk", "Admin"}},
        {"admin", "uid-admin", "", {"skyhawk", "fpvking"}},
        {"admin", "m1", "", {"fpvking"}},  // an administrator who is the buyer by id
        {"buyer", "uid-1", "zz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels(QString::fromLatin1(c.role), QString::fromLatin1(c.user),
                         QString::fromLatin1(c.query)),
                  c.labels)
            << c.role << " " << c.query;
    // A party without a call sign has no name to mention and drops out, leaving the administrator,
    // whose uid is the fixed "admin".
    PactoraGroup unnamed = deal;
    unnamed.sellerCallSign.clear();
    EXPECT_EQ(ct::mentionCandidates(unnamed, QStringLiteral("buyer"), QStringLiteral("uid-1"), {}),
              (QList<ct::MentionCandidate>{{"Admin", "admin"}}));
}

TEST_F(ComposerTest, ARepliedMessageCarriesItsQuoteAndTheMentionsInTheOrderPicked) {
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show();
    focus();

    // The mention bar: open on "@", the other party and "Admin", closed by a space.
    text()->setText(QStringLiteral("hi@"));
    EXPECT_FALSE(composer()->mentionBar()->isVisible());
    text()->setText(QStringLiteral("hi @"));
    EXPECT_TRUE(composer()->mentionBar()->isVisible());
    EXPECT_EQ(composer()->mentionCandidates(*composer()->mentionQuery()).size(), 2);
    auto chips = composer()->mentionBar()->findChildren<ZuvaInkWell*>("mention_chip");
    ASSERT_EQ(chips.size(), 2);
    click(chips.last());  // Admin
    // The pick turns "@" into "@Admin ", which puts the caret at 3 + 7 = 10. The space ends the
    // mention and so closes the bar.
    EXPECT_EQ(text()->text(), "hi @Admin ");
    EXPECT_EQ(text()->selection(), TextSelection::collapsed(10));
    EXPECT_FALSE(composer()->mentionBar()->isVisible());

    // "fp" lists only the seller; choosing keeps the text after the caret.
    text()->setValue(QStringLiteral("hi @Admin @fpthere"), TextSelection::collapsed(13));
    chips = composer()->mentionBar()->findChildren<ZuvaInkWell*>("mention_chip");
    ASSERT_EQ(chips.size(), 1);
    click(chips.first());
    EXPECT_EQ(text()->text(), "hi @Admin @fpvking there");
    EXPECT_EQ(text()->selection(), TextSelection::collapsed(19));

    // A reply to a photo, and one to a long text.
    const PactoraMessage photo = theirs("p1", "image", QString());
    composer()->startReplyingTo(photo);
    settle();
    auto* replying = composer()->replyingIndicator();
    EXPECT_TRUE(replying->isVisible());
    EXPECT_EQ(replying->accessibleName(), "Replying to fpvking 📷 Photo");
    press(Qt::Key_Return);
    ASSERT_TRUE(sendsReach(1));
    EXPECT_FALSE(replying->isVisible());
    Json first = sends()[0].json();
    EXPECT_EQ(first["replyTo"], "p1");
    // Admin comes first because it was picked first, although the bar lists it last. The uids are
    // sent, not the names in the text.
    EXPECT_EQ(first["mentions"], Json::array({"admin", "m-seller"}));
    EXPECT_EQ(first["content"], "hi @Admin @fpvking there");
    // Picks are dropped with the send. If they stayed, the replies below would carry them where
    // null is expected.
    EXPECT_EQ(kept().mentionedUids, QStringList());

    for (const int length : {121, 120}) {
        const PactoraMessage quoted =
            theirs(QStringLiteral("t%1").arg(length), "text", QString(length, u'q'));
        composer()->startReplyingTo(quoted);
        text()->setText(QStringLiteral("Sure %1").arg(length));
        press(Qt::Key_Return);
        const qsizetype count = sends().size() + 1;
        ASSERT_TRUE(sendsReach(count));
        EXPECT_EQ(sends().last().json()["mentions"], nullptr) << "none picked";
        // The request carries the same id as the local row, which is how the stored quote is
        // found.
        const QString id = toQString(sends().last().json()["messageId"].get<std::string>());
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).has_value(); }));
        ASSERT_TRUE(row(id)->replyTo);
        EXPECT_EQ(row(id)->replyTo->contentPreview,
                  length == 121 ? QString(120, u'q') + u'…' : QString(120, u'q'));
        EXPECT_EQ(row(id)->replyTo->messageId, quoted.id);
    }
}

// The service takes deal messages of at most 4000 characters (what reads as
// one character counts once): a longer one is refused here, the text kept.
TEST_F(ComposerTest, AMessageLongerThanTheServiceTakesIsRefusedBeforeSending) {
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show();
    focus();

    const QString flag = QStringLiteral("🇮🇳");  // four code units, one character
    // The limit applies to the trimmed text and to characters as read, not code units: 4000 flags
    // are 16000 units and pass, and so do 4003 typed units whose outer three are blanks.
    const struct {
        QString typed;
        bool sent;
    } cases[] = {
        {QString(4001, QLatin1Char('a')), false},
        {flag.repeated(4001), false},
        {QString(4000, QLatin1Char('a')), true},
        {flag.repeated(4000), true},
        {QStringLiteral("  ") + QString(4000, QLatin1Char('b')) + QStringLiteral("\n"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size());
        // A bar left from the case before would satisfy the wait for a refusal, or fail the check
        // that a sent message shows none.
        host->clearSnackBars();
        const qsizetype before = sends().size();
        text()->setText(c.typed);
        press(Qt::Key_Return);
        if (c.sent) {
            ASSERT_TRUE(sendsReach(before + 1));
            EXPECT_EQ(text()->text(), "");
            EXPECT_TRUE(snackBar().isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
            EXPECT_EQ(snackBar(), "A message can have at most 4000 characters");
            EXPECT_EQ(text()->text(), c.typed);
            EXPECT_EQ(sends().size(), before);
        }
    }
}

TEST_F(ComposerTest, AFailedSendPutsTheTextBackOnlyIntoABlankComposer) {
    // The held reply keeps the request open until release(), so the test can change the editor
    // between the send and its failure.
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(500, {}).held()});
    signInAndSettle();
    show();
    focus();

    const struct {
        const char* name;
        QString typedMeanwhile;
        QString left;
    } cases[] = {{"blank", QString(), QStringLiteral("Shipped?")},
                 {"next one typed", QStringLiteral("next one"), QStringLiteral("next one")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        const qsizetype before = sends().size();
        text()->setText(QStringLiteral("Shipped?"));
        press(Qt::Key_Return);
        ASSERT_TRUE(sendsReach(before + 1));
        // The failure must find this text in place. Blank lets "Shipped?" come back, while "next
        // one" is kept, since restoring would overwrite what the user has typed since.
        text()->setText(c.typedMeanwhile);
        backend.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
        EXPECT_EQ(snackBar(), "Failed to send message: Exception: Message persist failed");
        EXPECT_EQ(text()->text(), c.left);
    }
    // It stays until used (the automatic retries are no part of this).
    for (const PactoraMessage& m : rows()) retryQueue.cancelOperation(m.id);
    clock.advance(30s);
    settle();
    EXPECT_EQ(snackBar(), "Failed to send message: Exception: Message persist failed");
    ASSERT_TRUE(snackAction());
}

TEST_F(ComposerTest, RetryResendsTheFailedMessageItselfOnce) {
    // The first request fails and the second succeeds, so one tap on the action is enough to
    // complete the send.
    backend.on("POST", sendPath.toByteArray(),
               {FakeReply::json(500, {}), FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show();
    focus();
    composer()->startReplyingTo(theirs("q1"));
    text()->setText(QStringLiteral("@"));
    click(composer()->mentionBar()->findChildren<ZuvaInkWell*>("mention_chip").first());
    // The pick has left "@fpvking " in the editor, so the words are added to it and the picked
    // mention stays in the text.
    text()->setText(text()->text() + QStringLiteral("tracking?"));
    press(Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor([&] { return snackAction() != nullptr; }));
    EXPECT_EQ(text()->text(), "@fpvking tracking?");
    const Json failed = sends()[0].json();
    const QString id = toQString(failed["messageId"].get<std::string>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id) && row(id)->status == "failed"; }));

    click(snackAction());
    ASSERT_TRUE(sendsReach(2));
    // Comparing whole bodies covers the message id as well, so the retry is the same message and
    // not a copy under a new id.
    EXPECT_EQ(sends()[1].json(), failed) << "the same message, its quote and mentions";
    EXPECT_EQ(text()->text(), "") << "the restored text went with it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id) && row(id)->status == "sent"; }));

    // The queued automatic retry never fires.
    clock.advance(60s);
    settle();
    EXPECT_EQ(sends().size(), 2);
    const auto all = rows();
    // Counts the rows because row() stops at the first match and would hide a duplicate added by
    // the retry.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& m) { return m.id == id; }), 1);
    EXPECT_FALSE(host->currentSnackBar());
}

TEST_F(ComposerTest, AFailedEditLeavesTheTextToBeSentAsANewMessage) {
    backend.on("POST", editPath.toByteArray(), {FakeReply::json(500, {})});
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show();
    focus();
    // Starts as the seller's message and is handed to "m1", the buyer's id in frameKit, to make it
    // the user's own.
    PactoraMessage own = theirs("own1", "text", QStringLiteral("Shipping tomorow"));
    own.senderId = QStringLiteral("m1");
    own.senderType = QStringLiteral("buyer");
    composer()->startEditingMessage(own);
    settle();
    EXPECT_EQ(text()->text(), "Shipping tomorow");
    EXPECT_TRUE(composer()->editingIndicator()->isVisible());
    EXPECT_EQ(composer()->editingIndicator()->accessibleName(), "Editing message Shipping tomorow");

    text()->setText(QStringLiteral("Shipping tomorrow"));
    press(Qt::Key_Return);
    // Edit mode ends with the key press, before the backend answers. The text returns only once
    // the failure is known.
    EXPECT_FALSE(composer()->editingIndicator()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Failed to edit message: Exception: Failed to edit message");
    EXPECT_EQ(text()->text(), "Shipping tomorrow");
    EXPECT_FALSE(kept().editingMessage) << "composing again";
    EXPECT_EQ(sent("POST", editPath).size(), 1);

    press(Qt::Key_Return);
    ASSERT_TRUE(sendsReach(1));
    EXPECT_EQ(sends()[0].json()["content"], "Shipping tomorrow");
    // A new id and an unchanged count of edits show that the second Enter took the send path and
    // did not repeat the edit.
    EXPECT_NE(sends()[0].json()["messageId"], "own1");
    EXPECT_EQ(sent("POST", editPath).size(), 1);
}

// Edit and reply can be active together, and one Esc undoes one layer. The first ends the edit and
// empties the editor of the loaded text but keeps the reply, the second drops the reply, and only
// the third, with nothing left to cancel, pops the page.
TEST_F(ComposerTest, EscLeavesEditingThenReplyingThenThePage) {
    signInAndSettle();
    show();
    focus();
    PactoraMessage own = theirs("own1");
    composer()->startReplyingTo(theirs("q1"));
    composer()->startEditingMessage(own);
    settle();
    const int depth = navigator->depth();

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(kept().editingMessage);
    EXPECT_TRUE(kept().replyingTo);
    EXPECT_EQ(text()->text(), "");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(kept().replyingTo);
    EXPECT_EQ(navigator->depth(), depth);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), depth - 1);
}

// The edit and the reply are kept in the container's chat state, so a newly built view shows both
// again and reloads the edited message's text. After the pop the view pointer is stale until
// show() replaces it.
TEST_F(ComposerTest, EditAndReplyOutliveTheView) {
    signInAndSettle();
    show();
    composer()->startReplyingTo(theirs("q1"));
    composer()->startEditingMessage(theirs("own1"));
    navigator->pop();
    settle();
    show();
    settle();
    EXPECT_TRUE(composer()->editingIndicator()->isVisible());
    EXPECT_TRUE(composer()->replyingIndicator()->isVisible());
    EXPECT_EQ(text()->text(), "Is it new?");
}

// Role and step choose the texts together. A role other than buyer or seller, an empty one, or a
// step outside the tables, such as 12 or -1, gets the general set, so callers need no range check.
TEST(QuickReplies, TheTablesGoByRoleAndStep) {
    const struct {
        const char* role;
        qint64 step;
        QStringList texts;
    } cases[] = {
        {"seller", 6, {"Here's tracking", "Shipped via BlueDart", "Expected 3-4 days"}},
        {"buyer", 3, {"Processing payment", "Payment sent!", "Having payment issues"}},
        {"buyer",
         0,
         {"Hi! I'm interested", "Is this still available?", "Can we negotiate the price?"}},
        {"seller", 10, {"Thanks for the review!", "Please rate 5 stars", "Feedback appreciated"}},
        {"admin", 6, {"Okay!", "Sounds good", "Let me check"}},
        {"buyer", 12, {"Okay!", "Sounds good", "Let me check"}},
        {"buyer", -1, {"Okay!", "Sounds good", "Let me check"}},
        {"", 2, {"Okay!", "Sounds good", "Let me check"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickReplySuggestions(QString::fromLatin1(c.role), c.step), c.texts)
            << c.role << " " << c.step;
}

TEST_F(ComposerTest, QuickRepliesComeAfterASendAndGoWhenTheUserTypes) {
    backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    signInAndSettle();
    show(QStringLiteral("seller"));
    focus();
    AnimatedQuickReplySuggestions* strip = composer()->quickReplies();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->strip()->suggestions().first(), "Here's tracking");

    text()->setText(QStringLiteral("Packed"));
    press(Qt::Key_Return);
    // Open flips at once, while progress follows through the animation, so the checks at rest wait
    // for 1.0.
    EXPECT_TRUE(strip->isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->progress() == 1.0; }));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->slide(), 0);

    // A chip sends its exact text.
    click(strip->strip()->chips().at(1));
    ASSERT_TRUE(sendsReach(2));
    EXPECT_EQ(sends()[1].json()["content"], "Shipped via BlueDart");

    // Blank text doesn't count as typing. The strip closes at the first text with something in it.
    text()->setText(QStringLiteral(" "));
    EXPECT_TRUE(strip->isOpen()) << "blank text keeps it";
    text()->setText(QStringLiteral("Also"));
    EXPECT_FALSE(strip->isOpen());
}

TEST_F(ComposerTest, TheStripReversesFromWhereItIsAndRefusesClicksWhileFaint) {
    signInAndSettle();
    show();
    AnimatedQuickReplySuggestions* strip = composer()->quickReplies();
    QStringList chosen;
    // This handler just records the text, so the clicks below can be counted without a backend
    // reply.
    strip->setOnSelect([&](const QString& t) { chosen << t; });

    strip->setOpen(true);
    QVariantAnimation* animation = strip->animation();
    EXPECT_EQ(animation->duration(), 300);
    // Moves the animation to half its 300 ms by hand. The progress reached is then read back and
    // not taken to be 0.5, because the reversal has to start from that very value.
    animation->setCurrentTime(150);
    const double midway = strip->progress();
    ASSERT_GT(midway, 0.3);
    ASSERT_LT(midway, 0.7);
    EXPECT_GT(strip->slide(), 0);
    EXPECT_LT(strip->slide(), 20);
    strip->setOpen(false);
    EXPECT_DOUBLE_EQ(animation->startValue().toDouble(), midway);
    EXPECT_EQ(animation->endValue().toDouble(), 0.0);
    // The way back takes time in proportion to the distance left, so from 0.5 it lasts 150 ms. A
    // full 300 ms would make a barely opened strip close slowly.
    EXPECT_EQ(animation->duration(), int(std::lround(300 * midway)));

    // By fade: hidden below 0.1, clicks refused below 0.5.
    for (const double progress : {0.02, 0.15, 0.3, 0.6, 1.0}) {
        strip->pin(progress);
        settle();
        // The limits apply to the fade derived from the pinned progress, not to the progress
        // itself, so the expectations are worked out from it. Between 0.1 and 0.5 the chips can be
        // seen but a click must choose nothing.
        const double fade = strip->fade();
        EXPECT_EQ(strip->isVisible(), fade >= 0.1) << progress;
        if (!strip->isVisible()) continue;
        chosen.clear();
        click(strip->strip()->chips().first());
        EXPECT_EQ(chosen.size(), fade >= 0.5 ? 1 : 0) << progress;
    }
}
