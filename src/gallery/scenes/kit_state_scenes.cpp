/*
 * Builds five scenes that show controls frozen in their interaction states. Each builder creates
 * its widgets, lays them out with a label, and forces a state with pinned() or with the control's
 * own setters, since a still scene has no pointer or keyboard to produce it. A builder ends with
 * settled(), which must come last because it reaches just the tweens that exist under the scene by
 * then. The tables of states and the row lists are matched by position, so their order matters.
 */
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/listings/widgets/store_tab_switch.h"
#include "gallery.h"
#include "pinned_state.h"

// Each family of the kit's controls in each of its states, side by side:
// enabled, hovered, focused, pressed or selected, in error, disabled.
namespace vornex::gallery {
namespace {

// Stands in as the tap callback, so that the controls have a handler though nothing should happen
// when one is tapped.
const auto noop = [] {};

using State = PinnedState;

// The order here is the order of the button scene's columns and of the toggle scene's rows. The
// headings and the cells loop over this same array, so a state added here appears in both without
// further changes.
const std::pair<State, const char*> states[] = {{State::enabled, "Enabled"},
                                                {State::hovered, "Hovered"},
                                                {State::focused, "Focused"},
                                                {State::pressed, "Pressed"},
                                                {State::disabled, "Disabled"}};

// Makes the grid the scene's own layout, so the scene owns it and the widgets added to it later
// become children of the scene. That parentage is what lets settled() find their tweens.
QGridLayout* table(QWidget* scene) {
    auto* grid = new QGridLayout(scene);
    // Room for the focus rings and the buttons' edges past their boxes.
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    return grid;
}

// Fills row 0 with the state names. Column 0 stays free by default for the row labels, so
// "Enabled" stands over column 1 and "Disabled" over column 5.
void heads(QGridLayout* grid, int column = 1) {
    for (const auto& [state, name] : states)
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)), 0, column++);
}

// Ends the running animations so that the scene looks the same whenever it is drawn. The search is
// recursive but covers just the present children: a widget added, or a state set, after this call
// could still be caught in mid-animation. Returns its argument so that a builder can end with it.
QWidget* settled(QWidget* scene) {
    for (ZuvaTween* tween : scene->findChildren<ZuvaTween*>()) tween->finish();
    return scene;
}

QWidget* buildButtonStates() {
    auto* scene = new QWidget;
    QGridLayout* grid = table(scene);
    heads(grid);
    const std::pair<ZuvaButtonVariant, const char*> variants[] = {
        {ZuvaButtonVariant::primary, "Primary"},
        {ZuvaButtonVariant::secondary, "Secondary"},
        {ZuvaButtonVariant::ghost, "Ghost"},
        {ZuvaButtonVariant::honor, "Honor"}};
    int row = 1;
    // One row per variant, starting under the headings. The variant's name serves twice, as the
    // row label and as the button's text.
    for (const auto& [variant, name] : variants) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)), row, 0);
        int column = 1;
        // Each cell gets a new button, because a widget can sit in one layout cell and hold one
        // pinned state. The column counter starts again at 1 for each row to stay in line with
        // heads().
        for (const auto& [state, label] : states)
            grid->addWidget(
                pinned(new ZuvaButton(QString::fromLatin1(name), noop, variant, ZuvaButtonSize::md),
                       state),
                row, column++, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    const std::pair<ZuvaIconTone, const char*> tones[] = {{ZuvaIconTone::mute, "Icon, mute"},
                                                          {ZuvaIconTone::voltage, "Icon, voltage"}};
    // Goes on from the row the variants left off: four variants fill rows 1 to 4, so the icon
    // buttons take rows 5 and 6.
    for (const auto& [tone, name] : tones) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)), row, 0);
        int column = 1;
        for (const auto& [state, label] : states)
            grid->addWidget(pinned(new ZuvaIconButton(ZuvaIcons::plus, noop, 36, 18, tone), state),
                            row, column++, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    return settled(scene);
}

