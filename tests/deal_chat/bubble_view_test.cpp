#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "bubble_fixture.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble_view.h"
#include "support/recording_haptics.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The chat's requests as they arrive.
struct Requests {
    QStringList log;

    BubbleCallbacks all() {
        BubbleCallbacks c = some();
        c.onReact = [this](const PactoraMessage& m, const QString& emoji) {
            log << "react " + m.id + " " + emoji;
        };
        c.onRetry = [this](const PactoraMessage& m) { log << "retry " + m.id; };
        c.onSelectToggle = [this] { log << "select"; };
        c.onReply = [this](const PactoraMessage& m) { log << "reply " + m.id; };
        return c;
    }
    // Only the actions request.
    BubbleCallbacks some() {
        BubbleCallbacks c;
        c.onShowActions = [this](const PactoraMessage& m) { log << "actions " + m.id; };
        return c;
    }
};

class BubbleViewTest : public BubbleTest {
protected:
    PactoraMessageBubbleView* show(const PactoraMessage& m, BubbleInputs in,
                                   BubbleCallbacks callbacks, QWidget* parent = nullptr) {
        auto* view = new PactoraMessageBubbleView(m, std::move(in), std::move(callbacks), parent);
        if (!parent) {
            owned.reset(view);
            view->resize(700, view->heightForWidth(700));
        }
        view->setLauncher(launcher);
        return view;
    }
    static void mouse(QWidget* w, QEvent::Type type, const QPointF& at,
                      Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, w->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    static void click(QWidget* w, const QPointF& at) {
        mouse(w, QEvent::MouseButtonPress, at);
        mouse(w, QEvent::MouseButtonRelease, at);
    }
    // A press at `from`, moves to each offset from it, then the release.
    static void drag(QWidget* w, const QPointF& from, const std::vector<QPointF>& moves) {
        mouse(w, QEvent::MouseButtonPress, from);
        for (const QPointF& by : moves) mouse(w, QEvent::MouseMove, from + by);
        mouse(w, QEvent::MouseButtonRelease, from + moves.back());
    }
    static void contextMenu(QWidget* w, QContextMenuEvent::Reason reason, const QPoint& at) {
        QContextMenuEvent event(reason, at, w->mapToGlobal(at));
        QCoreApplication::sendEvent(w, &event);
    }

    Requests requests;
    RecordingUrlLauncher launcher;
    RecordingHaptics haptics;
    std::unique_ptr<QWidget> owned;
};

QPointF centreOf(const BubbleLayout& layout, BubbleHit::Kind kind) {
    const auto hits = layout.hitsOf(kind);
    return hits.empty() ? QPointF(-1, -1) : hits.front()->rect.center();
}

}  // namespace

TEST_F(BubbleViewTest, ClicksRaiseOnlyTheRequestsTheChatTakes) {
    PactoraMessage m = chatMessage(seller, "RotorVik", "see www.example.com/a). ok");
    m.reactions = {{"👍", {"u1", "u2"}}, {"🙏", {}}};
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        requests.log.clear();
        launcher.urls.clear();
        auto* view = show(m, inputsFor(m, buyer), offered ? requests.all() : requests.some());
        const auto layout = view->bubbleLayout();
        click(view, centreOf(*layout, BubbleHit::Kind::reaction));
        click(view, centreOf(*layout, BubbleHit::Kind::link));
        ASSERT_EQ(launcher.urls.size(), 1) << "links always open";
        EXPECT_EQ(launcher.urls.front(), QUrl("https://www.example.com/a"));
        EXPECT_EQ(requests.log, offered ? QStringList{"react m-seller-RotorVik 👍"} : QStringList());
    }
}

