#include "core/theme/design_kit.h"

#include <QApplication>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "platform/fonts/font_service.h"

namespace vornex {

void installDesignKit() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    auto& fonts = platform::FontService::instance();
    fonts.addBundledFamilies(QStringLiteral(":/fonts"));
    for (const char* family : {"Geist", "GeistMono", "InstrumentSerif", "Phosphor-Bold"})
        fonts.loadNow(QString::fromLatin1(family));
    // Text drawn in a fallback face until its family arrived is laid out again.
    QObject::connect(&fonts, &platform::FontService::familyLoaded, &ThemeHost::instance(),
                     [] { ThemeHost::instance().refreshFonts(); });

    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new ZuvaStyle);
    ThemeHost::instance().applyToApplication();
}

}  // namespace vornex
