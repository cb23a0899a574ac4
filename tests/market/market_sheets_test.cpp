#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/browse/widgets/market_filter_sheet.h"
#include "features/market/widgets/category_picker_sheet.h"
#include "features/market/widgets/market_sheet_row.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

using namespace vornex;

namespace {

const QStringList categoryLabels{
    "Flight Controller", "Stacks",      "Motors",      "ESC",    "Goggles",
    "Battery & Charger", "Camera",      "Radio",       "Props",  "VTx / VRx",
    "Drone & Kits",      "Frame",       "Antenna",     "Combos", "LEDs",
    "Cables & Wires",    "Tools",       "Accessories", "PDB",    "Nuts & Bolts",
    "Connectors",        "3D Printing", "Fixed Wing",
};

using Choice = std::optional<std::optional<QString>>;  // none: nothing was chosen

// A window with a navigator, a form page holding a text field, and the overlay host.
class MarketSheets : public ::testing::Test {
protected:
    MarketSheets() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        auto* page = new QWidget;
        field = new QLineEdit(page);
        navigator->push(page);
        host = new OverlayHost(&window, navigator, clock);
        window.resize(480, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    CategoryPickerSheet::OnSelected record() {
        return [this](std::optional<QString> label) { chosen = label; };
    }
    QStringList rowTitles(QWidget* sheet) const {
        QStringList titles;
        for (MarketSheetRow* row : sheet->findChildren<MarketSheetRow*>())
            titles << row->look().title;
        return titles;
    }
    QStringList selected(QWidget* sheet) const {
        QStringList titles;
        for (MarketSheetRow* row : sheet->findChildren<MarketSheetRow*>())
            if (row->isSelected()) titles << row->look().title;
        return titles;
    }
    MarketSheetRow* row(const QString& title) const {
        QWidget* top = host->topOverlay();
        return top ? top->findChild<MarketSheetRow*>(QStringLiteral("sheet_row_") + title)
                   : nullptr;
    }
    static void click(ZuvaInkWell* well) {
        QTest::mouseClick(well, Qt::LeftButton, {}, well->boxRect().center());
    }

    ManualClock clock;
    ThemeScope window{AppTheme::darkTheme()};
    Navigator* navigator;
    QLineEdit* field;
    OverlayHost* host;
    ProviderContainer container;
    Choice chosen;
};

}  // namespace

TEST(MarketCategories, AreTheTwentyThreeInOrderEachWithItsOwnGlyph) {
    ProviderContainer container;
    const QList<MarketCategory> categories = container.read(marketCategoriesProvider);
    QStringList labels;
    QSet<char16_t> glyphs;
    for (const MarketCategory& category : categories) {
        labels << category.label;
        EXPECT_FALSE(category.icon.isNull()) << category.label.toStdString();
        glyphs.insert(category.icon.codePoint);
    }
    EXPECT_EQ(labels, categoryLabels);
    EXPECT_EQ(glyphs.size(), 23);
    EXPECT_FALSE(labels.contains("Other"));
}

TEST_F(MarketSheets, TheFilterMarksTheCategoryInForceAndClearGivesNone) {
    const struct {
        std::optional<QString> current;
        const char* marked;
    } cases[] = {{std::nullopt, "All categories"}, {QStringLiteral("Goggles"), "Goggles"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        const std::unique_ptr<ZuvaSheetCard> card(
            MarketFilterSheet::card(marketCategories(), record(), c.current));
        EXPECT_EQ(rowTitles(card.get()), QStringList{"All categories"} + categoryLabels);
        EXPECT_EQ(selected(card.get()), QStringList{c.marked});
        EXPECT_EQ(card->findChild<QWidget*>("filter_clear") != nullptr, c.current.has_value());
    }

    auto shown = MarketFilterSheet::show(navigator, container, record(), QStringLiteral("Goggles"));
    ASSERT_EQ(host->openCount(), 1);
    // Opened at 0.6 of the window's height.
    EXPECT_NEAR(host->topOverlay()->height(), 0.6 * window.height(), 2);
    auto* clear = host->topOverlay()->findChild<ZuvaInkWell*>("filter_clear");
    ASSERT_TRUE(clear);
    click(clear);
    EXPECT_EQ(chosen, Choice(std::optional<QString>()));
    test::await(std::move(shown));
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(MarketSheets, AChoiceCallsBackThenClosesAndADismissalCallsNothing) {
    // The same category again still reaches the callback.
    auto shown = MarketFilterSheet::show(navigator, container, record(), QStringLiteral("Props"));
    click(row(QStringLiteral("Props")));
    EXPECT_EQ(chosen, Choice(QStringLiteral("Props")));
    test::await(std::move(shown));

    chosen.reset();
    shown = MarketFilterSheet::show(navigator, container, record(), std::nullopt);
    QTest::keyClick(host->topOverlay(), Qt::Key_Escape);
    test::await(std::move(shown));
    EXPECT_EQ(chosen, std::nullopt);

    int type = -1;
    auto menu = MarketTypeMenuSheet::show(
        navigator, [&](int index) { type = index; }, 2);
    EXPECT_EQ(selected(host->topOverlay()), QStringList{"Buy"});
    EXPECT_EQ(rowTitles(host->topOverlay()), (QStringList{"All", "Sell", "Buy"}));
    QTest::keyClick(row(QStringLiteral("Sell")), Qt::Key_Return);
    test::await(std::move(menu));
    EXPECT_EQ(type, 1);
}

TEST_F(MarketSheets, ThePickerTakesTheFocusFirstAndGivesNoneForAllCategories) {
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    CategoryPickerSheet::show(marketCategories(), field, record(), std::nullopt);
    EXPECT_FALSE(field->hasFocus());
    ASSERT_EQ(host->openCount(), 1);
    QWidget* sheet = host->topOverlay();
    EXPECT_EQ(sheet->objectName(), "CategoryPickerSheet");
    EXPECT_EQ(rowTitles(sheet), QStringList{"All Categories"} + categoryLabels);
    EXPECT_EQ(selected(sheet), QStringList{"All Categories"});
    EXPECT_NEAR(sheet->height(), 0.6 * window.height(), 2);
    click(row(QStringLiteral("All Categories")));
    EXPECT_EQ(chosen, Choice(std::optional<QString>()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    // A form's category is checked; a click outside chooses nothing.
    chosen.reset();
    CategoryPickerSheet::show(marketCategories(), field, record(), QStringLiteral("Frame"));
    EXPECT_EQ(selected(host->topOverlay()), QStringList{"Frame"});
    QTest::mouseClick(host->topOverlay()->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    EXPECT_EQ(chosen, std::nullopt);
}

// The keyboard alone: the sheets open on the row in force (else the first),
// the arrows move between rows, Enter chooses.
TEST_F(MarketSheets, TheSheetsOpenOnTheRowInForceAndTheArrowsAndEnterChoose) {
    auto shown = MarketFilterSheet::show(navigator, container, record(), QStringLiteral("Goggles"));
    EXPECT_TRUE(row(QStringLiteral("Goggles"))->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(row(QStringLiteral("Battery & Charger"))->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(chosen, Choice(QStringLiteral("Battery & Charger")));
    test::await(std::move(shown));

    // Far down the list, the row in force is scrolled into view.
    chosen.reset();
    shown = MarketFilterSheet::show(navigator, container, record(), QStringLiteral("Fixed Wing"));
    MarketSheetRow* last = row(QStringLiteral("Fixed Wing"));
    EXPECT_TRUE(last->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QRect inSheet(last->mapTo(host->topOverlay(), QPoint(0, 0)), last->size());
        return host->topOverlay()->rect().contains(inSheet);
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(last->hasFocus()) << "the last row keeps it";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::await(std::move(shown));
    EXPECT_EQ(chosen, std::nullopt);

    int type = -1;
    auto menu = MarketTypeMenuSheet::show(
        navigator, [&](int index) { type = index; }, 0);
    EXPECT_TRUE(row(QStringLiteral("All"))->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    test::await(std::move(menu));
    EXPECT_EQ(type, 1);
}
