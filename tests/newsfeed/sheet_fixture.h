/*
 * Puts a themed window with an overlay host on top of the news-feed fixture, so that tests can
 * open sheets and inspect them. The window is built and shown once the base fixture is ready. The
 * lookup helpers then search whatever overlay is topmost at the moment of the call, so a sheet
 * must be open before its children can be found.
 */
#pragma once

#include <QApplication>
#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "l10n/app_localizations.h"
#include "newsfeed/newsfeed_fixture.h"

namespace vornex::test {

// The news-feed world with a window and its overlay host, shown offscreen
// and active, for the sheets.
class NewsfeedSheetTest : public NewsfeedTest {
protected:
    void SetUp() override {
        NewsfeedTest::SetUp();
        window = std::make_unique<ThemeScope>(AppTheme::darkTheme());
        window->resize(480, 560);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        host = new OverlayHost(window.get(), nullptr, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override {
        // The window goes first, while the clock handed to its host still stands in the base
        // fixture.
        window.reset();
        NewsfeedTest::TearDown();
    }

    QWidget* sheet() const { return host->topOverlay(); }
    template <typename T = QWidget>
    T* find(const char* name) const {
        // With no overlay open this yields null instead of searching the window behind it.
        QWidget* top = sheet();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QString snackBar() const {
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }
    void click(QWidget* widget) {
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The count of a logged end of some detached work.
    qsizetype ended(const char* label) const {
        return log.lines.count(QStringLiteral("✅ ") + QString::fromUtf8(label) +
                               QStringLiteral(" completed"));
    }

    std::unique_ptr<ThemeScope> window;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
