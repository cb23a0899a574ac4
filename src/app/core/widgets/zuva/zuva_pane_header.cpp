/*
 * Lays out and paints a pane's header: a leading slot, a title over a subtitle, and a row of
 * actions, on a panel with a bottom hairline and an optional glowing line on top. The title block
 * is a private widget that measures, shortens and draws its own text, and the header's setters
 * pass new text to it. The leading slot holds either a given component or a back button, and one
 * method decides which whenever either input changes. Widgets given to the header are owned by it
 * and deleted when replaced.
 */
#include "core/widgets/zuva/zuva_pane_header.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_named_style.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

constexpr int paddingX = 10;
constexpr int paddingY = 8;
constexpr int borderWidth = 1;
constexpr int titleGap = 10;
constexpr int actionGap = 2;
constexpr int subtitleGap = 1;
constexpr int backBox = 36;
constexpr qreal backIcon = 18;
constexpr double accentGlowBlur = 12;

// The styles carry no colour here; the paint event adds it from the current theme, and measuring
// does without it.
ZuvaTextStyle titleStyle() {
    return zuvaNamedStyle(zuvaSans, 17, 700, -0.3, 1.2);
}

ZuvaTextStyle subtitleStyle() {
    return zuvaNamedStyle(zuvaMono, 10, 400, 0.6);
}

QString elided(const QString& text, const ZuvaTextStyle& style, qreal width) {
    if (measureText(text, style).width() <= width) return text;
    // Font metrics count at the font's own size, before the style's scale, so the width is
    // converted first: 100 px at a scale of 0.5 allows 200. A negative width counts as zero.
    return QFontMetricsF(style.font())
        .elidedText(text, Qt::ElideRight, qMax(0.0, width) / style.fontScale());
}

// The title over the subtitle, taking the width the row leaves.
class PaneTitle final : public QWidget {
public:
    explicit PaneTitle(QWidget* parent) : QWidget(parent) {
        // Ignoring the width hint lets a long title be cut with an ellipsis instead of widening
        // the pane.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QString title;
    QString subtitle;

    QString shownTitle() const { return elided(title, titleStyle(), width()); }
    QString shownSubtitle() const { return elided(subtitle, subtitleStyle(), width()); }

    QSize sizeHint() const override {
        qreal height = measureText(title, titleStyle()).height();
        // An empty subtitle takes neither a line nor the gap, so the header gets lower without
        // one.
        if (!subtitle.isEmpty())
            height += subtitleGap + measureText(subtitle, subtitleStyle()).height();
        return {0, int(std::ceil(height))};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) updateGeometry();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        QPainter painter(this);
        ZuvaTextStyle titleText = titleStyle();
        titleText.color = tokens.ink;
        const qreal titleHeight = measureText(title, titleText).height();
        // Height beyond the hint is split evenly above and below: 40 px for a hint of 33 starts
        // the title at 3.5.
        qreal top = (height() - sizeHint().height()) / 2.0;
        drawText(painter, QRectF(0, top, width(), titleHeight), shownTitle(), titleText,
                 Qt::AlignLeft | Qt::AlignTop, 1);
        if (subtitle.isEmpty()) return;
        ZuvaTextStyle subtitleText = subtitleStyle();
        subtitleText.color = tokens.inkMute;
        top += titleHeight + subtitleGap;
        drawText(painter, QRectF(0, top, width(), height() - top), shownSubtitle(), subtitleText,
                 Qt::AlignLeft | Qt::AlignTop, 1);
    }
};

}  // namespace

