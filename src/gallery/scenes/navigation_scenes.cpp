/*
 * Shows navigation and container widgets in their resting, selected and pressed states. Most
 * builders create the widgets, put them into the wanted state, finish their animations where
 * needed and pass them with captions to one helper that stacks them. State has to be set before
 * the animations are finished, otherwise a widget could be drawn partway through a change.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hub_button.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pane_header.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// Handlers for widgets that require one; the scenes show looks, not behaviour.
const auto noop = [] {};
const auto noopIndex = [](int) {};

// A column of captioned examples; `room` around them leaves space for glows.
QWidget* column(std::initializer_list<std::pair<const char*, QWidget*>> rows, int spacing = 12,
                int room = 0) {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    // With a room of 48 the margins are 48 at the sides and 52 above and below; with the default
    // of 0 only the 4 px at top and bottom remain.
    layout->setContentsMargins(room, 4 + room, room, 4 + room);
    layout->setSpacing(spacing);
    for (const auto& [caption, widget] : rows) {
        layout->addWidget(new ZuvaEyebrow(QString::fromUtf8(caption)));
        layout->addWidget(widget);
    }
    return scene;
}

// Every animation of the subtree at its end.
template <typename W>
W* settled(W* widget) {
    // Finds only the tweens that exist below the widget at this moment, so it must be called after
    // the last change of state. It returns the same pointer, which lets a call wrap a constructor.
    for (ZuvaTween* tween : widget->template findChildren<ZuvaTween*>()) tween->finish();
    return widget;
}

QWidget* buildBottomNav() {
    // The badges 99 and 100 sit on either side of the step from two digits to three, and 0 is the
    // empty count.
    auto* four = new ZuvaBottomNav({{ZuvaIcons::market, ZuvaIcons::market, "Market", 0},
                                    {ZuvaIcons::deals, ZuvaIcons::deals, "Pactoras", 5},
                                    {ZuvaIcons::academy, ZuvaIcons::academy, "Academy", 99},
                                    {ZuvaIcons::airspace, ZuvaIcons::airspace, "Airspace", 100}},
                                   0, noopIndex, noop);
    // Selected indices count from 0, so 3 is the fourth item.
    auto* five = new ZuvaBottomNav({{ZuvaIcons::market, ZuvaIcons::market, "Market", 0},
                                    {ZuvaIcons::deals, ZuvaIcons::deals, "Pactoras", 0},
                                    {ZuvaIcons::newsFeed, ZuvaIcons::newsFeed, "Feed", 0},
                                    {ZuvaIcons::academy, ZuvaIcons::academy, "Academy", 0},
                                    {ZuvaIcons::profile, ZuvaIcons::profile, "Profile", 3}},
                                   3, noopIndex, noop);
    return column(
        {{"Four items, badges 0, 5, 99 and 100", four}, {"Five items, the fourth selected", five}});
}

QWidget* buildTabs() {
    // A count of 0 and an absent count are different cases: the first row passes 0, the second
    // passes empty values.
    auto* counted = settled(new ZuvaTabs({{"Active", 0}, {"Completed", 12}}, 1, noopIndex));
    auto* plain = settled(new ZuvaTabs({{"Weekly", {}}, {"Season", {}}}, 0, noopIndex));
    return column({{"Counts 0 and 12, the second selected", counted}, {"Without counts", plain}});
}

QWidget* buildAppearance() {
    const std::vector<ZuvaSegmentOption> options{{ZuvaIcons::palette, "System"},
                                                 {ZuvaIcons::lightMode, "Light"},
                                                 {ZuvaIcons::darkMode, "Dark"}};
    // Both controls are built from the same options and differ only in the selected index, 0 and
    // 2.
    return column({{"System selected", settled(new ZuvaAppearanceSegmented(options, 0, noopIndex))},
                   {"Dark selected", settled(new ZuvaAppearanceSegmented(options, 2, noopIndex))}});
}

QWidget* buildPaneHeaders() {
    auto* withBack = new ZuvaPaneHeader("Deal room", "DJI Mini 4 Pro · 2 participants");
    withBack->setOnBack(noop);

    auto* withLeading = new ZuvaPaneHeader("Market", "Listings near you");
    withLeading->setLeading(new ZuvaIconButton(ZuvaIcons::settings, noop));

    auto* withActions = new ZuvaPaneHeader("Checkout", "Step 2 of 3");
    withActions->setOnBack(noop);
    withActions->setActions({new ZuvaIconButton(ZuvaIcons::search, noop),
                             new ZuvaIconButton(ZuvaIcons::settings, noop)});

    auto* accent = new ZuvaPaneHeader("Live auction", "Ends in 04:12");
    accent->setOnBack(noop);
    accent->setAccentLine(true);

    // Both texts are longer than the header is wide, and the back button and an action take away
    // more of the space, so the cut is visible.
    auto* longTitle = new ZuvaPaneHeader(
        "A deal room whose title runs on far beyond the width of its header",
        "and a subtitle that also runs on far beyond the width of the header it sits in");
    longTitle->setOnBack(noop);
    longTitle->setActions({new ZuvaIconButton(ZuvaIcons::settings, noop)});

    return column({{"With back", withBack},
                   {"With a leading component", withLeading},
                   {"With two actions", withActions},
                   {"With the accent line", accent},
                   {"A title long enough to be cut", longTitle}});
}

QLabel* panelText(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    // Wrapping lets the text follow the width of its panel.
    label->setWordWrap(true);
    return label;
}

QWidget* buildPanels() {
    const QMargins padding(14, 14, 14, 14);
    const QMargins margin(0, 4, 0, 4);
    auto* inactive = new ZuvaPanel(panelText("Inactive: line border, no shadow"), padding, margin);
    auto* active = new ZuvaPanel(panelText("Active: voltage border and glow"), padding, margin);
    active->setActive(true);
    // Activation is animated, so its tween is finished here; otherwise the panel could be drawn
    // before its border and glow are complete.
    active->activeTween().finish();
    auto* clickable = new ZuvaPanel(panelText("Clickable, pinned pressed"), padding, margin);
    clickable->setOnTap(noop);
    // Sets the pressed state directly, without a mouse event, so it stays pressed.
    clickable->setDown(true);
    // Passes wider spacing and a room of 48 so that the active panel's glow is not cut off at the
    // scene's edge.
    return column({{"Inactive", inactive}, {"Active", active}, {"Clickable", clickable}}, 24, 48);
}

QWidget* buildGrid() {
    auto* grid = new ZuvaGridBackground(panelText("Content on the grid"));
    grid->setMinimumHeight(200);
    return column({{"Cells of 24 px", grid}});
}

QWidget* buildHubButton() {
    auto* pressed = new ZuvaCenterHubButton(noop);
    pressed->setDown(true);
    // Comes after setDown so that the change to pressed is already at its end.
    settled(pressed);
    // A layout row: the shadows reach past the buttons into its margins.
    auto* scene = new QWidget;
    // This local name hides the helper column() within the function; the margins are set by hand
    // here instead.
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(12);
    column->addWidget(new ZuvaEyebrow(QStringLiteral("At rest, and pinned pressed")));
    auto* row = new QHBoxLayout;
    row->setSpacing(32);
    row->addWidget(new ZuvaCenterHubButton(noop));
    row->addWidget(pressed);
    row->addStretch();
    // The row is created without a parent and belongs to the column from this call on.
    column->addLayout(row);
    return scene;
}

QWidget* buildSheetClose() {
    auto* pressed = new ZuvaSheetCloseButton;
    pressed->setDown(true);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(16);
    layout->addWidget(new ZuvaSheetCloseButton);
    layout->addWidget(pressed);
    // Takes up the spare width, so the two buttons stay together at the left.
    layout->addStretch();
    return column({{"At rest and pinned pressed", row}});
}

// Each entry stores a pointer to its builder, so the widgets are made when the gallery calls it
// and not while the program is still starting.
const SceneRegistration bottomNav{"bottom-nav", 414, &buildBottomNav};
const SceneRegistration tabs{"tabs", 414, &buildTabs};
const SceneRegistration appearance{"appearance-segmented", 414, &buildAppearance};
const SceneRegistration paneHeader{"pane-header", 414, &buildPaneHeaders};
const SceneRegistration panel{"panel", 414, &buildPanels};
const SceneRegistration hubButton{"hub-button", 414, &buildHubButton};
const SceneRegistration sheetClose{"sheet-close", 414, &buildSheetClose};
const SceneRegistration grid{"grid", 414, &buildGrid};

}  // namespace
}  // namespace vornex::gallery
