/*
 * Checks the error view a screen shows when loading fails: how an error is judged to mean a lost
 * connection, and which title, message, retry look and margins follow from that. The first two
 * tests call the static looksOffline and textOf and need no widget. The others share a fixture
 * whose root supplies the theme and the English words, so a state has its texts once it is placed
 * below that root. The last test turns this order round and handles the view before placing it.
 */
#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_text.h"
#include "l10n/app_localizations.h"
#include "platform/http/http_client.h"

using namespace vornex;

namespace {

// Each text goes through three overloads, for a string, a std::exception and an exception_ptr, and
// all three must agree. Matching ignores case and word borders: "disconnection" counts although
// "connection" is only its tail.
TEST(LooksOffline, TestsTheLowerCasedTextForTheOfflineWords) {
    const struct {
        const char* text;
        bool offline;
    } cases[] = {
        {"SOCKETEXCEPTION: Connection refused", true},
        {"Connection timed out", true},
        {"Failed host lookup: 'api.example'", true},
        {"Bad state: No element", false},
        {"disconnection", true},
        {"Host unreachable", true},
        {"Request TIMEOUT", true},
        {"Network is down", true},
        {"", false},
        {"Host api.example not found", false},  // only as a transport failure
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZuvaErrorState::looksOffline(QString::fromUtf8(c.text)), c.offline) << c.text;
        const std::runtime_error error(c.text);
        EXPECT_EQ(ZuvaErrorState::looksOffline(error), c.offline) << c.text;
        // make_exception_ptr stores a copy of the runtime_error, so this overload has to get the
        // text back out of the pointer.
        EXPECT_EQ(ZuvaErrorState::looksOffline(std::make_exception_ptr(error)), c.offline)
            << c.text;
    }
}

TEST(LooksOffline, NoErrorIsNotOfflineAndATransportFailureAlwaysIs) {
    EXPECT_FALSE(ZuvaErrorState::looksOffline(nullptr));
    EXPECT_FALSE(ZuvaErrorState::looksOffline(std::exception_ptr()));
    // An int is not a std::exception and has no what() to read. The call must still answer false
    // and let nothing escape.
    EXPECT_FALSE(ZuvaErrorState::looksOffline(std::make_exception_ptr(42)));

    // The same sentence is not offline as plain text in the table above. Wrapped in an HttpFailure
    // it is, and textOf puts "Network error: " before it.
    const platform::HttpFailure failure("Host api.example not found");
    EXPECT_EQ(ZuvaErrorState::textOf(failure), "Network error: Host api.example not found");
    EXPECT_TRUE(ZuvaErrorState::looksOffline(failure));
    EXPECT_TRUE(ZuvaErrorState::looksOffline(std::make_exception_ptr(failure)));
}

// GoogleTest builds a new fixture for each TEST_F, so no state or installed text carries over from
// one test to the next.
class ErrorStateTest : public ::testing::Test {
protected:
    ErrorStateTest() : root(AppTheme::darkTheme()) {
        // Installed in the constructor, before a test can place a state, because the states take
        // their words from what is above them.
        AppLocalizations::install(root, lookupAppLocalizations(QStringLiteral("en")));
    }

    // Hands the state to root, which deletes it at the end of the test, so callers may pass a bare
    // new. ensurePolished delivers the polish event without showing a window. The same pointer
    // comes back so that creation and placing fit in one expression.
    ZuvaErrorState* place(ZuvaErrorState* state) {
        state->setParent(&root);
        state->ensurePolished();
        return state;
    }

    ThemeScope root;
};

