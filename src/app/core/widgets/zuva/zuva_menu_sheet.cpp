/*
 * Builds the rows of a menu sheet and runs the action picked from it. A tapped row pops the route
 * with its index as the result; show() waits for that result, checks it against its own option
 * list and runs the matching action. The rows must therefore be built in the order of that list.
 */
#include "core/widgets/zuva/zuva_menu_sheet.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_sheet.h"

namespace vornex {

namespace {

constexpr int paddingX = 20;
constexpr int paddingY = 14;
constexpr qreal iconSize = 18;
constexpr int iconGap = 14;
constexpr double labelSize = 14;
constexpr int labelWeight = 500;

ZuvaTextStyle labelStyle(const QWidget* widget, Argb colour) {
    ZuvaTextStyle style = zuvaText(widget).body.withSize(labelSize);
    style.weight = labelWeight;
    style.lineHeight.reset();
    style.color = colour;
    return style;
}

}  // namespace

ZuvaMenuRow::ZuvaMenuRow(const ZuvaMenuOption& option, int index, bool last, QWidget* parent)
    : ZuvaInkWell(parent), _option(option), _last(last) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!_option.disabled) {
        setCursor(Qt::PointingHandCursor);
        setOnTap([this, index] { popCurrentRoute(this, index); });
    }
}

Argb ZuvaMenuRow::colour() const {
    const ZuvaTokens& tokens = zuva(this);
    if (_option.disabled) return tokens.inkMute;
    return _option.color ? zuva_contrast::roleInk(tokens, *_option.color) : tokens.ink;
}

QSize ZuvaMenuRow::sizeHint() const {
    const QSizeF label = measureText(_option.label, labelStyle(this, colour()));
    // The taller of icon and label sets the height: with a 17-px label the icon wins, giving 28 +
    // 18 = 46, and one more pixel for the divider unless the row is the last.
    const qreal content = qMax<qreal>(iconSize, label.height());
    return {int(std::ceil(2 * paddingX + iconSize + iconGap + label.width())),
            int(std::ceil(2 * paddingY + content)) + (_last ? 0 : 1)};
}

bool ZuvaMenuRow::event(QEvent* event) {
    // A new theme can change the label's font and so its measured size.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void ZuvaMenuRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect().adjusted(0, 0, 0, _last ? 0 : -1);
    paintInk(painter, box, 0);
    if (!_last) painter.fillRect(QRectF(0, height() - 1, width(), 1), zuva(this).line.color());
    const Argb ink = colour();
    const QRectF content = box.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    // The icon takes the option's token as it is, while the label uses colour(), which passes that
    // token through roleInk().
    paintZuvaIcon(
        painter, QRectF(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize),
        _option.icon, iconSize,
        (_option.color && !_option.disabled ? zuva(this).*(*_option.color) : ink).color());
    const QRectF label = content.adjusted(iconSize + iconGap, 0, 0, 0);
    drawText(painter, label, _option.label, labelStyle(this, ink),
             Qt::AlignLeft | Qt::AlignVCenter);
}

ZuvaSheetCard* ZuvaMenuSheet::card(const QList<ZuvaMenuOption>& options) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < options.size(); ++i)
        column->addWidget(new ZuvaMenuRow(options[i], i, i == options.size() - 1));
    return new ZuvaSheetCard(body);
}

// The options are taken by value so that they live in the coroutine's frame across the wait; a
// reference could dangle by then.
QCoro::Task<> ZuvaMenuSheet::show(QWidget* widget, QList<ZuvaMenuOption> options) {
    OverlayHost* host = OverlayHost::of(widget);
    if (!host) co_return;
    const QVariant chosen = co_await host->showModalBottomSheet(card(options));
    // The sheet has closed: the action acts on the page beneath.
    bool ok = false;
    const int index = chosen.toInt(&ok);
    // An invalid result converts to 0, the first option's index, so validity and ok are checked as
    // well as the range.
    if (!chosen.isValid() || !ok || index < 0 || index >= options.size()) co_return;
    const ZuvaMenuOption& option = options[index];
    if (!option.disabled && option.onTap) option.onTap();
}

}  // namespace vornex