QWidget* buildFieldStates() {
    auto* scene = new QWidget;
    QGridLayout* grid = table(scene);
    int row = 0;
    // The label and the field share a row, so the counter moves on in the second call alone. It is
    // captured by reference, which makes the order of the add() calls the order on screen.
    const auto add = [&](const char* name, QWidget* field) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)), row, 0, Qt::AlignTop);
        grid->addWidget(field, row++, 1);
    };
    // Gives each input its own controller with the scene as parent. Sharing one would tie the text
    // of several fields together, and the scene's deletion cleans them all up.
    const auto input = [scene](const char* text, ZuvaInputOptions options = {}) {
        return new ZuvaInput(new TextEditingController(QString::fromUtf8(text), scene),
                             std::move(options));
    };
    add("Enabled", input("Mavic 3 Pro"));
    add("Hint", input("", {.hint = QStringLiteral("Enter your email")}));
    ZuvaInput* focused = input("Mavic 3 Pro");
    // Focus is set through the tween instead of setFocus(), because several fields in this scene
    // must look focused at the same time.
    focused->focusTween().jumpTo(1);
    add("Focused", focused);
    ZuvaInput* error = input("12");
    error->setErrorState(true);
    add("Error", error);
    // Sets both conditions on one field, to show how the error look and the focus look combine.
    ZuvaInput* errorFocused = input("12");
    errorFocused->setErrorState(true);
    errorFocused->focusTween().jumpTo(1);
    add("Error, focused", errorFocused);
    add("Read-only", input("PA 10482", {.readOnly = true}));
    add("Disabled", input("", {.hint = QStringLiteral("Not available"), .enabled = false}));
    add("Disabled, with text", input("Mavic 3 Pro", {.enabled = false}));
    // Both a help and an error text are given, so this row shows what the form field does when it
    // has the two at once. The next row has the help text alone.
    add("Form field, error",
        new ZuvaFormField(QStringLiteral("Price"), input("12"),
                          {.help = QStringLiteral("Between ₹100 and ₹10,00,000"),
                           .error = QStringLiteral("Price must be at least ₹100"),
                           .required = true}));
    add("Form field, help",
        new ZuvaFormField(QStringLiteral("Shipping"), input("150"),
                          {.help = QStringLiteral("Up to ₹1,000"), .optional = true}));
    const std::vector<ZuvaDropdownOption> options{{1, QStringLiteral("Like new")},
                                                  {2, QStringLiteral("Used")}};
    // The value defaults to 1, the "Like new" option. Passing {} makes an invalid QVariant that
    // matches neither option 1 nor 2, which is how the hint row gets a dropdown without a choice.
    const auto dropdown = [&](State state, QVariant value = 1) {
        return pinned(new ZuvaDropdownField(options, value, QStringLiteral("Condition"),
                                            [](const QVariant&) {}),
                      state);
    };
    add("Dropdown", dropdown(State::enabled));
    add("Dropdown, hint", dropdown(State::enabled, {}));
    add("Dropdown, hovered", dropdown(State::hovered));
    add("Dropdown, focused", dropdown(State::focused));
    add("Dropdown, disabled", dropdown(State::disabled));
    // The field column takes all the spare width, and the labels keep the width they need.
    grid->setColumnStretch(1, 1);
    return settled(scene);
}