TEST_F(ErrorStateTest, ShowsTheTextsOfItsState) {
    const struct {
        bool offline;
        const char* title;
        const char* message;
    } cases[] = {
        {true, "You're offline", "Check your connection and try again."},
        {false, "Something went wrong", "We couldn't load this. Please try again."},
    };
    for (const auto& c : cases) {
        // With no message of its own the state falls back to the default for its offline flag. The
        // empty lambda still counts as a retry handler, which keeps the button out of its disabled
        // look.
        ZuvaErrorState* state = place(new ZuvaErrorState(c.offline, {}, [] {}));
        EXPECT_EQ(state->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(state->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(state->retryButton()->label(), "Retry");
        EXPECT_FALSE(state->retryButton()->isDisabledLook());
    }
    ZuvaErrorState* given = place(new ZuvaErrorState(false, QStringLiteral("Gone"), {}));
    EXPECT_EQ(given->message(), "Gone");
}

TEST_F(ErrorStateTest, ShowsItsTitleAndMessageInKitTextsOncePlaced) {
    // Both tuples must have the same type for the braced list to compile, hence the optional and
    // the QStringList spelled out in each.
    for (const auto& [offline, message, shown] :
         {std::tuple(true, std::optional<QString>(),
                     QStringList({"You're offline", "Check your connection and try again."})),
          std::tuple(false, std::optional<QString>("Gone"),
                     QStringList({"Something went wrong", "Gone"}))}) {
        ZuvaErrorState* state = place(new ZuvaErrorState(offline, message, [] {}));
        QStringList texts;
        // findChildren searches all levels, so the comparison also fixes the number of kit texts:
        // a button label made of a ZuvaText would appear as a third entry and fail it.
        for (const ZuvaText* text : state->findChildren<ZuvaText*>()) texts << text->text();
        EXPECT_EQ(texts, shown);
    }
}

TEST_F(ErrorStateTest, FromNeverOverridesTheMessageAndPadsByCompactness) {
    int retries = 0;
    // "Connection reset" selects the offline texts, but the exception's own words must not reach
    // the user: the message stays the default one.
    ZuvaErrorState* full = place(ZuvaErrorState::from(
        std::make_exception_ptr(std::runtime_error("Connection reset")), [&] { ++retries; }));
    EXPECT_TRUE(full->isOffline());
    EXPECT_EQ(full->message(), "Check your connection and try again.");
    EXPECT_EQ(full->layout()->contentsMargins(), QMargins(24, 72, 24, 72));

    // The last argument asks for the compact form, which lowers the top and bottom margins from 72
    // to 40 and leaves the sides at 24.
    ZuvaErrorState* compact =
        place(ZuvaErrorState::from(std::runtime_error("Bad state: No element"), {}, true));
    EXPECT_FALSE(compact->isOffline());
    EXPECT_EQ(compact->message(), "We couldn't load this. Please try again.");
    EXPECT_EQ(compact->layout()->contentsMargins(), QMargins(24, 40, 24, 40));
    // Without on-retry the button is still there, in its disabled look.
    EXPECT_TRUE(compact->retryButton()->isDisabledLook());
}

// A view may be built, sized, polished and shown before it is placed below
// the app root, in any order, as a screen prepares its error view before the
// navigator shows it; once placed and shown it has its words.
TEST_F(ErrorStateTest, IsSafeToPrepareAndShowBeforeItIsPlaced) {
    const struct {
        const char* name;
        std::function<void(QWidget& page, ZuvaErrorState& state)> prepare;
    } cases[] = {
        {"polished", [](QWidget&, ZuvaErrorState& state) { state.ensurePolished(); }},
        {"sized", [](QWidget&, ZuvaErrorState& state) { state.adjustSize(); }},
        {"asked for its texts",
         [](QWidget&, ZuvaErrorState& state) {
             // No localizations are above the state yet, so both texts are empty instead of the
             // call failing.
             EXPECT_EQ(state.title(), "");
             EXPECT_EQ(state.message(), "");
         }},
        {"shown on its own", [](QWidget&, ZuvaErrorState& state) { state.show(); }},
        {"shown in its page",
         [](QWidget& page, ZuvaErrorState& state) {
             page.layout()->addWidget(&state);
             page.show();
         }},
        {"polished in its page, then placed",
         [](QWidget& page, ZuvaErrorState& state) {
             page.layout()->addWidget(&state);
             page.ensurePolished();
             state.ensurePolished();
         }},
    };
    // Root is visible from the start, so a page shown below it becomes truly visible and the wait
    // further down can succeed.
    root.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = new QWidget;
        new QVBoxLayout(page);
        auto* state = ZuvaErrorState::from(std::runtime_error("Connection reset"), [] {});
        EXPECT_NO_THROW(c.prepare(*page, *state));

        // Two of the cases have already put the state into the page's layout; adding it again
        // would give the layout a second item for the same widget.
        if (state->parentWidget() != page) page->layout()->addWidget(state);
        // In Qt, setParent hides a widget even if it was visible before, so the page has to be
        // shown again after the move, whatever the case did to it.
        page->setParent(&root);
        state->show();
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->isVisible(); }));
        EXPECT_EQ(state->title(), "You're offline");
        QStringList texts;
        for (const ZuvaText* text : state->findChildren<ZuvaText*>()) texts << text->text();
        EXPECT_EQ(texts, QStringList({"You're offline", "Check your connection and try again."}));
        EXPECT_EQ(state->retryButton()->label(), "Retry");
        // Takes the state with it and leaves root empty for the next case. Should the ASSERT above
        // return early, root still owns the page and deletes it.
        delete page;
    }
}

}  // namespace