// A message of 1 MiB, or of many short lines: its bubble is a screenful at
// most, however long, and "Read more" under it opens the whole text.
TEST_F(BubbleViewTest, AVeryLongMessageShowsAScreenfulAndReadMoreOpensTheRest) {
    ThemeScope window(AppTheme::darkTheme());
    window.resize(900, 700);
    auto* host = new OverlayHost(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString words;
    while (words.size() < (1 << 20)) words += QStringLiteral("rotor ");
    const QString lines = QStringLiteral("x\n").repeated(50'000);
    const PactoraMessage screen = chatMessage(seller, "RotorVik", words.left(2000));
    const double screenful = layOut(screen, buyer)->bubble.height();
    EXPECT_TRUE(layOut(screen, buyer)->hitsOf(BubbleHit::Kind::readMore).empty());
    for (const QString& text : {words, lines}) {
        SCOPED_TRACE(text.size());
        const PactoraMessage m = chatMessage(seller, "RotorVik", text);
        auto* view = show(m, inputsFor(m, buyer), requests.all(), &window);
        view->resize(700, view->heightForWidth(700));
        view->show();
        const auto layout = view->bubbleLayout();
        EXPECT_LE(layout->bubble.height(), screenful + 100);
        ASSERT_EQ(layout->hitsOf(BubbleHit::Kind::readMore).size(), 1u);
        click(view, centreOf(*layout, BubbleHit::Kind::readMore));
        QWidget* sheet = host->topOverlay();
        ASSERT_NE(sheet, nullptr);
        auto* whole = sheet->findChild<QPlainTextEdit*>("fullText");
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->toPlainText(), fullTextBlocks(text));
        host->dismissTop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        delete view;
    }
    EXPECT_TRUE(requests.log.isEmpty());
}

TEST_F(BubbleViewTest, TheFailedIconRetriesOnlyWithARetry) {
    PactoraMessage m = chatMessage(buyer, "SkyWren");
    m.status = "failed";
    for (bool offered : {true, false}) {
        requests.log.clear();
        auto* view = show(m, inputsFor(m, buyer), offered ? requests.all() : requests.some());
        const auto layout = view->bubbleLayout();
        const QPointF icon = centreOf(*layout, BubbleHit::Kind::statusIcon);
        EXPECT_EQ(layout->hitTest(icon).tooltip, offered ? "Tap to retry" : "Failed to send");
        click(view, icon);
        EXPECT_EQ(requests.log, offered ? QStringList{"retry m-buyer-SkyWren"} : QStringList());
    }
}

TEST_F(BubbleViewTest, RightClickMenuKeyAndALongPressAskForTheActions) {
    const PactoraMessage m = chatMessage(seller, "RotorVik", "see www.example.com/a");
    auto* view = show(m, inputsFor(m, buyer), requests.all());
    const auto layout = view->bubbleLayout();
    const QPoint onBubble = layout->bubble.center().toPoint();
    contextMenu(view, QContextMenuEvent::Mouse, onBubble);
    contextMenu(view, QContextMenuEvent::Mouse, QPoint(690, onBubble.y()));  // beside it: nothing
    contextMenu(view, QContextMenuEvent::Keyboard, QPoint());
    EXPECT_EQ(requests.log, QStringList(2, "actions m-seller-RotorVik"));

    // Held on the link: the actions, and no link opened on release.
    requests.log.clear();
    const QPointF link = centreOf(*layout, BubbleHit::Kind::link);
    mouse(view, QEvent::MouseButtonPress, link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.log.isEmpty(); }, 2000));
    mouse(view, QEvent::MouseButtonRelease, link);
    EXPECT_EQ(requests.log, QStringList{"actions m-seller-RotorVik"});
    EXPECT_TRUE(launcher.urls.isEmpty());
}

TEST_F(BubbleViewTest, NoticesAndSelectionModeOfferNoActionsOrSwipe) {
    PactoraMessage deleted = chatMessage(seller, "RotorVik", "");
    deleted.isDeleted = true;
    PactoraMessage join = chatMessage(seller, "RotorVik");
    join.type = "join";
    PactoraMessage text = chatMessage(seller, "RotorVik");
    for (const PactoraMessage* m : {&deleted, &join, &text}) {
        SCOPED_TRACE(m->type.toStdString());
        BubbleInputs in = inputsFor(*m, buyer);
        in.isSelectionMode = m == &text;
        auto* view = show(*m, in, requests.all());
        const QPointF centre = view->bubbleLayout()->content.center();
        contextMenu(view, QContextMenuEvent::Mouse, centre.toPoint());
        contextMenu(view, QContextMenuEvent::Keyboard, QPoint());
        drag(view, centre, {{30, 0}, {70, 0}});
        EXPECT_EQ(view->gestures()->swipeOffset(), 0);
    }
    EXPECT_EQ(requests.log, QStringList{}) << "no actions, no reply";
    EXPECT_TRUE(haptics.impacts.isEmpty());
}