QWidget* buildTabStates() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(10);
    const auto add = [column](const char* name, QWidget* widget) {
        column->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)));
        column->addWidget(widget);
    };
    const std::vector<ZuvaTabItem> items{{QStringLiteral("Active"), 3},
                                         {QStringLiteral("Won"), std::nullopt},
                                         {QStringLiteral("Lost"), 12}};
    // Builds a strip with the first tab selected and pins a single tab in it. An index of -1 pins
    // none; index 0 lands on the selected tab, so that selection and focus show together.
    const auto tabs = [&](int tab, State state) {
        auto* strip = new ZuvaTabs(items, 0, [](int) {});
        if (tab >= 0) pinned(strip->tab(tab), state);
        return strip;
    };
    add("Tabs, the first selected", tabs(-1, State::enabled));
    add("Tabs, the second hovered", tabs(1, State::hovered));
    add("Tabs, the second focused", tabs(1, State::focused));
    add("Tabs, the selected focused", tabs(0, State::focused));
    add("Tabs, the third pressed", tabs(2, State::pressed));
    auto* disabled = tabs(-1, State::enabled);
    // Disables the strip as a whole, and Qt passes that on to its children, so no single tab has
    // to be pinned.
    disabled->setEnabled(false);
    add("Tabs, disabled", disabled);

    const std::vector<ZuvaSegmentOption> options{{ZuvaIcons::settings, QStringLiteral("System")},
                                                 {ZuvaIcons::lightMode, QStringLiteral("Light")},
                                                 {ZuvaIcons::darkMode, QStringLiteral("Dark")}};
    // Works like the tab helper, but starts with the option at index 1 selected. The "selected
    // focused" row therefore pins index 1, not 0.
    const auto segmented = [&](int option, State state) {
        auto* strip = new ZuvaAppearanceSegmented(options, 1, [](int) {});
        if (option >= 0) pinned(strip->option(option), state);
        return strip;
    };
    add("Segments, the second selected", segmented(-1, State::enabled));
    add("Segments, the first hovered", segmented(0, State::hovered));
    add("Segments, the third focused", segmented(2, State::focused));
    add("Segments, the selected focused", segmented(1, State::focused));

    // The store's switch, each part selected in turn, with its count badges.
    const auto store = [](int selected, std::optional<State> other = {}) {
        auto* parts = new StoreTabSwitch([](int) {});
        parts->setCounts(4, 17);
        parts->setSelected(selected);
        // The switch has two parts, so 1 - selected is the index of the other one: with part 0
        // selected, part 1 gets the state. Without a second argument nothing is pinned.
        if (other) pinned(parts->part(1 - selected), *other);
        return parts;
    };
    add("Store switch, active selected", store(0));
    add("Store switch, inactive selected", store(1));
    add("Store switch, the other hovered", store(0, State::hovered));
    add("Store switch, the other focused", store(0, State::focused));
    return settled(scene);
}

// Shows the bare switch first and the labelled toggle field after it, each off and on. The rows
// come to two for the switch and eight for the field: four states, with pressed left out, times
// two values.
QWidget* buildToggleStates() {
    auto* scene = new QWidget;
    QGridLayout* grid = table(scene);
    int row = 0;
    const auto add = [&](const QString& name, QWidget* widget) {
        grid->addWidget(new ZuvaEyebrow(name), row, 0, Qt::AlignVCenter);
        grid->addWidget(widget, row++, 1);
    };
    for (const bool on : {false, true}) {
        // The two switches need a widget of their own around them, because add() places a single
        // widget per row.
        auto* plain = new QWidget;
        auto* line = new QHBoxLayout(plain);
        line->setContentsMargins({});
        line->setSpacing(16);
        line->addWidget(new ZuvaSwitch(on, [](bool) {}));
        auto* off = new ZuvaSwitch(on, [](bool) {});
        off->setEnabled(false);
        line->addWidget(off);
        // The stretch takes the spare width, which keeps the pair together at the left.
        line->addStretch(1);
        add(on ? QStringLiteral("Switch on, and disabled")
               : QStringLiteral("Switch off, and disabled"),
            plain);
    }
    for (const auto& [state, name] : states) {
        if (state == State::pressed) continue;
        for (const bool on : {false, true}) {
            // Disabling goes through the constructor argument here. The pin below therefore asks
            // for enabled in that case, and the disabled look comes from the field itself.
            auto* field = new ZuvaToggleField(
                QStringLiteral("Notify me"),
                QStringLiteral("A message when the other party moves the deal"), on, [](bool) {},
                state != State::disabled);
            add(QStringLiteral("%1, %2").arg(QString::fromLatin1(name),
                                             on ? QStringLiteral("on") : QStringLiteral("off")),
                pinned(field, state == State::disabled ? State::enabled : state));
        }
    }
    grid->setColumnStretch(1, 1);
    return settled(scene);
}

