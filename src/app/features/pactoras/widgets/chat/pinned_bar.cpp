/*
 * Paints a bar for one pinned message at a time and reports clicks on it. The owner supplies the
 * position, count and message through setPin, and the three text getters derive from these what
 * paintEvent draws. The bar does not move to another pin by itself: a click just calls the tap
 * handler, and the display changes when setPin is called again. Compact mode changes both the
 * height in sizeHint and the place of the preview in paintEvent, so the two must stay in step.
 */
#include "features/pactoras/widgets/chat/pinned_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/pactoras/pactoras_compact_style.h"
#include "features/pactoras/pactoras_style.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

ZuvaTextStyle titleStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::pinnedTitleSize, 600, zuva(w).ink);
}
// Same size as the title but lighter, since the sender is drawn in a row whose height is measured
// from the title alone.
ZuvaTextStyle senderStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::pinnedTitleSize, 400, zuva(w).inkMute);
}
ZuvaTextStyle previewStyle(const QWidget* w) {
    ZuvaTextStyle style =
        zuvaSansText(zuvaText(w), st::pinnedPreviewSize, 400, PinnedBar::previewInk(appTheme(w)));
    // The labels from pinPreview begin with emoji, and so may message texts; the extra family
    // supplies glyphs the text font lacks.
    style.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
    return style;
}

}  // namespace

PinnedBar::PinnedBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chat_pinned_bar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Hidden until setPin reports at least one pin.
    hide();
}

// Text wins over type, so an image with a caption shows the caption and one without shows the
// photo label. An empty message of an unknown type gets the general wording.
QString PinnedBar::pinPreview(const PactoraMessage& m) {
    if (!m.content.isEmpty()) return m.content;
    if (m.type == QLatin1String("image")) return QStringLiteral("📷 Photo");
    if (m.type == QLatin1String("video")) return QStringLiteral("🎥 Video");
    if (m.type == QLatin1String("file")) return QStringLiteral("📎 File");
    if (m.type == QLatin1String("audio")) return QStringLiteral("🎤 Voice message");
    return QStringLiteral("Pinned message");
}

// The panel colour is first laid over the page's ground, so the ink is chosen against the colour
// that the preview really stands on.
Argb PinnedBar::previewInk(const AppTheme& theme) {
    const ZuvaTokens& t = theme.tokens;
    return zuva_contrast::textInk(t.inkSoft,
                                  zuva_contrast::over(t.panel, zuva_contrast::pageGround(theme)));
}

// Expects k from 0. A count of 0 hides the bar, and a missing message is allowed: the sender is
// then empty and the preview generic.
void PinnedBar::setPin(int k, int count, std::optional<PactoraMessage> message) {
    _k = k;
    _count = count;
    _message = std::move(message);
    // Must come after the three members are set, because both texts are built from them.
    setAccessibleName(titleText() + QLatin1Char(' ') + previewText());
    setVisible(count > 0);
    update();
}

QString PinnedBar::titleText() const {
    QString title = QStringLiteral("Pinned");
    // k is shown from 1: k = 1 with a count of 3 gives "Pinned 2/3". A single pin gets no numbers.
    if (_count >= 2) title += QStringLiteral(" %1/%2").arg(_k + 1).arg(_count);
    return title;
}

QString PinnedBar::senderText() const {
    return _message ? _message->senderCallSign : QString();
}

QString PinnedBar::previewText() const {
    return _message ? pinPreview(*_message) : QStringLiteral("Pinned message");
}

void PinnedBar::setCompact(bool compact) {
    // Repeated calls with the same mode cause no new layout or repaint.
    if (_compact == compact) return;
    _compact = compact;
    updateGeometry();
    update();
}

QSize PinnedBar::sizeHint() const {
    const QMarginsF pad = _compact ? st::compactPinnedBarPadding : st::pinnedBarPadding;
    const double title = measureText(titleText(), titleStyle(this)).height();
    // Measures an "M" instead of the preview, so the height does not depend on the message's
    // content.
    const double preview = measureText(QStringLiteral("M"), previewStyle(this)).height();
    // Side by side the taller line decides, stacked they add up: a title of 16 and a preview of 18
    // need 18 in compact mode, and 34 plus the gap otherwise.
    const double height = _compact ? std::max(title, preview) : title + st::pinnedLineGap + preview;
    return {320, int(std::ceil(height + pad.top() + pad.bottom()))};
}

bool PinnedBar::event(QEvent* event) {
    // A theme change can alter the font metrics behind sizeHint, so the layout has to ask again.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void PinnedBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ZuvaTokens& t = zuva(this);
    const QRectF box(rect());
    // The panel goes down first, then the strip on the left edge, then the one-pixel line at the
    // bottom, which runs across the strip too.
    p.fillRect(box, t.panel.color());
    p.fillRect(QRectF(0, 0, st::pinnedBarEdge, box.height()), t.voltage.color());
    p.fillRect(QRectF(0, box.height() - 1, box.width(), 1), t.line.color());

    const QMarginsF pad = _compact ? st::compactPinnedBarPadding : st::pinnedBarPadding;
    const QRectF inner = box.marginsRemoved(pad);
    p.setRenderHint(QPainter::Antialiasing);
    paintZuvaIcon(p, QRectF(inner.left(), inner.top(), st::pinnedIconSize, inner.height()),
                  ZuvaIcons::pinned, st::pinnedIconSize, t.voltageDeep.color());
    const double left = inner.left() + st::pinnedIconSize + st::pinnedIconGap;
    const double width = inner.right() - left;
    const ZuvaTextStyle title = titleStyle(this);
    const QString titleLine = titleText();
    const QSizeF titleSize = measureText(titleLine, title);
    drawText(p, QRectF(left, inner.top(), width, titleSize.height()), titleLine, title);
    // Runs along the title row as pieces are drawn. The sender starts here, and in compact mode
    // the preview starts wherever it ends up.
    double x = left + titleSize.width() + st::pinnedIconGap;
    const QString sender = senderText();
    if (!sender.isEmpty()) {
        // Held at 0 when the title has already used up the row, so the rectangle does not get a
        // negative width.
        drawText(p, QRectF(x, inner.top(), std::max(0.0, inner.right() - x), titleSize.height()),
                 sender, senderStyle(this), Qt::AlignLeft | Qt::AlignTop, 1);
        // Without a sender x stays put, so a compact preview follows the title directly and leaves
        // no double gap.
        x += measureText(sender, senderStyle(this)).width() + st::pinnedIconGap;
    }
    // Compact: the preview follows on the same line, centred on it.
    const QRectF preview =
        _compact ? QRectF(x, inner.top(), std::max(0.0, inner.right() - x), inner.height())
                 : QRectF(left, inner.top() + titleSize.height() + st::pinnedLineGap, width,
                          inner.bottom() - (inner.top() + titleSize.height() + st::pinnedLineGap));
    // simplified() turns line breaks and runs of spaces into single spaces, so a message of
    // several lines reads as one.
    drawText(p, preview, previewText().simplified(), previewStyle(this),
             Qt::AlignLeft | (_compact ? Qt::AlignVCenter : Qt::AlignTop), 1);
}

void PinnedBar::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the bar before letting go cancels the click. The handler is optional and is
    // checked before the call.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

}  // namespace vornex
