#include <QStringList>
#include <memory>

#include "core/navigation/screen_table.h"
#include "features/market/cards/market_card_commands.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "startup/app_fixture.h"

namespace vornex::test {
namespace {

using ScreenRegistration = AppTest;

TEST_F(ScreenRegistration, TheComposedAppOpensRealScreensWhereTheDefaultsKeepEmptyPlaces) {
    const std::unique_ptr<QWidget> real(ScreenTable::shared().themeStudio(container()));
    EXPECT_NE(qobject_cast<ThemeStudioScreen*>(real.get()), nullptr);
    EXPECT_EQ(real->objectName(), "ThemeStudioScreen");

    const std::unique_ptr<QWidget> place(ScreenTable::defaults().themeStudio(container()));
    EXPECT_EQ(qobject_cast<ThemeStudioScreen*>(place.get()), nullptr);
    EXPECT_EQ(place->objectName(), "ThemeStudioScreen");
}

TEST_F(ScreenRegistration, TheSettingsAndTheProfileEditorKeepTheirPlacesNames) {
    const std::pair<ScreenTable::Plain ScreenTable::*, const char*> entries[] = {
        {&ScreenTable::settings, "vornex::SettingsScreen"},
        {&ScreenTable::profileEdit, "vornex::ProfileEditScreen"},
    };
    for (const auto& [entry, screenClass] : entries) {
        SCOPED_TRACE(screenClass);
        const std::unique_ptr<QWidget> real((ScreenTable::shared().*entry)(container()));
        const std::unique_ptr<QWidget> place((ScreenTable::defaults().*entry)(container()));
        EXPECT_STREQ(real->metaObject()->className(), screenClass);
        EXPECT_STRNE(place->metaObject()->className(), screenClass);
        EXPECT_EQ(real->objectName(), place->objectName());
    }
}

// The app starts only with every command a card's menu runs filled in.
TEST_F(ScreenRegistration, TheComposedAppLeavesNoCardCommandEmpty) {
    EXPECT_EQ(MarketCardCommands::shared().unfilled(), QStringList());
}

TEST_F(ScreenRegistration, TheImageViewerPlaceKeepsItsArguments) {
    const QStringList urls{QStringLiteral("https://cdn.example/a.jpg"),
                           QStringLiteral("https://cdn.example/b.jpg")};
    const std::unique_ptr<QWidget> place(
        ScreenTable::defaults().imageViewer(container(), urls, 1, QStringLiteral("deal-7-")));
    EXPECT_EQ(place->objectName(), "ImageViewerScreen");
    EXPECT_EQ(place->property("urls").toStringList(), urls);
    EXPECT_EQ(place->property("initialIndex").toInt(), 1);
    EXPECT_EQ(place->property("tagPrefix").toString(), "deal-7-");
}

}  // namespace
}  // namespace vornex::test
