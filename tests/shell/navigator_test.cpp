/*
 * Exercises a page stack that lives in a real, shown window: pushing, popping, replacing and
 * removing pages, the results handed to whoever awaits a page, back requests from input and calls,
 * and finding the navigator from a widget or a key. Each test starts with a root page already
 * pushed, so a depth of 1 means that nothing lies above it. Pages leave the stack at once but are
 * deleted through the event loop, so tests call settle() before they expect a QPointer to be null.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/navigation/navigator.h"
#include "support/async.h"

using namespace vornex;

namespace {

// A shown window holding a navigator with a root page, as the app has it.
class NavigatorTest : public ::testing::Test {
protected:
    // The root is pushed before the test body runs, so a spy on stackChanged made in a test does
    // not count that push. The layout is what gives the navigator, and with it the top page, its
    // size.
    NavigatorTest() {
        auto* layout = new QVBoxLayout(&window);
        navigator = new Navigator(&window, &key);
        layout->addWidget(navigator);
        root = page("root");
        navigator->push(root);
        window.resize(400, 300);
        window.show();
    }

    // The page has no parent when it is made; once pushed, the navigator sees to its deletion when
    // it leaves the stack.
    static QWidget* page(const char* name) {
        auto* widget = new QWidget;
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    // Runs the deletions the navigator left to the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Adding the navigator to this window's layout makes it a child of the window, so the raw
    // pointers below need no delete.
    QWidget window;
    NavigatorKey key;
    Navigator* navigator;
    QWidget* root;
};

}  // namespace

TEST_F(NavigatorTest, PushesPopsAndPopsToTheRootDeletingWhatLeaves) {
    QSignalSpy changes(navigator, &Navigator::stackChanged);
    QPointer<QWidget> first = page("first");
    QPointer<QWidget> second = page("second");
    navigator->push(first);
    navigator->push(second);
    EXPECT_EQ(navigator->depth(), 3);
    EXPECT_EQ(navigator->currentPage(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(second->size(), navigator->size()) << "the top page fills the navigator";

    // Popping uncovers first at once, while second still exists until settle() has run its
    // deferred deletion.
    EXPECT_TRUE(navigator->pop());
    EXPECT_EQ(navigator->currentPage(), first);
    EXPECT_TRUE(first->isVisible());
    settle();
    EXPECT_TRUE(second.isNull());

    navigator->push(page("third"));
    // Two pages, first and third, lie above the root here, and one call drops both.
    navigator->popToRoot();
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->currentPage(), root);
    EXPECT_TRUE(root->isVisible());
    settle();
    EXPECT_TRUE(first.isNull());

    EXPECT_FALSE(navigator->pop()) << "the root stays";
    EXPECT_FALSE(navigator->canPop());
    EXPECT_EQ(navigator->rootPage(), root);
    // The five are two pushes, the pop, the push of third and popToRoot(), which signals once
    // although two pages leave. The refused pop at the root adds none.
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(NavigatorTest, ReplaceSwapsTheTopPage) {
    QPointer<QWidget> form = page("form");
    navigator->push(form);
    QWidget* done = page("done");
    // The new page takes the place of the old one, so the depth stays at 2, and the old page is
    // deleted as if it had been popped.
    navigator->replace(done);
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(navigator->currentPage(), done);
    EXPECT_TRUE(done->isVisible());
    settle();
    EXPECT_TRUE(form.isNull());

    // With the root alone, the root itself is replaced.
    navigator->pop();
    QWidget* home = page("home");
    navigator->replace(home);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->rootPage(), home);
}

// An awaited page must complete its result whichever way it leaves, or its caller would wait
// forever: with the value given to pop() or replace(), otherwise with an invalid QVariant.
TEST_F(NavigatorTest, AWaitedPageGivesWhatItWasPoppedWith) {
    const struct {
        const char* name;
        std::function<void()> leave;
        QVariant expected;
    } cases[] = {
        {"pop with a result", [&] { navigator->pop(QStringLiteral("picked")); }, "picked"},
        {"pop without one", [&] { navigator->pop(); }, QVariant()},
        {"pop to the root", [&] { navigator->popToRoot(); }, QVariant()},
        {"replaced", [&] { navigator->replace(page("next"), {}, 7); }, 7},
        {"a back request", [&] { navigator->requestBack(); }, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = navigator->pushForResult(page("picker"));
        EXPECT_FALSE(result.isReady());
        c.leave();
        EXPECT_EQ(test::await(std::move(result)), c.expected);
        // The replaced case leaves its next page on the stack; going back to the root lets each
        // case start from a depth of 1.
        navigator->popToRoot();
    }
}

// Each case pushes a page with a handler that allows leaving, makes one request, and checks both
// the kind the handler was told and that the page was popped.
TEST_F(NavigatorTest, BackRequestsFromKeysTheMouseAndCalls) {
    auto* field = new QLineEdit;
    const struct {
        const char* name;
        std::function<void(QWidget* top)> request;
        BackKind kind;
    } cases[] = {
        {"Esc with nothing focused", [&](QWidget*) { QTest::keyClick(&window, Qt::Key_Escape); },
         BackKind::dismiss},
        {"Esc in a text field",
         [&](QWidget* top) {
             field->setParent(top);
             // setParent() leaves a widget hidden, so the field has to be shown again to stand for
             // one the user is typing in.
             field->show();
             QTest::keyClick(field, Qt::Key_Escape);
         },
         BackKind::dismiss},
        {"Alt+Left", [&](QWidget* top) { QTest::keyClick(top, Qt::Key_Left, Qt::AltModifier); },
         BackKind::back},
        {"the mouse's back button",
         [&](QWidget* top) { QTest::mouseClick(top, Qt::BackButton, {}, QPoint(5, 5)); },
         BackKind::back},
        {"Ctrl+W in a text field",
         [&](QWidget* top) {
             field->setParent(top);
             field->show();
             QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
         },
         BackKind::close},
        {"a call", [&](QWidget*) { EXPECT_TRUE(navigator->requestBack()); }, BackKind::back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* top = page("detail");
        std::vector<BackKind> told;
        navigator->push(top);
        // Answering allow lets the request go on to pop the page.
        navigator->addBackHandler(top, [&](BackKind kind) {
            told.push_back(kind);
            return BackDecision::allow;
        });
        c.request(top);
        EXPECT_EQ(navigator->currentPage(), root);
        // Comparing the whole list also proves that one request asks the handler once, not twice,
        // as could happen if a key reached the navigator by two ways.
        EXPECT_EQ(told, std::vector<BackKind>{c.kind});
        // The popped page still awaits its deferred deletion, which would take the field along as
        // its child, and a later case uses the field again.
        field->setParent(nullptr);
    }
    delete field;

    // Keys that are no back request, and a back request at the root, change nothing.
    navigator->push(page("detail"));
    QTest::keyClick(&window, Qt::Key_Left);
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(navigator->depth(), 2);
    navigator->popToRoot();
    EXPECT_FALSE(navigator->requestBack());
    EXPECT_EQ(navigator->currentPage(), root);
}

TEST_F(NavigatorTest, ARouteThatRefusesStaysAndIsTold) {
    int told = 0;
    QWidget* editor = page("editor");
    // A handler can be given with the push itself, and it may leave out the kind of request.
    navigator->push(editor, [&] {
        ++told;
        return BackDecision::refuse;
    });
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(navigator->requestBack());
    // Once for Esc and once for the call, which returns false because the page stayed.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(navigator->currentPage(), editor);

    // Refusing, it may leave by itself; it is popped like any page.
    EXPECT_TRUE(navigator->pop());
}

TEST_F(NavigatorTest, OnlyHandlersOfWhatIsShownAreAsked) {
    // The home screen inside the root page, and an overlay beside the navigator.
    auto* home = new QWidget(root);
    home->show();
    // A child made after its window was shown stays hidden until show(), so the first two requests
    // must pass over this handler.
    auto* overlay = new QWidget(&window);
    QStringList asked;
    BackDecision homeAnswer = BackDecision::refuse;
    navigator->addBackHandler(home, [&] {
        asked << "home";
        return homeAnswer;
    });
    navigator->addBackHandler(overlay, [&] {
        asked << "overlay";
        // The overlay uses up the request by closing itself and refusing. The next request finds
        // it hidden, does not ask it, and pops the page.
        overlay->hide();
        return BackDecision::refuse;
    });

    navigator->requestBack();
    EXPECT_EQ(asked, QStringList{"home"});

    navigator->push(page("detail"));
    asked.clear();
    EXPECT_TRUE(navigator->requestBack()) << "the covered home screen is not asked";
    EXPECT_TRUE(asked.isEmpty());

    navigator->push(page("detail"));
    overlay->show();
    asked.clear();
    EXPECT_FALSE(navigator->requestBack()) << "the open overlay closes first";
    EXPECT_EQ(asked, QStringList{"overlay"});
    EXPECT_TRUE(navigator->requestBack());
    EXPECT_EQ(navigator->currentPage(), root);

    // A handler goes with its owner.
    delete home;
    asked.clear();
    // False because the root cannot be popped, not because a handler refused; the empty list shows
    // that none was asked.
    EXPECT_FALSE(navigator->requestBack());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(NavigatorTest, APageDeletedByOthersLeavesTheStack) {
    QWidget* first = page("first");
    QWidget* second = page("second");
    navigator->push(first);
    auto waiting = navigator->pushForResult(second);
    // Made after both pushes, so it counts the deletion alone.
    QSignalSpy changes(navigator, &Navigator::stackChanged);
    // Deleted directly, not through the navigator, which must notice it at once: the checks below
    // come without settle().
    delete second;
    EXPECT_EQ(navigator->currentPage(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(test::await(std::move(waiting)), QVariant());

    // Pushing a page twice, or none, is ignored.
    navigator->push(first);
    navigator->push(nullptr);
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(NavigatorTest, RemovesAPageWhereverItIsButTheRoot) {
    QPointer<QWidget> first = page("first");
    QWidget* second = page("second");
    navigator->push(first);
    auto waiting = navigator->pushForResult(second);
    QSignalSpy changes(navigator, &Navigator::stackChanged);

    // The root is refused even while other pages cover it, and so is a widget that is not on the
    // stack; neither signals a change.
    EXPECT_FALSE(navigator->remove(root));
    QWidget elsewhere;
    EXPECT_FALSE(navigator->remove(&elsewhere));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(navigator->remove(first));
    EXPECT_EQ(navigator->currentPage(), second) << "the top page stays";
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(navigator->depth(), 2);
    settle();
    EXPECT_FALSE(first);
    // Removing the awaited page hands its caller the given value, just as popping it would.
    EXPECT_TRUE(navigator->remove(second, 7));
    EXPECT_EQ(test::await(std::move(waiting)), QVariant(7));
    EXPECT_EQ(navigator->currentPage(), root);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(NavigatorTest, IsFoundFromItsPagesItsWindowAndItsKey) {
    auto* inner = new QWidget(root);
    // A sibling of the navigator, not one of its descendants: it is found through the window they
    // share.
    auto* beside = new QWidget(&window);
    EXPECT_EQ(Navigator::of(inner), navigator);
    EXPECT_EQ(Navigator::of(beside), navigator);
    QWidget elsewhere;
    EXPECT_EQ(Navigator::of(&elsewhere), nullptr);

    EXPECT_EQ(key.currentState(), navigator);
    // The key must forget a deleted navigator, or it would keep handing out a dangling pointer.
    delete navigator;
    EXPECT_EQ(key.currentState(), nullptr);
}