// Rows of the menu sheet and of the pop-up menu: plain, hovered, focused,
// pressed, destructive, disabled.
QWidget* buildMenuRowStates() {
    auto* scene = new QWidget;
    auto* column = new QHBoxLayout(scene);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(20);
    ZuvaSheetCard* sheet = ZuvaMenuSheet::card({
        {.icon = ZuvaIcons::edit, .label = QStringLiteral("Plain"), .onTap = noop},
        {.icon = ZuvaIcons::edit, .label = QStringLiteral("Hovered"), .onTap = noop},
        {.icon = ZuvaIcons::edit, .label = QStringLiteral("Focused"), .onTap = noop},
        {.icon = ZuvaIcons::edit, .label = QStringLiteral("Pressed"), .onTap = noop},
        {.icon = ZuvaIcons::remove,
         .label = QStringLiteral("Destructive"),
         .onTap = noop,
         .color = &ZuvaTokens::magma},
        {.icon = ZuvaIcons::remove,
         .label = QStringLiteral("Destructive, hovered"),
         .onTap = noop,
         .color = &ZuvaTokens::magma},
        {.icon = ZuvaIcons::edit, .label = QStringLiteral("Disabled"), .disabled = true},
    });
    // Rows are paired with states by position, so the states must stand in the order of the items
    // above: index 3 is "Pressed" and gets State::pressed. The last row is disabled by its own
    // item, so its entry in the table is enabled.
    const QList<ZuvaMenuRow*> rows = sheet->findChildren<ZuvaMenuRow*>();
    const State sheetStates[] = {State::enabled, State::hovered, State::focused, State::pressed,
                                 State::enabled, State::hovered, State::enabled};
    // Stops at the shorter of the two lists, so neither is read past its end. A row without a
    // matching state keeps its natural look, which is easy to miss when an item is added without
    // its state.
    for (int i = 0; i < rows.size() && i < int(std::size(sheetStates)); ++i)
        pinned(rows[i], sheetStates[i]);
    sheet->setFixedWidth(300);
    column->addWidget(sheet, 0, Qt::AlignTop);

    ZuvaPopupCard* popup = ZuvaPopupMenu::card({
        {.icon = ZuvaIcons::refresh, .label = QStringLiteral("Plain")},
        {.icon = ZuvaIcons::refresh, .label = QStringLiteral("Hovered")},
        {.icon = ZuvaIcons::refresh, .label = QStringLiteral("Focused")},
        {.icon = ZuvaIcons::refresh, .label = QStringLiteral("Pressed")},
        {.icon = ZuvaIcons::close,
         .label = QStringLiteral("Destructive"),
         .color = &ZuvaTokens::magma,
         .dividerAbove = true},
        {.icon = ZuvaIcons::close,
         .label = QStringLiteral("Destructive, focused"),
         .color = &ZuvaTokens::magma},
        {.icon = ZuvaIcons::checkCircle, .label = QStringLiteral("Disabled"), .disabled = true},
    });
    // The pop-up's rows are found by their ink wells. Another ink well inside the card would shift
    // the pairing with the states below, so a change to the card's contents has to be checked
    // here.
    const QList<ZuvaInkWell*> entries = popup->findChildren<ZuvaInkWell*>();
    // Seven states for seven items. The sixth, a destructive row, is focused here, while the sheet
    // shows its sixth hovered. The last is again enabled, since the item carries its own disabled
    // flag.
    const State popupStates[] = {State::enabled, State::hovered, State::focused, State::pressed,
                                 State::enabled, State::focused, State::enabled};
    for (int i = 0; i < entries.size() && i < int(std::size(popupStates)); ++i)
        pinned(entries[i], popupStates[i]);
    column->addWidget(popup, 0, Qt::AlignTop);
    // Takes up the width to the right, so the two cards stay side by side at the left.
    column->addStretch(1);
    return settled(scene);
}

// Each entry gives a name, a width and the builder's address. Handing over the function instead of
// a finished widget matters because these constants are initialised before main() has made the
// application object that widgets need.
const SceneRegistration buttonStates{"kit-states-buttons", 760, &buildButtonStates};
const SceneRegistration fieldStates{"kit-states-fields", 520, &buildFieldStates};
const SceneRegistration tabStates{"kit-states-tabs", 420, &buildTabStates};
const SceneRegistration toggleStates{"kit-states-toggles", 560, &buildToggleStates};
const SceneRegistration menuRowStates{"kit-states-menu-rows", 640, &buildMenuRowStates};

}  // namespace
}  // namespace vornex::gallery