TEST_F(BubbleViewTest, SelectionModeTogglesOnAClickAnywhereOnTheRow) {
    const PactoraMessage m = chatMessage(buyer, "SkyWren", "see www.example.com/a");
    BubbleInputs in = inputsFor(m, buyer);
    in.isSelectionMode = true;
    for (bool offered : {true, false}) {
        requests.log.clear();
        auto* view = show(m, in, offered ? requests.all() : requests.some());
        const auto layout = view->bubbleLayout();
        click(view, centreOf(*layout, BubbleHit::Kind::checkBox));
        click(view, QPointF(20, layout->size.height() - 1));
        click(view, centreOf(*layout, BubbleHit::Kind::link));  // the row wins over the link
        EXPECT_EQ(requests.log, offered ? QStringList(3, "select") : QStringList());
        EXPECT_TRUE(launcher.urls.isEmpty());
    }
}

TEST_F(BubbleViewTest, ASwipeRepliesWhenLetGoAtFiftySixOrMore) {
    const PactoraMessage m = chatMessage(seller, "RotorVik");
    const struct {
        const char* name;
        std::vector<QPointF> moves;
        double farthest;
        int impacts;
        bool replies;
    } cases[] = {
        {"let go at 55", {{30, 2}, {55, 2}}, 55, 0, false},
        {"56 and back to 40", {{30, 0}, {56, 0}, {40, 0}}, 56, 1, false},
        {"70", {{30, 0}, {70, 0}}, 70, 1, true},
        {"never past 80", {{30, 0}, {120, 0}, {140, 0}}, 80, 1, true},
        {"not to the left", {{-30, 0}, {-60, 0}}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.log.clear();
        haptics.impacts.clear();
        auto* view = show(m, inputsFor(m, buyer), requests.all());
        const QPointF from = view->bubbleLayout()->bubble.center();
        double farthest = 0;
        mouse(view, QEvent::MouseButtonPress, from);
        for (const QPointF& by : c.moves) {
            mouse(view, QEvent::MouseMove, from + by);
            farthest = std::max(farthest, view->gestures()->swipeOffset());
        }
        mouse(view, QEvent::MouseButtonRelease, from + c.moves.back());
        EXPECT_EQ(farthest, c.farthest);
        EXPECT_EQ(haptics.impacts, QStringList(c.impacts, "medium"));
        EXPECT_EQ(requests.log, c.replies ? QStringList{"reply m-seller-RotorVik"} : QStringList());
        // The bubble goes back over 180 ms.
        EXPECT_EQ(view->gestures()->swipe()->target(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->gestures()->swipeOffset() == 0; }, 2000));
    }
}

TEST_F(BubbleViewTest, AVerticalDragScrollsTheListInstead) {
    QScrollArea area;
    area.resize(700, 200);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const PactoraMessage m = chatMessage(seller, "RotorVik");
    auto* view = show(m, inputsFor(m, buyer), requests.all(), content);
    column->addWidget(view);
    column->addSpacing(2000);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.show();
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 500);
    bar->setValue(500);

    const QPointF from = view->bubbleLayout()->bubble.center();
    drag(view, from, {{3, 20}, {5, 60}});
    EXPECT_EQ(bar->value(), 440);
    EXPECT_EQ(view->gestures()->swipeOffset(), 0);
    EXPECT_TRUE(requests.log.isEmpty());
}

TEST_F(BubbleViewTest, LinksAndActionableRegionsShowThePointingHand) {
    const PactoraMessage m = chatMessage(seller, "RotorVik", "see www.example.com/a");
    auto* view = show(m, inputsFor(m, buyer), requests.all());
    const auto layout = view->bubbleLayout();
    mouse(view, QEvent::MouseMove, centreOf(*layout, BubbleHit::Kind::link), Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    mouse(view, QEvent::MouseMove, layout->bubble.topLeft() + QPointF(4, 4), Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}
