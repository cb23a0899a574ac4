/*
 * Offers ready-made replies as a scrolling row of chips and slides that row in and out.
 * QuickReplySuggestions builds a chip per text and passes a tapped text to its select handler.
 * AnimatedQuickReplySuggestions wraps it, choosing the texts from role and step and placing the
 * strip according to a single progress value from 0, closed, to 1, open. The animation and pin
 * both go through _apply, which keeps progress, visibility and position in agreement.
 */
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "features/pactoras/pactoras_style.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// The primary colour, made to read on the chip's wash of it over the composer's panel.
ZuvaTextStyle chipStyle(const QWidget* w) {
    const Argb primary = appTheme(w).colorScheme.primary;
    const Argb ground = zuva_contrast::over(primary.withOpacity(st::quickReplyFill), zuva(w).panel);
    return zuvaSansText(zuvaText(w), st::quickReplyTextSize, 500,
                        zuva_contrast::inkOn(primary, ground));
}

// A pill with the suggestion in the primary colour on a light wash of it.
class SuggestionChip final : public ZuvaInkWell {
public:
    explicit SuggestionChip(QString text) : _text(std::move(text)) {
        setObjectName(QStringLiteral("quick_reply_chip"));
        setAccessibleName(_text);
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, but this policy does not move the focus to the chip on a
        // click.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    const QString& text() const { return _text; }

    QSize sizeHint() const override {
        // Measured with the same style that paintEvent draws with, then rounded up so the text is
        // not squeezed by a fraction of a pixel.
        const QSizeF text = measureText(_text, chipStyle(this));
        const QMarginsF pad = st::quickReplyChipPadding;
        return {int(std::ceil(text.width() + pad.left() + pad.right())),
                int(std::ceil(text.height() + pad.top() + pad.bottom()))};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) updateGeometry();
        return ZuvaInkWell::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Argb primary = appTheme(this).colorScheme.primary;
        // Half a pixel in from each side, so the one-pixel border covers whole pixels and is not
        // cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(primary.withOpacity(st::quickReplyBorder).color(), 1));
        p.setBrush(primary.withOpacity(st::quickReplyFill).color());
        p.drawRoundedRect(box, st::quickReplyRadius, st::quickReplyRadius);
        // Painted over the wash and under the text. The radius is capped at half the height to
        // match the pill's outline: a radius of 20 on a box 30 high becomes 15.
        paintInk(p, box, std::min(st::quickReplyRadius, box.height() / 2));
        drawText(p, QRectF(rect()).marginsRemoved(st::quickReplyChipPadding), _text,
                 chipStyle(this), Qt::AlignCenter, 1);
    }

private:
    QString _text;
};

}  // namespace

QuickReplySuggestions::QuickReplySuggestions(QWidget* parent)
    : QWidget(parent), _scroll(new QScrollArea(this)), _row(new QWidget) {
    setObjectName(QStringLiteral("quick_replies"));
    setFixedHeight(st::quickRepliesHeight);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* row = new QHBoxLayout(_row);
    row->setContentsMargins(st::quickRepliesSidePadding, 0, st::quickRepliesSidePadding, 0);
    row->setSpacing(st::quickRepliesGap);
    // This stretch stays the last item in the row and takes the spare width, which keeps the chips
    // together on the left.
    row->addStretch(1);
    setUpZuvaScrollArea(_scroll, _row, Qt::ScrollBarAsNeeded);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(_scroll);
}

void QuickReplySuggestions::setSuggestions(const QStringList& texts) {
    // An unchanged list keeps its chips, so refreshing with the same texts does not rebuild the
    // row.
    if (texts == _texts) return;
    _texts = texts;
    // Deleting a chip also takes it out of the layout, so only the stretch is left before the new
    // ones are added.
    qDeleteAll(_chips);
    _chips.clear();
    auto* row = static_cast<QHBoxLayout*>(_row->layout());
    for (const QString& text : texts) {
        auto* chip = new SuggestionChip(text);
        // The text is captured by value, since the loop variable is gone by the time of a tap.
        chip->setOnTap([this, text] {
            if (_onSelect) _onSelect(text);
        });
        // Inserts just before the stretch: with the stretch alone the count is 1 and the index 0,
        // and the next chip goes to index 1. The chips therefore keep the order of the list.
        row->insertWidget(row->count() - 1, chip, 0, Qt::AlignVCenter);
        _chips << chip;
    }
    setVisible(!texts.isEmpty());
}

