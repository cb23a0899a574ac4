/*
 * Gives every test built on it a fresh dark window of 480 by 720, made in SetUp and destroyed in
 * TearDown, with a helper that sends it mouse clicks.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <memory>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "l10n/app_localizations.h"

namespace vornex::test {

// A window with the English catalogue and an overlay host, shown offscreen
// and active.
class AuctionWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<ThemeScope>(AppTheme::darkTheme());
        window->resize(480, 720);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        host = new OverlayHost(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }
    // Child widgets that a test laid out in the window are deleted here too.
    void TearDown() override { window.reset(); }

    void click(QWidget* widget) {
        // On null this leaves only the helper, so the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<ThemeScope> window;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
