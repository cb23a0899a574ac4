/*
 * Shows a run of themed text that wraps, reports the height it needs and can be selected and
 * copied. Style and colour are worked out afresh from the widget's theme for measuring, painting
 * and hit testing, so a theme change needs only a new layout and a repaint. Text comes in through
 * setText or is read from a source function, and both ways reset the selection and go through
 * relayout when the words differ. The selection is an anchor and a cursor, offsets into the text
 * that are equal when nothing is selected.
 */
#include "core/widgets/zuva/zuva_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "platform/clipboard/clipboard.h"

namespace vornex {

// The role is turned into a function that looks the style up in the widget's current theme at
// every call, so no style is stored that could go stale.
ZuvaText::ZuvaText(const QString& text, ZuvaTextRole role, std::optional<ZuvaColor> color,
                   QWidget* parent)
    : ZuvaText(
          text, [role](const QWidget* w) { return zuvaText(w).*role; }, color, parent) {}

ZuvaText::ZuvaText(const QString& text, ZuvaTextStyleOf style, std::optional<ZuvaColor> color,
                   QWidget* parent)
    : QWidget(parent), _text(text), _style(std::move(style)), _color(color) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZuvaText::setText(const QString& text) {
    // The source goes even when the text is equal, or a later change of language would overwrite
    // the text set here. Equal text leaves selection and layout alone.
    _source = {};
    if (text == _text) return;
    _text = text;
    // The old offsets could lie past the end of the new text.
    _anchor = _cursor = 0;
    relayout();
}

void ZuvaText::setTextSource(std::function<QString()> source) {
    _source = std::move(source);
    // Before it is polished the widget may not be placed where the source
    // finds its words.
    if (testAttribute(Qt::WA_WState_Polished)) reread();
}

// Differs from setText in that the source stays, to be read again at the next event that asks for
// it.
void ZuvaText::reread() {
    if (!_source) return;
    const QString text = _source();
    if (text == _text) return;
    _text = text;
    _anchor = _cursor = 0;
    relayout();
}

void ZuvaText::setColor(std::optional<ZuvaColor> color) {
    _color = color;
    update();
}

void ZuvaText::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

void ZuvaText::setMaxLines(int maxLines) {
    // Negative limits count as 0, which means no limit.
    _maxLines = std::max(0, maxLines);
    relayout();
}

void ZuvaText::setSelectable(bool selectable) {
    _selectable = selectable;
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    if (selectable) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
        // Without this a selection made earlier would stay painted with no way for the user to
        // clear it.
        select(0, 0);
    }
}

// The cursor may lie before the anchor after a backward drag: anchor 9 and cursor 4 give the five
// characters from offset 4.
QString ZuvaText::selectedText() const {
    const int from = std::min(_anchor, _cursor);
    return _text.mid(from, std::max(_anchor, _cursor) - from);
}

void ZuvaText::selectAll() {
    if (_selectable) select(0, int(_text.size()));
}

void ZuvaText::select(int anchor, int cursor) {
    // Mouse moves within one character repeat the same offsets, and this spares a repaint for
    // them.
    if (anchor == _anchor && cursor == _cursor) return;
    _anchor = anchor;
    _cursor = cursor;
    update();
}

ZuvaTextStyle ZuvaText::textStyle() const {
    ZuvaTextStyle style = _style(this);
    if (_color) style.color = zuva_contrast::roleInk(zuva(this), *_color);
    return style;
}

QStringList ZuvaText::shownLines() const {
    // The qualifier is needed: the member function of the same name hides the free one.
    return vornex::shownLines(_text, textStyle(), width(), _maxLines);
}

int ZuvaText::heightForWidth(int width) const {
    if (_text.isEmpty()) return 0;
    return int(std::ceil(measureText(_text, textStyle(), width, _maxLines).height()));
}

QSize ZuvaText::sizeHint() const {
    if (_text.isEmpty()) return {0, 0};
    const QSizeF size = measureText(_text, textStyle(), -1, _maxLines);
    // A pixel to spare, so that the text given exactly its width never wraps.
    return {int(std::ceil(size.width())) + 1, int(std::ceil(size.height()))};
}

QSize ZuvaText::minimumSizeHint() const {
    // Until a height has been fitted to a real width, the unwrapped hint stands in for it.
    return {0, _fittedHeight >= 0 ? _fittedHeight : sizeHint().height()};
}

void ZuvaText::relayout() {
    // Before the widget has been given a size its width means nothing, so the height is fitted
    // only once it was resized or has been fitted before.
    if (testAttribute(Qt::WA_Resized) || _fittedHeight >= 0)
        _fittedHeight = heightForWidth(width());
    updateGeometry();
    update();
}

Qt::Alignment ZuvaText::paintAlignment() const {
    // An alignment with only a horizontal part gets top added; one that names a vertical part is
    // used unchanged.
    return _alignment & Qt::AlignVertical_Mask ? _alignment : _alignment | Qt::AlignTop;
}

bool ZuvaText::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) relayout();
    // Shown is also when a text polished before it was placed first shows
    // where the source finds its words.
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::Show)
        reread();
    return QWidget::event(event);
}

void ZuvaText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layouts that do not ask for heightForWidth see the wrapped height as
    // the minimum.
    const int fitted = heightForWidth(width());
    // updateGeometry can make the layout resize this widget again, so it is called only when the
    // height really changed. That ends the cycle.
    if (fitted == _fittedHeight) return;
    _fittedHeight = fitted;
    updateGeometry();
}

void ZuvaText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZuvaTextStyle style = textStyle();
    if (_anchor == _cursor) {
        drawText(painter, rect(), _text, style, paintAlignment(), _maxLines);
        return;
    }
    const ZuvaTokens& tokens = zuva(this);
    const TextHighlight selection{.start = std::min(_anchor, _cursor),
                                  .end = std::max(_anchor, _cursor),
                                  .fill = tokens.voltage,
                                  .ink = tokens.voltageInk};
    drawText(painter, rect(), _text, style, paintAlignment(), _maxLines, &selection);
}

// Uses the same box, style, alignment and line limit as paintEvent, so a point maps to the
// character drawn there. A change to one must be made in both.
int ZuvaText::indexAt(const QPointF& point) const {
    return textIndexAt(rect(), _text, textStyle(), paintAlignment(), _maxLines, point);
}

void ZuvaText::mousePressEvent(QMouseEvent* event) {
    // Text that is not selectable leaves clicks to what it sits on.
    if (!_selectable || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = indexAt(event->position());
    // A press collapses the selection to one point; the anchor stays there while a drag moves the
    // cursor.
    select(index, index);
}

void ZuvaText::mouseMoveEvent(QMouseEvent* event) {
    if (!_selectable || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    select(_anchor, indexAt(event->position()));
}

void ZuvaText::mouseReleaseEvent(QMouseEvent* event) {
    // A selecting drag is no tap on what the text sits on.
    if (!_selectable) QWidget::mouseReleaseEvent(event);
}

void ZuvaText::keyPressEvent(QKeyEvent* event) {
    if (_selectable && event->matches(QKeySequence::Copy)) {
        // With nothing selected the copy key is still taken here, but the clipboard keeps what it
        // holds.
        if (_anchor != _cursor) platform::Clipboard::instance().setText(selectedText());
        return;
    }
    if (_selectable && event->matches(QKeySequence::SelectAll)) return selectAll();
    QWidget::keyPressEvent(event);
}

void ZuvaText::focusOutEvent(QFocusEvent* event) {
    // The selection goes whatever the reason for losing focus.
    select(0, 0);
    QWidget::focusOutEvent(event);
}

}  // namespace vornex
