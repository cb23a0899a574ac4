/*
 * Clicks through the wallpaper page and checks what ends up in the preferences file, the snack bar
 * and the navigator. A successful choice is stored, confirmed and closes the page; a failed save
 * leaves the page open with a message. No sign-in or messages are needed, as the page is keyed by
 * chat id alone.
 */
#include <gtest/gtest.h>

#include "chat_views/chat_views_fixture.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/chat/providers/chat_wallpaper.h"
#include "features/chat/screens/wallpaper_selection_screen.h"

namespace vornex::test {
namespace {

class Wallpaper : public ChatViewTest {
protected:
    void SetUp() override {
        ChatViewTest::SetUp();
        openWindow();
    }
    WallpaperSelectionScreen* open() {
        return push(new WallpaperSelectionScreen(*container, QStringLiteral("direct_a_b")));
    }
    // Reads the file through a QSettings of its own, so it sees what was written and not what the
    // page believes. A missing key gives an empty string.
    QString stored() const {
        return QSettings(preferencesPath, QSettings::IniFormat)
            .value(QStringLiteral("wallpaper_direct_a_b"))
            .toString();
    }
    QString snackBar() const {
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }
    std::optional<QColor> read() {
        return chat_wallpaper::read(container->read(appPreferencesProvider),
                                    QStringLiteral("direct_a_b"));
    }
};

TEST_F(Wallpaper, AChoiceIsStoredConfirmedAndClosesThePage) {
    WallpaperSelectionScreen* page = open();
    QStringList names;
    for (const auto& c : page->choices()) names << c.name;
    EXPECT_EQ(names, (QStringList{"Default", "Blue", "Green", "Purple", "Orange", "Pink", "Teal",
                                  "Indigo"}));
    // Nothing is stored before the first choice, so the value read at the end must come from the
    // click.
    EXPECT_FALSE(read());
    click(page->tile(QStringLiteral("Blue")));
    settle();
    // Eight hex digits with alpha first: ff is opaque, then e3, f2 and fd for red, green and blue.
    EXPECT_EQ(stored(), "ffe3f2fd");
    EXPECT_EQ(snackBar(), "Wallpaper applied successfully");
    EXPECT_EQ(host->currentSnackBar()->background(), Argb(0xFFE3F2FD));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(read(), QColor::fromRgba(0xFFE3F2FD)) << "the chat screen reads it back";
}

TEST_F(Wallpaper, DefaultIsThePageColourOfTheTheme) {
    const AppTheme before = ThemeHost::instance().theme();
    AppTheme black = before;
    black.scaffoldBackgroundColor = 0xFF000000;
    // Black is in force only while the page is built, and the old theme is back before the click.
    // Storing ff000000 thus shows that the page took its default colour when it opened. The
    // restore also matters for other tests, since the theme host is shared.
    ThemeHost::instance().setTheme(black);
    WallpaperSelectionScreen* page = open();
    ThemeHost::instance().setTheme(before);
    click(page->tile(QStringLiteral("Default")));
    settle();
    EXPECT_EQ(stored(), "ff000000");
}

TEST_F(Wallpaper, AFailedSaveIsShownAndThePageStays) {
    preferencesPath = preferencesDir.path();  // a folder cannot be written as a file
    WallpaperSelectionScreen* page = open();
    click(page->tile(QStringLiteral("Teal")));
    settle();
    EXPECT_EQ(snackBar(), "Failed to save wallpaper: The preferences could not be stored");
    // Failure must not pop the page, so the user can choose again.
    EXPECT_EQ(navigator->currentPage(), page);
}

}  // namespace
}  // namespace vornex::test