QSize QuickReplySuggestions::sizeHint() const {
    // Asks for the row's full natural width, with every chip in view; when given less, the row
    // scrolls.
    return {_row->sizeHint().width(), st::quickRepliesHeight};
}

AnimatedQuickReplySuggestions::AnimatedQuickReplySuggestions(QWidget* parent)
    : QWidget(parent),
      _strip(new QuickReplySuggestions(this)),
      _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("quick_replies_animated"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(st::quickRepliesHeight);
    _strip->setOnSelect([this](const QString& text) {
        // A strip still fading in or already fading out is not there yet.
        if (acceptsTaps() && _onSelect) _onSelect(text);
    });
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _apply(v.toDouble()); });
    // Fills the strip for the initial role and step, then puts it at the closed end without
    // animating.
    _refresh();
    _apply(0);
}

void AnimatedQuickReplySuggestions::setStep(qint64 step) {
    _step = step;
    _refresh();
}

void AnimatedQuickReplySuggestions::setRole(const QString& role) {
    _role = role;
    _refresh();
}

// Runs after either setter. Role and step may be set one after the other, as setSuggestions
// ignores a list that has not changed.
void AnimatedQuickReplySuggestions::_refresh() {
    _strip->setSuggestions(quickReplySuggestions(_role, _step));
}

// Can turn round in mid-slide: the new run starts from the present progress, so the strip does not
// jump.
void AnimatedQuickReplySuggestions::setOpen(bool open) {
    if (open == _open) return;
    _open = open;
    const double target = open ? 1 : 0;
    _animation->stop();
    const double distance = std::abs(target - _progress);
    // Already at the target, for example after pin(1) followed by opening, so there is nothing to
    // animate.
    if (distance == 0) return;
    _animation->setStartValue(_progress);
    _animation->setEndValue(target);
    // Scaled by the distance left, so the speed stays the same: closing from 0.25 takes a quarter
    // of the full time. At least 1 ms keeps a tiny distance from rounding to a zero duration.
    _animation->setDuration(
        std::max(1, int(std::lround(double(st::quickRepliesSlide.count()) * distance))));
    _animation->start();
}

// The strip's downward offset: the full rise at progress 0, shrinking to 0 when open.
double AnimatedQuickReplySuggestions::slide() const {
    return st::quickRepliesRise * (1 - ZuvaCurves::easeOutCubic().valueForProgress(_progress));
}

double AnimatedQuickReplySuggestions::fade() const {
    return ZuvaCurves::easeOut().valueForProgress(_progress);
}

// Stops the animation first, or its next value would overwrite the pinned one. _open is left as it
// was, so a later setOpen with that same value still does nothing.
void AnimatedQuickReplySuggestions::pin(double progress) {
    _animation->stop();
    _apply(std::clamp(progress, 0.0, 1.0));
}

void AnimatedQuickReplySuggestions::_apply(double progress) {
    // Stored before anything else, because fade() and slide() both read it.
    _progress = progress;
    // The widget is hidden, not just faint, until the fade reaches the threshold.
    setVisible(fade() >= st::quickRepliesShownFrom);
    _place();
}

void AnimatedQuickReplySuggestions::_place() {
    // The strip is as high as this widget, so while it is lowered Qt clips its bottom part at the
    // widget's edge.
    _strip->setGeometry(0, int(std::lround(slide())), width(), st::quickRepliesHeight);
}

QSize AnimatedQuickReplySuggestions::sizeHint() const {
    return {_strip->sizeHint().width(), st::quickRepliesHeight};
}

void AnimatedQuickReplySuggestions::resizeEvent(QResizeEvent*) {
    // The strip is in no layout here, so its width has to be renewed by hand on each resize.
    _place();
}

}  // namespace vornex
