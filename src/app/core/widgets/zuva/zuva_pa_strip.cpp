/*
 * Paints a deal's progress strip by hand: number, title and amount on top, the step scrubber, then
 * the step name and count. Styles and rectangles are worked out afresh from the widget's theme
 * through shared helpers, so the dot's repaint square and the full painting agree on where things
 * are. A pulse owned by the strip asks for repaints of that square, and the paint event stops
 * early when nothing outside it is due. New fields change what is shown but not the height, which
 * rests on the fonts and fixed gaps alone.
 */
#include "core/widgets/zuva/zuva_pa_strip.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "core/widgets/zuva/zuva_step_scrubber.h"

namespace vornex {

namespace {

constexpr double padX = 14;
constexpr double padY = 10;
constexpr double gap = 10;
constexpr double rowGap = 6;
constexpr double scrubberHeight = 14;

struct StripStyles {
    ZuvaTextStyle number, title, amount, step, count;
};

// The colours come from textColors, so what is painted matches what that method reports. Nothing
// is cached, so a theme change leaves no stale style behind.
StripStyles stylesOf(const QWidget* widget) {
    const ZuvaPaStrip::TextColors c = ZuvaPaStrip::textColors(zuva(widget));
    const ZuvaTextStyles& s = zuvaText(widget);
    return {zuvaMonoText(s, 10, 500, c.number, 0.9), zuvaSansText(s, 12.5, 600, c.title),
            zuvaMonoText(s, 13, 700, c.amount), zuvaMonoText(s, 9.5, 600, c.step, 1.0),
            zuvaMonoText(s, 9.5, 500, c.count, 1.0)};
}

// Measured on a fixed sample with a capital and a descender, so a line keeps its height whatever
// text it holds, even an empty one.
double lineHeight(const ZuvaTextStyle& style) {
    return measureText(QStringLiteral("Ag"), style).height();
}

// The extra pixel at the bottom belongs to the hairline. A strip of 360 by 76 leaves its content x
// from 14 to 346 and y from 10 to 65.
QRectF contentIn(const QRect& rect) {
    return QRectF(rect).adjusted(padX, padY, -padX, -padY - 1);
}

double topRowHeight(const StripStyles& s) {
    return std::max({lineHeight(s.number), lineHeight(s.title), lineHeight(s.amount)});
}

// Both pulseRect and paintEvent take the scrubber's place from here; if they differed, the dot
// could be painted outside the square repainted for it.
QRectF scrubberIn(const QRectF& content, const StripStyles& s) {
    return QRectF(content.left(), content.top() + topRowHeight(s) + rowGap, content.width(),
                  scrubberHeight);
}

}  // namespace

ZuvaPaStrip::TextColors ZuvaPaStrip::textColors(const ZuvaTokens& t) {
    namespace contrast = zuva_contrast;
    const Argb background = t.panel2;
    // The values follow the order in which TextColors declares them, so a reordered field there
    // needs the same change here.
    return {background,
            contrast::readable(t.inkMute, background),
            contrast::readable(t.ink, background),
            contrast::readable(t.ink, background),
            contrast::accentText(t, background),
            contrast::readable(t.inkSoft, background)};
}

ZuvaPaStrip::ZuvaPaStrip(Fields fields, QWidget* parent)
    : ZuvaInkWell(parent),
      _fields(std::move(fields)),
      _pulse(new ZuvaPulse(ZuvaStepScrubber::pulseHalfPeriod, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateOpacity();
    // A frame of the breathing changes the dot's square alone.
    connect(_pulse, &ZuvaPulse::changed, this, [this] { update(pulseRect()); });
    _pulse->start();
}

QRect ZuvaPaStrip::pulseRect() const {
    const QRectF dot = ZuvaStepScrubber::dotRect(scrubberIn(contentIn(rect()), stylesOf(this)),
                                                 _fields.current, _fields.total);
    // The dot's square grows by the widest halo plus a pixel on each side, then rounds outward to
    // whole pixels so no soft edge is left unpainted. Without a dot the result is an empty rect,
    // which contains no paint area, so paintEvent goes on to the full painting.
    const double reach = ZuvaStepScrubber::haloMax + 1;
    return dot.isEmpty() ? QRect() : dot.adjusted(-reach, -reach, reach, reach).toAlignedRect();
}

void ZuvaPaStrip::setFields(Fields fields) {
    _fields = std::move(fields);
    updateGeometry();
    update();
}

QString ZuvaPaStrip::countText() const {
    return QStringLiteral("%1 / %2").arg(_fields.current).arg(_fields.total);
}

QSize ZuvaPaStrip::sizeHint() const {
    const StripStyles s = stylesOf(this);
    const double top = std::max({lineHeight(s.number), lineHeight(s.title), lineHeight(s.amount)});
    const double bottom = std::max(lineHeight(s.step), lineHeight(s.count));
    // The fixed parts add up to 47: two paddings of 10, two gaps of 6, the scrubber's 14 and the
    // hairline's 1. With a top line of 16 and a bottom line of 12 the strip is 75 high.
    const double height = padY + top + rowGap + scrubberHeight + rowGap + bottom + padY + 1;
    return QSize(360, int(std::ceil(height)));
}

QSize ZuvaPaStrip::minimumSizeHint() const {
    // The width may shrink to nothing because paintEvent gives the title only the room left over,
    // while the height must hold both lines.
    return QSize(0, sizeHint().height());
}

bool ZuvaPaStrip::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        // A new theme can change the text heights as well as the fill's alpha, so the layout asks
        // for the size again and the opaque flag is set anew.
        updateGeometry();
        updateOpacity();
    }
    return ZuvaInkWell::event(event);
}

