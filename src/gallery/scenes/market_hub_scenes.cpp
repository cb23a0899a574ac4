/*
 * Registers scenes of the whole market hub screen, each described by a small HubScene value. hub()
 * puts the shared session into the wanted tab and category, pushes a real screen on a navigator
 * and waits until the feed has loaded. Only then does it open the menu, sheet or create group, and
 * last of all it stops the animations at fixed points. Session and container are shared by all
 * these scenes, so each one must set what it depends on and not trust what the scene before it
 * left.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <deque>

#include "core/navigation/navigator.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/browse/providers/zerudi_zer_provider.h"
#include "features/market/browse/screens/zerudi_zer_screen.h"
#include "features/market/browse/widgets/zerudi_zer_parts.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/ending_soon_provider.h"
#include "features/market/widgets/category_picker_sheet.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The market hub as the sample program's window shows it once the sample
// buyer signed in, at its size, on the sample world's feeds: each tab, the
// filter highlighted by a category, its sheets and menus open, and the create
// buttons closed, half open, open and pressed.
namespace vornex::gallery {
namespace {

constexpr QSize windowSize{1280, 820};

// The All tab leaves the switch and shares the final return, so the function has a result on every
// path. There is no default label, which lets a compiler warn when a new tab is not handled.
CombinedFeedTab feedTabOf(MarketTab tab) {
    switch (tab) {
        case MarketTab::listings:
            return CombinedFeedTab::market;
        case MarketTab::auctions:
            return CombinedFeedTab::auctions;
        case MarketTab::vezazazev:
            return CombinedFeedTab::vezazazev;
        case MarketTab::all:
            break;
    }
    return CombinedFeedTab::all;
}

enum class Opened { none, typeMenu, filterSheet, categoryPicker };

// Each field has a default, so a registration names only what differs from the plain All tab. An
// empty category means no filter, and an empty createGroup leaves the group closed.
struct HubScene {
    MarketTab tab = MarketTab::all;
    std::optional<QString> category;
    Opened opened = Opened::none;
    std::optional<double> createGroup;  // the group's progress, when opened
    bool pressed = false;               // the create button held down
};

// Enter on a control, as the keyboard chooses it.
void press(QWidget* control) {
    control->setFocus();
    // The event can live on the stack because sendEvent() delivers it before returning and does
    // not take ownership.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &enter);
}

// Reaches only the widgets that exist under the given one at the time of the call, so it has to
// run after sheets and menus are open.
void settle(QWidget* widget) {
    for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* loader : widget->findChildren<ZuvaDroneLoader*>()) loader->pin(0.35);
    for (auto* scan : widget->findChildren<ZuvaLoadingScan*>()) scan->pin(0.5);
}

QWidget* hub(const HubScene& scene) {
    SampleSession& session = SampleSession::shared();
    ProviderContainer& container = session.container();
    // What an earlier scene left: the tab, the type and the sheet flags go back.
    container.notifier(zerudiZerProvider).setActiveTab(scene.tab);
    CombinedFeedNotifier& feed = container.notifier(combinedFeedProvider);
    // Sets the category only when it differs, which also clears a filter left by an earlier scene
    // when this one has none. The call is not awaited here; the wait below covers it.
    if (container.read(combinedFeedProvider).category != scene.category)
        FutureExtensions::logIgnored(feed.setCategory(scene.category),
                                     QStringLiteral("Gallery category"), LoggerService());

    auto* root = new QWidget;
    root->setFixedHeight(windowSize.height());
    Navigator* navigator = fillStage(root, session.clock()).navigator;
    auto* screen = new ZerudiZerScreen(container);
    navigator->push(screen);
    // The size is set before the waits and before anything opens, so the screen is laid out at the
    // window's size and not at a default one.
    root->resize(windowSize);
    screen->ensurePolished();

    const CombinedFeedTab feedTab = feedTabOf(scene.tab);
    // Checking the loading flags alone is not enough: the shared feed may still hold the finished
    // state of the scene before. The tab and the category must match as well.
    waitUntil(
        [&] {
            const CombinedFeedState state = container.read(combinedFeedProvider);
            return state.feedTab == feedTab && !state.isLoading && !state.isLoadingMore &&
                   state.category == scene.category;
        },
        "loaded the tab's feed");
    // Only the All scenes wait for the strip, and they need at least one auction in it for the
    // wait to end.
    if (scene.tab == MarketTab::all)
        waitUntil(
            [&] {
                const EndingSoonState strip = container.read(endingSoonProvider);
                return !strip.isLoading && !strip.auctions.isEmpty();
            },
            "loaded the ending-soon strip");

    switch (scene.opened) {
        case Opened::typeMenu:
            press(screen->searchBar()->typeButton());
            break;
        case Opened::filterSheet:
            press(screen->searchBar()->filterButton());
            break;
        case Opened::categoryPicker:
            // The picker is shown directly, without a button press, and its callback ignores the
            // choice, so the feed behind it stays unfiltered.
            CategoryPickerSheet::show(
                marketCategories(), screen, [](std::optional<QString>) {}, QStringLiteral("Props"));
            break;
        case Opened::none:
            break;
    }
    ZuvaFabGroup* group = screen->fabGroup();
    if (scene.createGroup) press(group->button());
    // Holds the button in its pressed look; no release follows, so this alone does not open the
    // group.
    if (scene.pressed) group->button()->setDown(true);
    settle(root);
    // The order matters: the press opens the group, settle() then runs the tweens to their end,
    // and only after that is the progress set back, for example to 0.5. Setting it before settle()
    // would lose the half-open position.
    if (scene.createGroup) {
        // The button's turn follows the pinned progress.
        group->progress()->jumpTo(*scene.createGroup);
        group->button()->turns()->finish();
    }
    return root;
}

// Its constructor registers thirteen scenes: one for each of the four tabs and nine with a filter,
// something opened or the create button in use.
struct Registered {
    Registered() {
        const std::pair<const char*, MarketTab> tabs[] = {{"all", MarketTab::all},
                                                          {"market", MarketTab::listings},
                                                          {"auctions", MarketTab::auctions},
                                                          {"vezazazev", MarketTab::vezazazev}};
        for (const auto& [name, tab] : tabs)
            add(QStringLiteral("screen-market-hub-") + QLatin1String(name), {.tab = tab});
        add("screen-market-hub-filtered", {.category = QStringLiteral("Goggles")});
        add("screen-market-hub-type-menu",
            {.tab = MarketTab::listings, .opened = Opened::typeMenu});
        add("screen-market-hub-filter-sheet", {.opened = Opened::filterSheet});
        add("screen-market-hub-filter-sheet-category",
            {.category = QStringLiteral("Goggles"), .opened = Opened::filterSheet});
        add("screen-market-hub-category-picker", {.opened = Opened::categoryPicker});
        add("screen-market-hub-create-half", {.createGroup = 0.5});
        add("screen-market-hub-create-open", {.createGroup = 1.0});
        add("screen-market-hub-auctions-create-open",
            {.tab = MarketTab::auctions, .createGroup = 1.0});
        add("screen-market-hub-create-pressed", {.tab = MarketTab::auctions, .pressed = true});
    }
    void add(const QString& name, HubScene scene) {
        // The scene is copied into the function, and hub() is not called here, so the sample
        // session is not needed until a scene is built.
        registrations.emplace_back(name, windowSize.width(), [scene] { return hub(scene); });
    }
    std::deque<SceneRegistration> registrations;
};

const Registered registered;

}  // namespace
}  // namespace vornex::gallery
