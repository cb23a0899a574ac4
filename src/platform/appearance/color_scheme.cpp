/*
 * Caches whether the platform's palette is dark, reading it at construction and again when the
 * event filter sees a theme or palette change, and signals only when the answer differs.
 */
#include "platform/appearance/color_scheme.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>

namespace vornex::platform {

PlatformColorScheme::PlatformColorScheme(QObject* parent)
    : ColorSchemeSource(parent), _dark(readIsDark()) {
    QCoreApplication::instance()->installEventFilter(this);
}

PlatformColorScheme& PlatformColorScheme::instance() {
    // The application owns the object as its parent, so the reference is valid only while the
    // application lives.
    static auto* scheme = new PlatformColorScheme(QCoreApplication::instance());
    return *scheme;
}

bool PlatformColorScheme::readIsDark() {
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    const QPalette* palette = theme ? theme->palette(QPlatformTheme::SystemPalette) : nullptr;
    // A platform without a palette of its own draws Qt's default, a light one.
    return palette && palette->color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

bool PlatformColorScheme::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ThemeChange || type == QEvent::ApplicationPaletteChange) {
        if (const bool dark = readIsDark(); dark != _dark) {
            // Stored before the signal, so that a directly connected slot calling isDark() gets
            // the new answer.
            _dark = dark;
            emit changed();
        }
    }
    return ColorSchemeSource::eventFilter(watched, event);
}

}  // namespace vornex::platform
