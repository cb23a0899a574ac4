/*
 * Drives the theme studio and the custom theme editor through simulated clicks and keys, then
 * checks three things against each other: what the widgets show, what the theme provider publishes
 * and what the preferences file holds. Each test calls start() first, optionally with stored
 * values or an unwritable file, and this builds the window and waits until the stored state has
 * arrived. Taps then run through the widgets to the notifier, which writes the settings and
 * publishes a state that the screens refresh from. Since that path is asynchronous, tests wait on
 * the count of published states, on navigation depth or on a widget's state before asserting.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <set>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/theme_provider.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/screens/custom_theme_screen.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "own_font_service.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

// The theme studio in a shown window, over a navigator with a page beneath
// it and the overlay host on the test's clock, its theme state on a
// preferences file of the test's own.
class ThemeScreens : public test::WithOwnFontService {
protected:
    using Values = std::vector<std::pair<const char*, QVariant>>;

    // With `writable` false, the preferences path lies beneath a regular file instead of a
    // directory, so the settings file cannot be created and writes fail; `values` cannot be stored
    // then either. A failed ASSERT in here ends only this helper, not the test that called it.
    void start(const Values& values = {}, bool writable = true) {
        if (!writable) {
            QFile blocker(dir.filePath("blocker"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            file = dir.filePath("blocker/preferences.ini");
        }
        {
            // The inner scope matters: destroying the QSettings writes the values out before the
            // notifier opens the same file through its own instance.
            QSettings settings(file, QSettings::IniFormat);
            for (const auto& [key, value] : values) settings.setValue(key, value);
        }
        // The override has to be in place before listen() below, which first brings the provider
        // to life. The path is captured by value, so the factory does not depend on the fixture.
        container.overrideWith(themeProvider, [path = file](Ref&) {
            return std::make_unique<ThemeNotifier>(
                [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
        });
        // fireImmediately makes the listener count the initial state as 1, and the state loaded
        // from the file makes it 2. Every test therefore begins with `published` at 2.
        watch = container.listen(themeProvider,
                                 [this](const ThemeState*, const ThemeState&) { ++published; },
                                 {.fireImmediately = true});
        ASSERT_TRUE(QTest::qWaitFor([&] { return published == 2; })) << "the stored state";

        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        // A plain page goes under the studio, so the depth is 2 with the studio on top and 3 with
        // the editor open.
        navigator->push(new QWidget);
        studio = new ThemeStudioScreen(container);
        navigator->push(studio);
        host = new OverlayHost(&window, navigator, clock);
        window.resize(420, 2000);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Aims at the centre of the widget's layout box, leaving out the part that only overflows it.
    // With 20 px of overflow on the right of a 100 px wide widget, the click lands at x = 39, not
    // 49.
    static void tap(QWidget* widget) {
        const QRect box = widget->rect().marginsRemoved(layoutOverflow(widget));
        QTest::mouseClick(widget, Qt::LeftButton, {}, box.center());
    }
    // Clicks and waits for `changes` published states, and for the screen's refresh.
    void tapAndWait(QWidget* widget, int changes) {
        // Read before the click, so that a state published during the click itself is counted too.
        // The wait asks for the exact number: with `published` at 2 and `changes` 2 it ends at 4,
        // and times out if fewer arrive.
        const int before = published;
        tap(widget);
        ASSERT_TRUE(QTest::qWaitFor([&] { return published == before + changes; }));
        QCoreApplication::processEvents();
    }

    // Opens the settings anew for each call instead of asking the notifier, so it shows what was
    // stored and not what is held in state. A key never written gives an invalid QVariant.
    QVariant stored(const char* key) const {
        return QSettings(file, QSettings::IniFormat).value(key);
    }

    // Returns null for an unknown label, and tap() dereferences its argument, so callers must name
    // a chip that exists.
    ThemeModeChip* chip(const QString& label) const {
        for (auto* chip : studio->modeChips()) {
            if (chip->label() == label) return chip;
        }
        return nullptr;
    }
    // Collects all lit chips rather than the first, so comparing with {"Dark"} also proves that no
    // other chip is on, and an empty list proves that none is.
    QStringList chipsOn() const {
        QStringList on;
        for (auto* chip : studio->modeChips()) {
            if (chip->isOn()) on << chip->label();
        }
        return on;
    }
    QStringList cardsSelected() const {
        QStringList ids;
        for (auto* card : studio->previewCards()) {
            if (card->isSelected()) ids << card->option().id;
        }
        return ids;
    }
    ThemePreviewCard* card(const QString& id) const {
        for (auto* card : studio->previewCards()) {
            if (card->option().id == id) return card;
        }
        return nullptr;
    }
    // Searches all descendants but keeps only those not hidden relative to `in`. This lets a test
    // assert that a text is absent even when its widget exists and is merely hidden.
    static QStringList texts(const QWidget* in) {
        QStringList all;
        for (auto* text : in->findChildren<ZuvaText*>()) {
            if (text->isVisibleTo(in)) all << text->text();
        }
        return all;
    }

    // Expects the tap to create the editor synchronously, as a descendant of the window. It
    // returns a value, so it cannot use ASSERT, which needs a void function; callers must check
    // for null themselves.
    CustomThemeScreen* openEditor() {
        tap(studio->createCard());
        auto* editor = window.findChild<CustomThemeScreen*>();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        return editor;
    }

    // Declaration order is significant. `file` is initialised from `dir`, so `dir` must come
    // first. Destruction runs backwards: the window and its screens go before the subscription,
    // the subscription before the container, and the temporary directory last.
    QTemporaryDir dir;
    QString file = dir.filePath("preferences.ini");
    ProviderContainer container;
    Subscription watch;
    // States seen by the listener since start(), including the initial one.
    int published = 0;
    QWidget window;
    // These point into the window's widget tree and are set by start(); the fixture does not
    // delete them.
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
    ThemeStudioScreen* studio = nullptr;
};

TEST_F(ThemeScreens, StudioShowsItsTextsChipsAndTheCatalogueInOrder) {
    start();
    EXPECT_EQ(studio->title(), "Theme Studio");
    const QStringList shown = texts(studio);
    for (const char* text :
         {"ZUVA · THE SIGNATURE", "MORE THEMES", "MAKE IT YOURS",
          "Fuller, friendlier type — soft on the eyes. Numbers stay monospace so live amounts "
          "never jitter.",
          "ZUVA", "Voltage on Graphite · Geist"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    }
    // Nothing stored: the built-in theme, dark.
    EXPECT_TRUE(studio->isZuvaSelected());
    // The Zuva row shows this hint only while another theme is selected.
    EXPECT_FALSE(shown.contains("Tap to use"));
    QStringList labels;
    for (auto* chip : studio->modeChips()) labels << chip->label();
    EXPECT_EQ(labels, (QStringList{"System", "Light", "Dark", "OLED"}));
    EXPECT_EQ(chipsOn(), QStringList{"Dark"});

    const auto& options = AppThemeCatalog::options();
    ASSERT_EQ(studio->previewCards().size(), 16u);
    // Compares position by position, so a reordered catalogue or grid fails even when the same ids
    // are present.
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(studio->previewCards()[i]->option().id, options[i].id);
    }
    EXPECT_EQ(studio->createCard()->title(), "Create your own");
    EXPECT_EQ(studio->createCard()->subtitle(), "Pick colours, tint & fonts");

    // Two columns of cells 0.82 as wide as tall, 12 px apart.
    const QRect first = studio->previewCards()[0]->geometry().marginsRemoved(
        layoutOverflow(studio->previewCards()[0]));
    const QRect second = studio->previewCards()[1]->geometry().marginsRemoved(
        layoutOverflow(studio->previewCards()[1]));
    const QRect third = studio->previewCards()[2]->geometry().marginsRemoved(
        layoutOverflow(studio->previewCards()[2]));
    EXPECT_EQ(second.top(), first.top());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A cell at 0 that
    // is 100 wide has right() 99; with the next at 112, the gap is 112 - 99 - 1 = 12.
    EXPECT_NEAR(second.left() - first.right() - 1, 12, 1);
    // The third card starts the second row, which is what makes this a two-column grid.
    EXPECT_NEAR(third.top() - first.bottom() - 1, 12, 1);
    EXPECT_NEAR(double(first.width()) / first.height(), 0.82, 0.01);
}

// At desktop sizes the catalogue takes more columns of cells of the same
// proportions, and the studio's and the editor's contents stop growing.
TEST_F(ThemeScreens, StudioAndEditorLayTheirContentOutForTheWindow) {
    start();
    // Maps to window coordinates, since the compared widgets have different parents and their own
    // geometry() values would not be comparable.
    const auto box = [](const QWidget* w) {
        return QRect(w->mapTo(w->window(), QPoint()), w->size()).marginsRemoved(layoutOverflow(w));
    };
    const struct {
        QSize window;
        int columns;
    } sizes[] = {{{420, 2000}, 2}, {{700, 900}, 3}, {{1280, 820}, 4}, {{1440, 900}, 4}};
    for (const auto& size : sizes) {
        window.resize(size.window);
        QCoreApplication::processEvents();
        // Cards in one column share a left edge, so the number of distinct edges is the number of
        // columns.
        std::set<int> lefts;
        for (const auto* card : studio->previewCards()) {
            const QRect cell = box(card);
            lefts.insert(cell.left());
            EXPECT_NEAR(double(cell.width()) / cell.height(), 0.82, 0.01);
        }
        EXPECT_EQ(int(lefts.size()), size.columns) << size.window.width();
        // The content's edges: the Zuva card's and the last column's.
        const QRect zuva = box(studio->zuvaRow()->parentWidget());
        // The limit is 788 px less 16 px of padding on each side, so 756 px.
        EXPECT_LE(zuva.width(), 788 - 2 * 16) << size.window.width();
        EXPECT_NEAR(zuva.center().x(), box(studio).center().x(), 8) << size.window.width();
        // Index columns - 1 is the last card of the first row, whose right edge must line up with
        // the Zuva card's. One pixel is allowed for rounding when the width is divided into cells.
        EXPECT_NEAR(box(studio->previewCards()[size.columns - 1]).right(), zuva.right(), 1);
    }

    window.resize(1280, 820);
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    const QRect toggle = box(editor->modeToggle());
    const QRect apply = box(editor->applyButton());
    EXPECT_LE(toggle.width(), 600);
    EXPECT_NEAR(toggle.center().x(), box(editor).center().x(), 8);
    EXPECT_EQ(apply.left(), toggle.left());
    EXPECT_EQ(apply.right(), toggle.right());
}

class StoredSelection : public ThemeScreens,
                        public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(StoredSelection, NothingOrOnlyTheStoredCardIsSelected) {
    const auto [id, custom] = GetParam();
    // A custom spec is stored in every case, so the create card's active state must follow the
    // selected id and not the mere presence of a spec.
    start({{selectedThemeIdKey, id},
           {customThemeSpecKey, CustomThemeSpec::defaultSpec().encode()},
           {themeModeKey, 2}});
    EXPECT_FALSE(studio->isZuvaSelected());
    EXPECT_TRUE(texts(studio).contains("Tap to use"));
    EXPECT_EQ(chipsOn(), QStringList{});
    // An id missing from the catalogue, such as "no-such-theme" or "custom", selects no card, and
    // the studio does not fall back to showing Zuva as selected.
    const bool catalogue = AppThemeCatalog::byId(id) != nullptr;
    EXPECT_EQ(cardsSelected(), catalogue ? QStringList{id} : QStringList{});
    EXPECT_EQ(studio->createCard()->isActive(), custom);
    EXPECT_EQ(studio->createCard()->subtitle(),
              custom ? "Custom theme active · tap to edit" : "Pick colours, tint & fonts");
}

INSTANTIATE_TEST_SUITE_P(Ids, StoredSelection,
                         ::testing::Values(std::tuple{"coral-dark", false},
                                           std::tuple{"no-such-theme", false},
                                           std::tuple{"custom", true}));

TEST_F(ThemeScreens, OledChipFromACatalogueThemeSelectsZuvaThenOled) {
    start({{selectedThemeIdKey, "coral-dark"}, {themeModeKey, 2}});
    // One tap publishes twice, once for selecting Zuva and once for the mode. The OLED choice has
    // its own key; the stored mode number is 2 both before and after.
    tapAndWait(chip("OLED"), 2);
    EXPECT_EQ(stored(selectedThemeIdKey), "zuva");
    EXPECT_EQ(stored(themeModeKey).toInt(), 2);
    EXPECT_EQ(stored(oledModeKey).toBool(), true);
    EXPECT_TRUE(studio->isZuvaSelected());
    EXPECT_EQ(chipsOn(), QStringList{"OLED"});
    EXPECT_EQ(cardsSelected(), QStringList{});

    // The row keeps the mode.
    tapAndWait(studio->zuvaRow(), 1);
    EXPECT_EQ(stored(oledModeKey).toBool(), true);
    EXPECT_EQ(chipsOn(), QStringList{"OLED"});
}

TEST_F(ThemeScreens, ALightCardWhileDarkSwitchesToLightAndAppliesAgain) {
    start({{themeModeKey, 1}});
    // Looked up by brightness, so the test does not depend on a particular theme id.
    const AppThemeOption* light = nullptr;
    for (const auto& option : AppThemeCatalog::options()) {
        if (option.brightness == Brightness::light) {
            light = &option;
            break;
        }
    }
    ASSERT_NE(light, nullptr);
    // The id and the mode change in a single published state, unlike the OLED chip's two steps.
    tapAndWait(card(light->id), 1);
    EXPECT_EQ(stored(selectedThemeIdKey), light->id);
    EXPECT_EQ(stored(themeModeKey).toInt(), 0);
    EXPECT_EQ(cardsSelected(), QStringList{light->id});
    EXPECT_FALSE(studio->isZuvaSelected());
    EXPECT_EQ(chipsOn(), QStringList{});

    // Changes the file behind the notifier's back, publishing nothing. The second tap on the
    // already selected card must write again and clear the key; skipping it as a no-op would leave
    // the key true.
    QSettings(file, QSettings::IniFormat).setValue(oledModeKey, true);
    tapAndWait(card(light->id), 1);
    EXPECT_EQ(stored(oledModeKey).toBool(), false);
}

TEST_F(ThemeScreens, AFailedWriteLeavesTheStudioAsItWas) {
    start({}, false);
    tap(chip("OLED"));
    tap(card(AppThemeCatalog::options().front().id));
    // Operations run in order: once a later one has failed, the taps' have ended.
    EXPECT_THROW(test::await(container.notifier(themeProvider).setThemeId(builtInThemeId)),
                 std::runtime_error);
    QCoreApplication::processEvents();
    // Still the two states from start(): a state is published only once its write succeeds, so a
    // failure has nothing to roll back on screen.
    EXPECT_EQ(published, 2);
    EXPECT_TRUE(studio->isZuvaSelected());
    EXPECT_EQ(chipsOn(), QStringList{"Dark"});
    EXPECT_EQ(cardsSelected(), QStringList{});
}

// The editor.

TEST_F(ThemeScreens, EditorStartsFromTheDefaultSpecWithItsTexts) {
    start();
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "Create your own");
    EXPECT_EQ(editor->spec(), CustomThemeSpec::defaultSpec());
    EXPECT_TRUE(editor->modeToggle()->isDark());
    // Comparing the whole list also fixes the number of swatches at ten and shows that exactly one
    // is selected.
    QList<bool> selected;
    for (auto* swatch : editor->swatches()) selected << swatch->isSelected();
    EXPECT_EQ(selected,
              (QList<bool>{true, false, false, false, false, false, false, false, false, false}));
    EXPECT_DOUBLE_EQ(editor->tintSlider()->value(), 0.25);
    EXPECT_FALSE(editor->serifSwitch()->value());
    const QStringList shown = texts(editor);
    for (const char* text : {"MODE", "ACCENT", "SURFACE TINT", "Serif headlines",
                             "Editorial Instrument-Serif titles, Geist body"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    }
    QStringList sliders;
    for (auto* slider : {editor->hueSlider(), editor->saturationSlider(), editor->lightnessSlider(),
                         editor->tintSlider()}) {
        sliders << slider->name();
    }
    EXPECT_EQ(sliders, (QStringList{"Hue", "Saturation", "Lightness", "Tint"}));
    EXPECT_EQ(editor->applyButton()->label(), "Apply theme");
}

TEST_F(ThemeScreens, EditorStartsFromTheStoredCustomThemeUnderACatalogueTheme) {
    const CustomThemeSpec spec{false, 0xFF6C8CFF, 0.8, true};
    // The selected theme is a catalogue one, so this shows that the editor loads the stored spec
    // even while the custom theme is not active.
    start({{selectedThemeIdKey, "coral-dark"}, {customThemeSpecKey, spec.encode()}});
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->spec(), spec);
    EXPECT_FALSE(editor->modeToggle()->isDark());
    EXPECT_TRUE(editor->swatches()[3]->isSelected());
    EXPECT_TRUE(editor->serifSwitch()->value());
}

TEST_F(ThemeScreens, SlidersRebuildTheAccentFromItsHsl) {
    start();
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    auto* saturation = editor->saturationSlider();
    // At zero saturation the accent is a grey, which carries no hue. The sliders read their values
    // back from the accent, so the hue slider falls to 0 as well.
    QTest::mouseClick(saturation, Qt::LeftButton, {}, saturation->thumbCentre(0));
    QColor accent = QColor::fromRgba(editor->spec().accentValue);
    EXPECT_EQ(accent.red(), accent.green());
    EXPECT_EQ(accent.green(), accent.blue());
    EXPECT_EQ(editor->hueSlider()->value(), 0);
    EXPECT_EQ(saturation->value(), 0);

    // The earlier hue is not remembered: raising the saturation again starts from hue 0, so the
    // result is a red with equal green and blue.
    QTest::mouseClick(saturation, Qt::LeftButton, {}, saturation->thumbCentre(1));
    accent = QColor::fromRgba(editor->spec().accentValue);
    EXPECT_GT(accent.red(), accent.green());
    EXPECT_EQ(accent.green(), accent.blue());
    EXPECT_EQ(accent.hslHue(), 0);

    // A swatch, then a slider: no swatch matches any more.
    tap(editor->swatches()[5]);
    EXPECT_TRUE(editor->swatches()[5]->isSelected());
    editor->hueSlider()->setFocus();
    QTest::keyClick(editor->hueSlider(), Qt::Key_Right);
    for (auto* swatch : editor->swatches()) EXPECT_FALSE(swatch->isSelected());
    EXPECT_NE(editor->spec().accentValue, 0xFFE2734Cu);
}

TEST_F(ThemeScreens, LightChangesOnlyThePreviewAndBackDiscards) {
    start();
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // A copy, so the later read is compared with the state as it was before the click.
    const ThemeState before = container.read(themeProvider);
    const QRect light = editor->modeToggle()->segmentRect(false);
    QTest::mouseClick(editor->modeToggle(), Qt::LeftButton, {}, light.center());
    EXPECT_FALSE(editor->spec().isDark);
    EXPECT_EQ(editor->previewScope()->theme().brightness, Brightness::light);
    EXPECT_EQ(container.read(themeProvider), before);

    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    // Waits until the editor is destroyed, not just covered; otherwise openEditor() below could
    // find the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findChild<CustomThemeScreen*>(); }));
    EXPECT_FALSE(stored(customThemeSpecKey).isValid());
    EXPECT_EQ(openEditor()->spec(), CustomThemeSpec::defaultSpec());
}

TEST_F(ThemeScreens, ApplyStoresSelectsAndClosesOnceWhenClickedTwice) {
    // Starts with OLED on so that applying a light custom theme visibly has to clear it.
    start({{oledModeKey, true}, {themeModeKey, 2}});
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QRect light = editor->modeToggle()->segmentRect(false);
    QTest::mouseClick(editor->modeToggle(), Qt::LeftButton, {}, light.center());
    const CustomThemeSpec spec = editor->spec();
    EXPECT_EQ(navigator->depth(), 3);

    tap(editor->applyButton());
    // Sent before the first click's outcome is awaited. Handling both would pop twice and leave
    // the depth at 1, without the studio.
    tap(editor->applyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 2; }));
    // The wait above stops as soon as the depth reaches 2, so one more turn of the event loop
    // gives a late second pop the chance to show.
    QTest::qWait(0);
    EXPECT_EQ(navigator->depth(), 2) << "the studio stays";
    EXPECT_EQ(CustomThemeSpec::decode(stored(customThemeSpecKey).toString()), spec);
    EXPECT_EQ(stored(selectedThemeIdKey), "custom");
    EXPECT_EQ(stored(themeModeKey).toInt(), 0);
    EXPECT_EQ(stored(oledModeKey).toBool(), false);

    ASSERT_NE(host->currentSnackBar(), nullptr);
    // The snack bar lasts 4 seconds on the test's clock: present at 3999 ms, gone after 1 ms more.
    // Only its removal is awaited in real time.
    clock.advance(3999ms);
    EXPECT_NE(host->currentSnackBar(), nullptr);
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->currentSnackBar() == nullptr; }));
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(host->currentSnackBar(), nullptr) << "one snack bar";
    EXPECT_TRUE(studio->createCard()->isActive());
}

TEST_F(ThemeScreens, ApplyThatCannotStoreLeavesTheEditorOpen) {
    start({}, false);
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Picks a colour other than the default, so an editor that had been reset or reopened would be
    // noticed in the spec comparison.
    tap(editor->swatches()[2]);
    const CustomThemeSpec spec = editor->spec();
    tap(editor->applyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->applyButton()->isEnabled(); }));
    EXPECT_EQ(window.findChild<CustomThemeScreen*>(), editor);
    EXPECT_EQ(editor->spec(), spec);
    EXPECT_EQ(navigator->depth(), 3);
    EXPECT_EQ(host->currentSnackBar(), nullptr);
}

}  // namespace