void ZuvaPaStrip::updateOpacity() {
    // On its opaque fill the strip hides what lies under it, which then need
    // not be painted for each of the dot's frames.
    setAttribute(Qt::WA_OpaquePaintEvent, zuva(this).panel2.alpha() == 255);
}

void ZuvaPaStrip::paintEvent(QPaintEvent* event) {
    const ZuvaTokens& t = zuva(this);
    const StripStyles s = stylesOf(this);
    QPainter p(this);
    // The whole rect is filled first because, with the opaque flag set, Qt does not clear the area
    // beforehand and earlier frames would stay visible.
    p.fillRect(rect(), QColor(t.panel2));
    p.fillRect(QRectF(0, height() - 1, width(), 1), QColor(t.line));
    paintInk(p, QRectF(rect()).adjusted(0, 0, 0, -1), 0);

    const QRectF content = contentIn(rect());
    const QRectF scrubber = scrubberIn(content, s);
    const auto paintScrubber = [&] {
        ZuvaStepScrubber::paint(p, scrubber, _fields.current, _fields.total, false, _pulse->value(),
                                t);
    };
    // The dot's frames: no text reaches into its square.
    if (pulseRect().contains(event->rect())) return paintScrubber();
    // The top row sits on one baseline.
    const double ascent =
        std::max({zuvaAscent(s.number), zuvaAscent(s.title), zuvaAscent(s.amount)});
    // Each text moves down by the difference between the tallest ascent and its own: ascents of
    // 10, 12 and 13 give shifts of 3, 1 and 0.
    auto place = [&](const ZuvaTextStyle& style, double left, double width) {
        return QRectF(left, content.top() + ascent - zuvaAscent(style), width, lineHeight(style));
    };
    const QString number = numberText();
    const double numberWidth = measureText(number, s.number).width();
    const double amountWidth =
        _fields.amountText.isEmpty() ? 0 : measureText(_fields.amountText, s.amount).width();
    drawText(p, place(s.number, content.left(), numberWidth), number, s.number, Qt::AlignLeft, 1);
    const double titleLeft = content.left() + numberWidth + gap;
    // The title gets what the number and the amount leave. With content from 14 to 346, a number
    // 60 wide and an amount 50 wide, it runs from 84 to 286; without an amount it runs to 346.
    // When nothing is left it is not drawn.
    const double titleRight = content.right() - (amountWidth > 0 ? amountWidth + gap : 0);
    if (titleRight > titleLeft)
        drawText(p, place(s.title, titleLeft, titleRight - titleLeft), _fields.title, s.title,
                 Qt::AlignLeft, 1);
    if (amountWidth > 0)
        drawText(p, place(s.amount, content.right() - amountWidth, amountWidth), _fields.amountText,
                 s.amount, Qt::AlignLeft, 1);

    paintScrubber();

    const double bottomTop = scrubber.bottom() + rowGap;
    const QString count = countText();
    const double countWidth = measureText(count, s.count).width();
    // The count is measured first so that the step name stops a gap short of it: 332 of content
    // and a count 40 wide leave the name 282.
    drawText(
        p,
        QRectF(content.left(), bottomTop, content.width() - countWidth - gap, lineHeight(s.step)),
        stepText(), s.step, Qt::AlignLeft, 1);
    drawText(p, QRectF(content.right() - countWidth, bottomTop, countWidth, lineHeight(s.count)),
             count, s.count, Qt::AlignLeft, 1);
}

}  // namespace vornex
