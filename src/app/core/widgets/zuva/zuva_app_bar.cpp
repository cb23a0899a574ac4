/*
 * Paints an app bar's title and icon button from the theme's app-bar record, which is looked up
 * anew at each measuring and painting, so no style is stored here.
 */
#include "core/widgets/zuva/zuva_app_bar.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"

namespace vornex {

ZuvaAppBarTitle::ZuvaAppBarTitle(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ZuvaAppBarTitle::setText(const QString& text) {
    _text = text;
    updateGeometry();
    update();
}

QSize ZuvaAppBarTitle::sizeHint() const {
    // Rounded up, so that a fractional text width does not cost the last letters.
    const QSizeF size = measureText(_text, appTheme(this).appBarTheme.titleStyle);
    return {qCeil(size.width()), qCeil(size.height())};
}

QSize ZuvaAppBarTitle::minimumSizeHint() const {
    // Zero width lets a layout squeeze the title below its text, while the line keeps its full
    // height.
    return {0, sizeHint().height()};
}

bool ZuvaAppBarTitle::event(QEvent* event) {
    // A new theme may bring another title style, and with it another size hint.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void ZuvaAppBarTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, rect(), _text, appTheme(this).appBarTheme.titleStyle,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
}

void ZuvaAppBarIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto& icons = appTheme(this).appBarTheme.icons;
    const QRect box = boxRect();
    paintInk(painter, box, box.width() / 2.0);
    paintZuvaIcon(painter, box, icon(), icons.size, icons.color.color());
}

}  // namespace vornex
