#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/newsfeed/newsfeed_screens.h"
#include "l10n/app_localizations.h"
#include "newsfeed/newsfeed_fixture.h"

namespace vornex::test {

// A window with a navigator and its overlay host, shown offscreen and
// active, and the news feed's screens in the screen table (the other
// entries stay empty places).
class FeedScreenTest : public NewsfeedTest {
protected:
    void SetUp() override {
        NewsfeedTest::SetUp();
        ScreenTable::shared() = ScreenTable::defaults();
        registerNewsfeedScreens(ScreenTable::shared());
        window = std::make_unique<ThemeScope>(AppTheme::darkTheme());
        window->resize(720, 800);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
    }
    void TearDown() override {
        window.reset();
        ScreenTable::shared() = ScreenTable::defaults();
        NewsfeedTest::TearDown();
    }

    // Pushes `page` as the navigator's root and shows the window.
    void showRoot(QWidget* page) {
        navigator->push(page);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }
    QString snackBar() const {
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }
    void click(QWidget* widget, QPoint at = {}) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }

    std::unique_ptr<ThemeScope> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