ZuvaPaneHeader::ZuvaPaneHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QFrame(parent),
      _row(new QHBoxLayout(this)),
      _leadingSlot(new QHBoxLayout),
      _actions(new QHBoxLayout),
      _titleView(new PaneTitle(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The bottom margin has one pixel more, which keeps the row off the hairline.
    _row->setContentsMargins(paddingX, paddingY, paddingX, paddingY + borderWidth);
    _row->setSpacing(0);
    _leadingSlot->setContentsMargins({});
    _actions->setContentsMargins({});
    _actions->setSpacing(0);
    _row->addLayout(_leadingSlot);
    // This gap stays when the leading slot is empty, so the title then starts 20 px from the edge.
    _row->addSpacing(titleGap);
    _row->addWidget(_titleView, 1);
    _row->addLayout(_actions);
    setTitle(title);
    setSubtitle(subtitle);
}

void ZuvaPaneHeader::setTitle(const QString& title) {
    // The cast holds because the constructor puts a PaneTitle here and nothing in this code
    // replaces it.
    auto* view = static_cast<PaneTitle*>(_titleView);
    view->title = title;
    view->updateGeometry();
    view->update();
}

void ZuvaPaneHeader::setSubtitle(const QString& subtitle) {
    auto* view = static_cast<PaneTitle*>(_titleView);
    view->subtitle = subtitle;
    view->updateGeometry();
    view->update();
}

void ZuvaPaneHeader::setLeading(QWidget* leading) {
    // Giving the same widget again must stop here, or the next line would delete the one being
    // set. Null removes the current component and lets the back button return if there is a
    // handler.
    if (_leading == leading) return;
    delete _leading;
    _leading = leading;
    if (leading) _leadingSlot->addWidget(leading, 0, Qt::AlignVCenter);
    updateLeading();
}

void ZuvaPaneHeader::setOnBack(std::function<void()> onBack) {
    _onBack = std::move(onBack);
    updateLeading();
}

void ZuvaPaneHeader::setActions(const std::vector<QWidget*>& actions) {
    // Spacings are items without a widget, so deleting their null widget does nothing. The old
    // actions are destroyed before the new ones go in, so `actions` must not hold a widget from
    // the previous set.
    while (QLayoutItem* item = _actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget* action : actions) {
        _actions->addSpacing(actionGap);
        _actions->addWidget(action, 0, Qt::AlignVCenter);
    }
}

void ZuvaPaneHeader::setAccentLine(bool accentLine) {
    if (_accentLine == accentLine) return;
    _accentLine = accentLine;
    update();
}

void ZuvaPaneHeader::setTopInset(int inset) {
    if (_topInset == inset) return;
    _topInset = inset;
    // Only the top margin grows, so an inset of 24 gives 32 above and still 9 below. The panel
    // colour covers the inset too, as it fills the whole rect.
    _row->setContentsMargins(paddingX, paddingY + inset, paddingX, paddingY + borderWidth);
}

ZuvaIconButton* ZuvaPaneHeader::backButton() const {
    return _back;
}

QString ZuvaPaneHeader::shownTitle() const {
    return static_cast<PaneTitle*>(_titleView)->shownTitle();
}

QString ZuvaPaneHeader::shownSubtitle() const {
    return static_cast<PaneTitle*>(_titleView)->shownSubtitle();
}

void ZuvaPaneHeader::updateLeading() {
    // A leading component wins over the back button.
    const bool wantsBack = !_leading && _onBack;
    if (wantsBack && !_back) {
        _back = new ZuvaIconButton(
            ZuvaIcons::back,
            [this] {
                // The handler is read at the press, so setOnBack can swap it without making a new
                // button.
                if (_onBack) _onBack();
            },
            backBox, backIcon, ZuvaIconTone::mute, tr("Back"), this);
        _leadingSlot->addWidget(_back, 0, Qt::AlignVCenter);
    } else if (!wantsBack && _back) {
        delete _back;
        // Cleared so that backButton() returns null and a later call can make a new button.
        _back = nullptr;
    }
}

void ZuvaPaneHeader::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), tokens.panel.color());
    painter.fillRect(QRect(0, height() - borderWidth, width(), borderWidth), tokens.line.color());
    if (!_accentLine) return;
    const QRectF line(0, 0, width(), 1);
    // The glow goes first so that the solid line lies over it.
    paintZuvaShadow(painter, line, 0, {tokens.voltageGlow, {}, accentGlowBlur, 0});
    painter.fillRect(line, tokens.voltage.color());
}

}  // namespace vornex
