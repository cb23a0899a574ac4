/*
 * Brings the fonts, the widget style and the palette into use. Static flags make the preparation
 * and the installation run once each, so the entry points may be called repeatedly; the full
 * installation is the early one followed by the wait for the fonts.
 */
#include "core/theme/design_kit.h"

#include <QApplication>
#include <QGuiApplication>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "platform/fonts/font_service.h"

namespace vornex {

void prepareDesignKit() {
    static bool prepared = false;
    // Without an application object this returns before the flag is set, so a later call can still
    // do the work.
    if (prepared || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    prepared = true;

    auto& fonts = platform::FontService::instance();
    fonts.addBundledFamilies(QStringLiteral(":/fonts"));
    fonts.preload({QStringLiteral("Geist"), QStringLiteral("GeistMono"),
                   QStringLiteral("InstrumentSerif"), QStringLiteral("Phosphor-Bold")});
}

void installDesignKit() {
    installDesignKitAheadOfFonts();
    designKitFontsReady();
}

void designKitFontsReady() {
    platform::FontService::instance().finishPreload();
}

void installDesignKitAheadOfFonts() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    prepareDesignKit();
    auto& fonts = platform::FontService::instance();
    // Text drawn in a fallback face until its family arrived is laid out again.
    QObject::connect(&fonts, &platform::FontService::familyLoaded, &ThemeHost::instance(),
                     [] { ThemeHost::instance().refreshFonts(); });

    // Only a QApplication has a widget style, and it takes ownership of the one passed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new ZuvaStyle);
    ThemeHost::instance().applyToApplication();
}

}  // namespace vornex
