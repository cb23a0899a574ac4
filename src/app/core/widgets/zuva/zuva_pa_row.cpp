/*
 * Draws a deal as a chat-list row, either as a standalone widget or through an item delegate that
 * paints the same row into a QListView. viewOf turns a ChatModel into a View of ready,
 * length-limited texts and flags, the layout helpers turn that View into line heights and boxes,
 * and paint draws from both. Height, painting and the pulse's small repaints share those helpers,
 * so a changed gap or line belongs there to keep them in step. Laid-out texts, measured line
 * heights, failed picture keys and the pulse are static and shared between rows.
 */
#include "core/widgets/zuva/zuva_pa_row.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <limits>

#include "core/theme/prepared_text_cache.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/bounded_text.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "core/widgets/zuva/zuva_step_scrubber.h"
#include "data/models/pactora_step_info.h"
#include "platform/async/clock.h"

namespace vornex {

namespace {

constexpr double padX = 14;
constexpr double padY = 12;
constexpr double thumbSide = 42;
constexpr double thumbGap = 12;
constexpr double edgeBar = 3;
constexpr double titleGap = 3;
constexpr double lastLineGap = 3;
constexpr double bottomGap = 7;
constexpr double scrubberHeight = 10;
constexpr double pillPadX = 7;
constexpr double pillPadY = 2;
constexpr double nameGap = 8;
constexpr double chipPadX = 10;
constexpr double chipPadY = 3;
constexpr double badgeMinWidth = 20;
constexpr double badgePadX = 6;
constexpr double badgePadY = 2;
constexpr double alertIcon = 12;
constexpr double mutedIcon = 13;
constexpr auto backgroundDuration = std::chrono::milliseconds(200);

// stylesOf fills these by position and the fields share one type, so a reordered field would
// compile and give texts the wrong style.
struct RowStyles {
    ZuvaTextStyle thumb, pill, name, amount, title, prefix, content, chip, time, badge, step,
        stepCount, deletion;
};

struct Scheme {
    Argb border, text, fill;
};

// Cancelled is tested first because viewOf also sets complete for a cancelled deal; the other
// order would give it the muted colours of a finished one.
Scheme schemeOf(const ZuvaTokens& t, const ZuvaPaRow::View& v) {
    if (v.cancelled) return {t.magma, t.magma, t.magmaDim};
    if (v.complete) return {t.line, t.inkSoft, t.paper2};
    return {t.voltageDeep, t.voltageDeep, t.voltageDim};
}

// Pending deletion wins over selection. A plain row gets a colour of zero alpha, which paint takes
// as nothing to fill, so what lies under the row shows through.
Argb backgroundFor(const ZuvaTokens& t, const ZuvaPaRow::View& v, bool selected) {
    if (v.pendingDeletion) return Argb::lerp(t.paper, t.magma.withOpacity(1), 0.06);
    if (selected) return t.panel2;
    return 0x00000000;
}

// The unread flag comes in with the colours because it also picks the weights: the content is 600
// instead of 400 and the time 600 instead of 500. Widths and heights therefore depend on it, while
// the colours themselves do not change a size.
RowStyles stylesOf(const QWidget* source, const ZuvaPaRow::TextColors& c) {
    const ZuvaTextStyles& s = zuvaText(source);
    ZuvaTextStyle badge = zuvaMonoText(s, 10, 700, c.badge);
    badge.lineHeight = 1.1;
    return {
        zuvaMonoText(s, 9, 700, c.thumb, 0.6),
        zuvaMonoText(s, 10.5, 700, c.pill, 0.6),
        zuvaSansText(s, 12.5, 500, c.name),
        zuvaMonoText(s, 12.5, 700, c.amount),
        zuvaSansText(s, 13, 600, c.title),
        zuvaSansText(s, 12, 600, c.prefix),
        zuvaSansText(s, 12, c.unread ? 600 : 400, c.content),
        zuvaSansText(s, 11, 600, c.chip),
        zuvaMonoText(s, 10, c.unread ? 600 : 500, c.time),
        badge,
        zuvaMonoText(s, 9.5, 600, c.step, 0.6),
        zuvaMonoText(s, 9.5, 500, c.stepCount, 0.6),
        zuvaMonoText(s, 10, 700, c.deletion, 0.6),
    };
}

// The styles alone, for sizes and places.
RowStyles stylesOf(const QWidget* source, const ZuvaPaRow::View& v) {
    const ZuvaTokens& t = zuva(source);
    return stylesOf(source, ZuvaPaRow::textColors(t, v, false, t.paper));
}

// The sample has a tall letter and one that reaches below the baseline, and the height does not
// depend on the text a row really shows.
double lineOf(const ZuvaTextStyle& style) {
    return measureText(QStringLiteral("Ag"), style).height();
}

// A row's texts are laid out once per text, style and width and drawn from
// then on, not laid out on every paint of the list.
PreparedTextCache& laidOut() {
    static PreparedTextCache cache(2048);
    return cache;
}

double widthOf(const QString& text, const ZuvaTextStyle& style) {
    return laidOut().get(text, style).size().width();
}

// One line of the row, elided to its box.
void drawLine(QPainter& p, const QRectF& box, const QString& text, const ZuvaTextStyle& style,
              Qt::Alignment alignment) {
    laidOut().get(text, style, box.width(), 1).draw(p, box, alignment);
}

// What a row keeps of a text from outside: more than any row is wide, so
// that the view is cheap to make, compare and key by on every paint.
constexpr int rowCharacters = 1000;

QString rowText(const QString& text) {
    return ShapedPart::of(text, rowCharacters, std::numeric_limits<qsizetype>::max()).text;
}

// The heights of the column's lines.
struct Lines {
    // A last of 0 means the row has no message line; columnHeight and paint then leave out its gap
    // as well.
    double top, title, last, bottom;
};

// Line heights depend on the theme's text styles alone, so they are measured
// once per set of styles rather than per row.
struct RowMetrics {
    double pill, name, amount, title, prefix, contentRead, contentUnread, chip, timeRead,
        timeUnread, badge, step, stepCount, deletion;
};

// Keeps one set of measures and takes them again when the widget's text styles differ from the
// measured ones, as after a theme change. The reference points at that one static set, so a later
// call for a widget with other styles changes the values behind it.
const RowMetrics& metricsOf(const QWidget* source) {
    static std::optional<ZuvaTextStyles> measured;
    static RowMetrics metrics;
    const ZuvaTextStyles& styles = zuvaText(source);
    if (!measured || !(*measured == styles)) {
        // Content and time have a read and an unread weight, so two sample views are measured; the
        // remaining styles are the same in both.
        ZuvaPaRow::View read, unread;
        unread.unread = true;
        const RowStyles r = stylesOf(source, read);
        const RowStyles u = stylesOf(source, unread);
        // Filled by position, so this order has to follow the fields of RowMetrics.
        metrics = {lineOf(r.pill),      lineOf(r.name),    lineOf(r.amount),  lineOf(r.title),
                   lineOf(r.prefix),    lineOf(r.content), lineOf(u.content), lineOf(r.chip),
                   lineOf(r.time),      lineOf(u.time),    lineOf(r.badge),   lineOf(r.step),
                   lineOf(r.stepCount), lineOf(r.deletion)};
        measured = styles;
    }
    return metrics;
}

// What the row's height depends on.
struct RowShape {
    // Two places fill these flags by position, shapeOf and the rowHeight that takes a ChatModel. A
    // swapped pair of bools would compile and give wrong heights.
    bool lastLine, sayHello, muted, unread, pendingDeletion;
};

// Each line is as high as its tallest part, with the padding of pills, chips and badges counted
// in, so paint can centre the smaller parts within it.
Lines linesOf(const RowMetrics& m, const RowShape& v) {
    Lines l;
    l.top = std::max({m.pill + 2 * pillPadY, m.name, m.amount});
    l.title = m.title;
    l.last = 0;
    if (v.lastLine) {
        const double message = v.sayHello
                                   ? m.chip + 2 * chipPadY
                                   : std::max(m.prefix, v.unread ? m.contentUnread : m.contentRead);
        l.last = std::max({message, v.unread ? m.timeUnread : m.timeRead, v.muted ? mutedIcon : 0.0,
                           v.unread ? m.badge + 2 * badgePadY : 0.0});
    }
    // The deletion notice takes the place of the scrubber. The step texts count even when the row
    // has no step info, so a row keeps its height when a step becomes known.
    l.bottom = v.pendingDeletion ? std::max(alertIcon, m.deletion)
                                 : std::max({scrubberHeight, m.step, m.stepCount});
    return l;
}

RowShape shapeOf(const ZuvaPaRow::View& v) {
    return {v.hasLastMessageLine(), v.showsSayHello(), v.muted, v.unread, v.pendingDeletion};
}

Lines linesOf(const QWidget* source, const ZuvaPaRow::View& v) {
    return linesOf(metricsOf(source), shapeOf(v));
}

// With lines of 20, 17 and 12 and no message, this is 20 + 3 + 17 + 7 + 12 = 59. A message line of
// 18 adds its own gap of 3 and makes it 80.
double columnHeight(const Lines& l) {
    return l.top + titleGap + l.title + (l.last > 0 ? lastLineGap + l.last : 0) + bottomGap +
           l.bottom;
}

// Centres vertically only; the left edge is taken as given. A 10 high box in a 20 high line starts
// 5 below the line's top.
QRectF centredIn(double left, double top, double lineHeight, double width, double height) {
    return QRectF(left, top + (lineHeight - height) / 2, width, height);
}

// The bottom line's geometry, shared by painting and the pulse's repaints.
struct BottomLine {
    QRectF scrubber;
    QRectF stepText;
};

// Step text sits at the right and the scrubber gets what is left of it. In a column of 300 with a
// natural text width of 250 and a count of 40, the text is held to 60%, 180, and the scrubber gets
// 300 - 180 - 8 = 112. In a column of 50 the 60% would be 30, so the count's 40 wins and the
// scrubber keeps 2.
BottomLine bottomLineOf(const QRectF& column, double top, const Lines& l, const RowStyles& s,
                        const ZuvaPaRow::View& v) {
    BottomLine b;
    double right = column.right();
    if (v.stepInfo) {
        // The count always shows whole; a long step name gives way.
        const double count = std::ceil(widthOf(v.stepCount(), s.stepCount));
        const double natural = widthOf(v.stepTitle(), s.step) + count;
        const double width =
            std::min(std::max(std::min(natural, column.width() * 0.6), count), column.width());
        b.stepText = QRectF(right - width, top, width, l.bottom);
        right -= width + 8;
    }
    b.scrubber = centredIn(column.left(), top, l.bottom, std::max(0.0, right - column.left()),
                           scrubberHeight);
    return b;
}

// The text column beside the thumb, from the row's top padding; its height
// is left to the lines.
QRectF columnIn(const QRectF& rect) {
    // A row 360 wide gives a column that starts 68 from its left edge and is 360 - 28 - 42 - 12 =
    // 278 wide.
    return QRectF(rect.left() + padX + thumbSide + thumbGap, rect.top() + padY,
                  rect.width() - 2 * padX - thumbSide - thumbGap, 0);
}

using TopLine = ZuvaPaRow::TopLine;

// The top line's places. The amount keeps its whole width at the right; the
// counterparty takes the room between the pill and the amount, and is cut
// only when that room runs out.
TopLine topLineIn(const QRectF& column, double top, const Lines& l, const RowMetrics& m,
                  const RowStyles& s, const ZuvaPaRow::View& v) {
    // Boxes that are not set below stay empty, and the callers take an empty box as a text that is
    // not shown.
    TopLine line;
    const double pillWidth = widthOf(v.pillText(), s.pill) + 2 * pillPadX;
    line.pill = centredIn(column.left(), top, l.top, pillWidth, m.pill + 2 * pillPadY);
    const double amountWidth = v.amount.isEmpty() ? 0 : widthOf(v.amount, s.amount);
    if (amountWidth > 0)
        line.amount = QRectF(column.right() - amountWidth, top, amountWidth, l.top);
    if (!v.counterparty.isEmpty()) {
        const double left = line.pill.right() + nameGap;
        // In a column of 278 with a pill of 60 and an amount of 80, the name starts at 68 and has
        // 278 - 88 - 68 = 122. Without an amount neither its width nor its gap is taken off.
        const double free = column.right() - (amountWidth > 0 ? amountWidth + nameGap : 0) - left;
        const double width = std::min(widthOf(v.counterparty, s.name), std::max(0.0, free));
        if (width > 0) line.counterparty = QRectF(left, top, width, l.top);
    }
    return line;
}

}  // namespace

// Gives the places paint uses without painting, plus the counterparty as it reads once cut to its
// box. The counterparty box is empty when there is no name or no room, and the shown text then
// stays empty too.
ZuvaPaRow::TopLine ZuvaPaRow::topLineOf(const QRectF& rect, const View& v, const QWidget* source) {
    const RowStyles s = stylesOf(source, v);
    const RowMetrics& m = metricsOf(source);
    const QRectF column = columnIn(rect);
    TopLine line = topLineIn(column, column.top(), linesOf(m, shapeOf(v)), m, s, v);
    if (!line.counterparty.isEmpty())
        line.shownCounterparty =
            shownLines(v.counterparty, s.name, line.counterparty.width(), 1).value(0);
    return line;
}

ZuvaPaRow::TextColors ZuvaPaRow::textColors(const ZuvaTokens& t, const View& v, bool selected,
                                            Argb surface) {
    namespace contrast = zuva_contrast;
    // Colours are laid over each other from the back to the front: the row over the surface, then
    // tile, chip and badge over the row. Each text is then checked against the solid colour it
    // really lies on, not against a translucent fill.
    const Argb row = contrast::over(backgroundFor(t, v, selected), surface);
    const Argb tile = contrast::over(schemeOf(t, v).fill, row);
    const Argb chip = contrast::over(t.voltageDim, row);
    const Argb badge = contrast::over(t.voltage, row);
    // Texts in the accent use its text-safe form; the others keep their
    // role, darkened or lightened just enough to read on the row.
    const auto text = [&](Argb colour, Argb on = 0) {
        return contrast::readable(colour, on.alpha() ? on : row);
    };
    // The cases follow the order in schemeOf, so that the text is matched to the fill that was
    // chosen there.
    const Argb tileText = v.cancelled  ? text(t.magma, tile)
                          : v.complete ? text(t.inkSoft, tile)
                                       : contrast::accentText(t, tile);
    const Argb accent = contrast::accentText(t, row);
    return {
        .row = row,
        .tile = tile,
        .chipFill = chip,
        .badgeFill = badge,
        .unread = v.unread,
        .thumb = tileText,
        .pill = tileText,
        .name = text(t.inkSoft),
        .amount = text(t.ink),
        .title = text(t.ink),
        .prefix = text(t.ink),
        .content = v.unread ? accent : text(t.inkMute),
        .chip = contrast::accentText(t, chip),
        .time = v.unread ? accent : text(t.inkSoft),
        .badge = text(t.voltageInk, badge),
        .step = v.cancelled ? text(t.magma) : accent,
        .stepCount = text(t.inkSoft),
        .deletion = text(t.magma),
    };
}

QString ZuvaPaRow::View::badgeText() const {
    return unreadCount >= 100 ? QStringLiteral("99+") : QString::number(unreadCount);
}

QString ZuvaPaRow::View::stepTitle() const {
    return stepInfo ? stepInfo->title.toUpper() : QString();
}

// The step is kept from zero and shown from one: a clamped step of 2 out of 5 reads 3/5.
QString ZuvaPaRow::View::stepCount() const {
    return QStringLiteral(" · %1/%2").arg(clampedStep + 1).arg(totalSteps);
}

// Collects what a row shows, with outside texts cut to a bounded length. The selected flag only
// serves to hide the unread marks; the View does not keep the selection itself, so callers pass
// that on separately for painting.
ZuvaPaRow::View ZuvaPaRow::viewOf(const ChatModel& e, const std::optional<QString>& viewerId,
                                  bool selected, const Clock& clock) {
    View v;
    v.numberLabel = e.paID && !e.paID->isEmpty() ? rowText(*e.paID) : QStringLiteral("—");
    // Cut before trimming: a long title is not copied on each paint.
    const QString title = rowText(e.productTitle.value_or(QString())).trimmed();
    v.itemTitle = title.isEmpty() ? QStringLiteral("—") : title;
    v.amount = numbers::dealRowTotal(e.totalAmount);
    if (viewerId) {
        // A viewer who is the buyer sees the seller's call sign, and one who is not sees the
        // buyer's. With no viewer id the name stays empty and the top line leaves it out.
        const bool isBuyer = e.buyerMongoId && *e.buyerMongoId == *viewerId;
        v.counterparty =
            rowText((isBuyer ? e.sellerCallSign : e.buyerCallSign).value_or(QString())).trimmed();
    }
    // A missing status counts as still running. A cancelled deal is both complete and cancelled,
    // so code that tells them apart has to test cancelled first.
    v.complete = e.paStatus && *e.paStatus != QStringLiteral("active");
    v.cancelled = e.paStatus && *e.paStatus == QStringLiteral("cancelled");
    v.pendingDeletion = e.isPendingDeletion;
    v.muted = e.isMuted;
    v.unreadCount = e.unreadCount;
    // A selected row counts as read at once, whatever the model's count says; the count is still
    // kept in unreadCount.
    v.unread = e.unreadCount >= 1 && !selected;
    v.totalSteps = e.paIsExchange ? exchangeSteps : saleSteps;
    // A missing or negative step becomes 0 and one past the end becomes the last: step 9 of 5 is
    // held at 4 and shown as 5/5. The clamp needs at least one step in total, or its upper bound
    // would lie below its lower one.
    v.clampedStep = int(std::clamp<qint64>(e.paStep.value_or(0), 0, v.totalSteps - 1));
    // The lookup gets the step as stored, not the clamped one, so the step name and the count can
    // come from different numbers when the step is out of range.
    if (e.paStep) v.stepInfo = getStepInfo(*e.paStep, e.paIsExchange);
    v.imageUrl = e.productImageUrl.value_or(QString()).trimmed();
    v.preview = formatLastMessagePreview(
        {e.buyerCallSign.value_or(QString()), e.buyerMongoId.value_or(QString()),
         rowText(e.lastMessageContent.value_or(QString())), viewerId.value_or(QString()),
         e.sellerCallSign.value_or(QString()), e.sellerMongoId.value_or(QString()),
         e.lastMessageSenderType.value_or(QString()), e.lastMessageAt},
        clock);
    // The call signs went into the preview uncut, so the prefix made from them is cut here; the
    // message content was cut on the way in.
    v.preview.senderPrefix = rowText(v.preview.senderPrefix);
    return v;
}

// The column decides the height unless the thumb is taller, so no row is below 12 + 42 + 12 + 1 =
// 67. The last 1 is the dividing line at the bottom, and rounding up keeps fractional line heights
// from being cut off.
int ZuvaPaRow::rowHeight(const QWidget* source, const View& v) {
    const double content = std::max(thumbSide, columnHeight(linesOf(source, v)));
    return int(std::ceil(padY + content + padY + 1));
}

// Finds the height from the model without building the View's texts. It has to agree with
// shapeOf(viewOf(...)) in each flag, because the delegate sizes rows with this one while paint
// lays out its lines from the View.
int ZuvaPaRow::rowHeight(const QWidget* source, const ChatModel& e, bool selected) {
    // The preview has a line with content or a valid time, as its builder says.
    const bool content = !e.lastMessageContent.value_or(QString()).isEmpty();
    const bool time = e.lastMessageAt && e.lastMessageAt->isValid();
    // sayHello is also true for a row with neither content nor time, which does no harm since
    // linesOf reads it only when there is a last line.
    const RowShape shape{content || time, !content, e.isMuted, e.unreadCount >= 1 && !selected,
                         e.isPendingDeletion};
    const double height = std::max(thumbSide, columnHeight(linesOf(metricsOf(source), shape)));
    return int(std::ceil(padY + height + padY + 1));
}

// The part of a row that changes with the pulse: the dot's box widened by the largest halo and 1
// more. It is empty when the row is pending deletion, as paint then draws no scrubber, and when
// the scrubber has no dot.
QRectF ZuvaPaRow::pulseRect(const QRectF& rect, const View& v, const QWidget* source) {
    if (v.pendingDeletion) return {};
    const RowStyles s = stylesOf(source, v);
    const Lines l = linesOf(source, v);
    const QRectF column = columnIn(rect);
    // The bottom line is the last in the column, so its top is the column's end less its own
    // height. That is the same place paint reaches by adding up the lines.
    const double top = column.top() + columnHeight(l) - l.bottom;
    const QRectF dot = ZuvaStepScrubber::dotRect(bottomLineOf(column, top, l, s, v).scrubber,
                                                 v.clampedStep + 1, v.totalSteps);
    const double reach = ZuvaStepScrubber::haloMax + 1;
    return dot.isEmpty() ? QRectF() : dot.adjusted(-reach, -reach, reach, reach);
}

// Lays down background, ink, bar and divider first and the contents over them, moving top down the
// column line by line. The painter's state is saved at the start and restored at the end, because
// a delegate shares one painter between rows. Text colours are those for the final background,
// even while the background is still fading.
void ZuvaPaRow::paint(QPainter& p, const QRectF& rect, const View& v, const State& state,
                      const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const TextColors colours = textColors(t, v, state.selected, state.surface.value_or(t.paper));
    const RowStyles s = stylesOf(source, colours);
    const Scheme scheme = schemeOf(t, v);
    const RowMetrics& m = metricsOf(source);
    const Lines l = linesOf(m, shapeOf(v));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Background, ink and the left bar.
    Argb background = backgroundFor(t, v, state.selected);
    if (state.fromBackground)
        background = Argb::lerp(*state.fromBackground, background, state.backgroundProgress);
    // Filled before the ink, so that hover and press feedback stays visible on a selected row.
    if (background.alpha() > 0) p.fillRect(rect, QColor(background));
    paintZuvaInk(p, rect, 0, state.hovered, state.pressed, {t.paper2, t.voltageDim}, source);
    if (v.pendingDeletion || state.selected) {
        const QRectF bar(rect.left(), rect.top(), edgeBar, rect.height());
        // The glow goes down before the bar, which then covers the part under it. A row pending
        // deletion gets its bar without a glow.
        if (!v.pendingDeletion) paintZuvaShadow(p, bar, 0, {t.voltageGlow, {}, 16, 0});
        p.fillRect(bar, QColor(v.pendingDeletion ? t.magma : t.voltage));
    }
    p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), QColor(t.line));

    // The parts of a row repainted in part (a dot's frame) that lie outside
    // it are left out: each paints within its box.
    const auto repainted = [&](const QRectF& box) {
        // The margin of 1 keeps a part whose smoothed edge just reaches into the area. This only
        // decides what to leave out; nothing here clips to the area.
        return !state.area || state.area->intersects(box.adjusted(-1, -1, 1, 1));
    };

    // The thumb: the number on the fill.
    const QRectF thumb(rect.left() + padX, rect.top() + padY, thumbSide, thumbSide);
    if (repainted(thumb)) {
        p.setPen(QPen(QColor(scheme.border), 1));
        p.setBrush(QColor(scheme.fill));
        // A pen 1 wide is drawn half to each side of its path, so the 0.5 inset keeps the whole
        // border inside the tile. The pill's 0.375 does the same for its 0.75 pen.
        p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        if (state.thumbnail) {
            QPainterPath clip;
            clip.addRoundedRect(thumb.adjusted(1, 1, -1, -1), 9, 9);
            p.save();
            // The clip rounds the picture's corners and leaves the border free. It is intersected
            // with the clip already set on the painter, so a row cut off by the view's edge stays
            // cut, and the inner save and restore drop it before the texts.
            p.setClipPath(clip, Qt::IntersectClip);
            AppImagePainting::paintImage(p, thumb.adjusted(1, 1, -1, -1), *state.thumbnail);
            p.restore();
        } else {
            drawLine(p, thumb.adjusted(2, 0, -2, 0), v.numberLabel, s.thumb, Qt::AlignCenter);
        }
    }

    const QRectF column = columnIn(rect);
    double top = column.top();

    // Pill, counterparty, amount.
    if (repainted(QRectF(column.left(), top, column.width(), l.top))) {
        const TopLine line = topLineIn(column, top, l, m, s, v);
        p.setPen(QPen(QColor(scheme.border), 0.75));
        p.setBrush(QColor(scheme.fill));
        p.drawRoundedRect(line.pill.adjusted(0.375, 0.375, -0.375, -0.375), 6, 6);
        drawLine(p, line.pill, v.pillText(), s.pill, Qt::AlignCenter);
        if (!line.amount.isEmpty())
            drawLine(p, line.amount, v.amount, s.amount, Qt::AlignLeft | Qt::AlignVCenter);
        if (!line.counterparty.isEmpty())
            drawLine(p, line.counterparty, v.counterparty, s.name,
                     Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Moves on even when the line above was left out; otherwise a partial repaint would put the
    // lines below too high.
    top += l.top + titleGap;

    const QRectF titleLine(column.left(), top, column.width(), l.title);
    if (repainted(titleLine))
        drawLine(p, titleLine, v.itemTitle, s.title, Qt::AlignLeft | Qt::AlignVCenter);
    top += l.title;

    // The last message, then from the right: badge, bell, time.
    if (l.last > 0 &&
        !repainted(QRectF(column.left(), top + lastLineGap, column.width(), l.last))) {
        top += lastLineGap + l.last;  // only its room
    } else if (l.last > 0) {
        top += lastLineGap;
        // Runs leftwards from the column's end: each part shown takes its width and gap off, and
        // the message gets the rest. In a column of 278, a badge of 20 with its gap of 8 and a
        // time of 30 with its 8 leave 212.
        double right = column.right();
        if (v.unread) {
            const QString badge = v.badgeText();
            const double h = m.badge + 2 * badgePadY;
            // A narrow count still gets a box 20 wide: a text of 6 needs only 6 + 12 = 18. A text
            // of 18 widens it to 30.
            const double w = std::max(badgeMinWidth, widthOf(badge, s.badge) + 2 * badgePadX);
            const QRectF box = centredIn(right - w, top, l.last, w, h);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(t.voltage));
            p.drawRoundedRect(box, h / 2, h / 2);
            drawLine(p, box, badge, s.badge, Qt::AlignCenter);
            right = box.left() - 8;
        }
        if (v.muted) {
            paintZuvaIcon(p, centredIn(right - mutedIcon, top, l.last, mutedIcon, mutedIcon),
                          ZuvaIcons::mutedBell, mutedIcon, t.inkSoft);
            right -= mutedIcon + 6;
        }
        if (!v.preview.timeLabel.isEmpty()) {
            const double w = widthOf(v.preview.timeLabel, s.time);
            drawLine(p, QRectF(right - w, top, w, l.last), v.preview.timeLabel, s.time,
                     Qt::AlignLeft | Qt::AlignVCenter);
            right -= w + 8;
        }
        // Held at zero because badge, bell and time keep their full widths and can use up a narrow
        // column.
        const double free = std::max(0.0, right - column.left());
        if (v.showsSayHello()) {
            const QString hello = QStringLiteral("Say hello 👋");
            const double h = m.chip + 2 * chipPadY;
            const double w = std::min(free, widthOf(hello, s.chip) + 2 * chipPadX);
            const QRectF chip = centredIn(column.left(), top, l.last, w, h);
            p.setPen(QPen(QColor(t.voltage.withOpacity(0.5)), 1));
            p.setBrush(QColor(t.voltageDim));
            p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), h / 2 - 0.5, h / 2 - 0.5);
            drawLine(p, chip, hello, s.chip, Qt::AlignCenter);
        } else {
            double left = column.left();
            if (!v.preview.senderPrefix.isEmpty()) {
                // The sender comes first and may take all the free room; the content gets what
                // remains and is not drawn when nothing does.
                const double w = std::min(free, widthOf(v.preview.senderPrefix, s.prefix));
                drawLine(p, QRectF(left, top, w, l.last), v.preview.senderPrefix, s.prefix,
                         Qt::AlignLeft | Qt::AlignVCenter);
                left += w;
            }
            if (right > left)
                drawLine(p, QRectF(left, top, right - left, l.last), v.preview.content, s.content,
                         Qt::AlignLeft | Qt::AlignVCenter);
        }
        top += l.last;
    }

    // Progress, or the deletion notice.
    top += bottomGap;
    if (v.pendingDeletion) {
        paintZuvaIcon(p, centredIn(column.left(), top, l.bottom, alertIcon, alertIcon),
                      ZuvaIcons::alert, alertIcon, t.magma);
        const double left = column.left() + alertIcon + 5;
        drawLine(p, QRectF(left, top, std::max(0.0, column.right() - left), l.bottom),
                 QStringLiteral("UNDER DELETION"), s.deletion, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Laid out by the same call as in pulseRect, so the small repaints hit the dot drawn here.
        const BottomLine b = bottomLineOf(column, top, l, s, v);
        ZuvaStepScrubber::paint(p, b.scrubber, v.clampedStep + 1, v.totalSteps, v.cancelled,
                                state.pulse, t);
        if (v.stepInfo) {
            const QString title = v.stepTitle();
            const double count = std::ceil(widthOf(v.stepCount(), s.stepCount));
            // The name is cut to the room beside the count: a text box of 180 with a count of 40
            // leaves it 140. The count is then placed right after the name, so there is no hole
            // between them.
            const double w =
                std::min(std::max(0.0, b.stepText.width() - count), widthOf(title, s.step));
            if (w > 0)
                drawLine(p, QRectF(b.stepText.left(), top, w, l.bottom), title, s.step,
                         Qt::AlignLeft | Qt::AlignVCenter);
            drawLine(p, QRectF(b.stepText.left() + w, top, count, l.bottom), v.stepCount(),
                     s.stepCount, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    p.restore();
}

// Returns the picture if it is in memory; otherwise it asks for it and returns nothing, so the
// caller paints the number label for now. A later success calls arrived, which must hold a
// function and is expected to cause a repaint that finds the picture in the cache.
std::optional<QImage> ZuvaPaRow::thumbnail(const View& v, qreal dpr, QObject* receiver,
                                           std::function<void()> arrived) {
    const auto request =
        AppImageRequest::of(v.imageUrl, QSize(int(thumbSide), int(thumbSide)), dpr);
    if (!request) return std::nullopt;
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (auto image = cache.find(request->key)) return image;
    // A picture that failed keeps the label tile instead of being asked for
    // again on every repaint.
    static QSet<QString> failed;
    if (failed.contains(request->key)) return std::nullopt;
    cache.request(*request, receiver,
                  [arrived = std::move(arrived)](const QString& key, const QImage& image) {
                      // A null image marks a failure. Its key is noted and arrived is not called,
                      // since the label tile is already showing.
                      if (image.isNull())
                          failed.insert(key);
                      else
                          arrived();
                  });
    return std::nullopt;
}

// One running pulse drives the rows of widgets and delegates alike, which keeps their dots in
// time. It is made on first use with the application as its parent, so the application object has
// to exist by then.
ZuvaPulse& ZuvaPaRow::sharedPulse() {
    static ZuvaPulse* pulse = [] {
        auto* created = new ZuvaPulse(ZuvaStepScrubber::pulseHalfPeriod, qApp);
        created->start();
        return created;
    }();
    return *pulse;
}

// The background tween starts at its end value, so a new row is painted in its final colour
// instead of fading in.
ZuvaPaRow::ZuvaPaRow(ChatModel entry, std::optional<QString> viewerId, bool selected,
                     std::function<void()> onTap, std::function<void()> onLongPress,
                     QWidget* parent)
    : ZuvaInkWell(parent),
      _entry(std::move(entry)),
      _viewerId(std::move(viewerId)),
      _selected(selected),
      _onLongPress(std::move(onLongPress)),
      _clock(&Clock::system()),
      _background(new ZuvaTween(this, backgroundDuration, 1)),
      _longPress(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    _longPress->setSingleShot(true);
    _longPress->setInterval(longPressDelay);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // Set before the callback, so that the release which follows is swallowed and not taken as
        // a tap. The pressed look is dropped here because that release does not reach the base
        // class.
        _longPressed = true;
        setDown(false);
        if (_onLongPress) _onLongPress();
    });
    connect(&sharedPulse(), &ZuvaPulse::changed, this, [this] {
        const QRectF dot = pulseRect(QRectF(rect()), _view, this);
        // A cancelled row does not follow the pulse, so its dot needs no repaint on each tick.
        if (!dot.isEmpty() && !_view.cancelled) update(dot.toAlignedRect());
    });
    rebuild();
}

ZuvaPaRow::~ZuvaPaRow() = default;

// Has to run after a change to the entry, viewer, selection or clock, as paint reads only the
// finished view. The height can change with it, hence updateGeometry as well as update.
void ZuvaPaRow::rebuild() {
    _view = viewOf(_entry, _viewerId, _selected, *_clock);
    updateGeometry();
    update();
}

// Only the address is kept, so the clock has to outlive the row or be replaced first.
void ZuvaPaRow::setClock(const Clock& clock) {
    _clock = &clock;
    rebuild();
}

Argb ZuvaPaRow::backgroundOf(bool selected) const {
    return backgroundFor(zuva(this), _view, selected);
}

void ZuvaPaRow::setSelected(bool selected) {
    if (_selected == selected) return;
    // Taken while _view and _selected still describe the old state; after the switch the fade
    // would start from the new colour and not be seen.
    _fromBackground = backgroundOf(_selected);
    _selected = selected;
    _background->jumpTo(0);
    _background->animateTo(1);
    rebuild();
}

QSize ZuvaPaRow::sizeHint() const {
    return QSize(360, rowHeight(this, _view));
}

// A width of 0 lets a layout make the row as narrow as it likes; the texts are cut and the boxes
// held at zero width.
QSize ZuvaPaRow::minimumSizeHint() const {
    return QSize(0, rowHeight(this, _view));
}

bool ZuvaPaRow::event(QEvent* event) {
    // A theme can bring other text styles and so other line heights, which makes the row's old
    // size hint wrong.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void ZuvaPaRow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    State state{_selected, isHovered(), isDown(), sharedPulse().value(), _background->value(), {}};
    // A pulse tick asks only for the dot's square, so most of the row's texts can be left out of
    // such a frame.
    if (event->rect() != rect()) state.area = QRectF(event->rect());
    if (_background->value() < 1) state.fromBackground = _fromBackground;
    state.thumbnail = thumbnail(_view, AppImagePainting::pixelRatio(p), this, [this] { update(); });
    paint(p, QRectF(rect()), _view, state, this);
}

void ZuvaPaRow::mousePressEvent(QMouseEvent* event) {
    // Cleared on each press, so a long press whose release never came here does not swallow the
    // next tap.
    _longPressed = false;
    if (event->button() == Qt::LeftButton && _onLongPress) _longPress->start();
    ZuvaInkWell::mousePressEvent(event);
}

void ZuvaPaRow::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped before anything else, or a short press would still turn into a long one after the
    // finger or button is up.
    _longPress->stop();
    // A press that became a long press does not also tap.
    if (std::exchange(_longPressed, false)) return;
    ZuvaInkWell::mouseReleaseEvent(event);
}

// A right click does the same as a long press. Accepting the event keeps it from going on to the
// parent widget.
void ZuvaPaRow::contextMenuEvent(QContextMenuEvent* event) {
    if (!_onLongPress) return ZuvaInkWell::contextMenuEvent(event);
    _onLongPress();
    event->accept();
}

ZuvaPaRowDelegate::ZuvaPaRowDelegate(QListView* list, EntryAt entryAt, QObject* parent)
    : QStyledItemDelegate(parent),
      _list(list),
      _entryAt(std::move(entryAt)),
      _clock(&Clock::system()),
      _longPress(new QTimer(this)) {
    // Hover and mouse tracking let the view know which row is under the pointer with no button
    // held, which is where State_MouseOver in paint comes from.
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setMouseTracking(true);
    _longPress->setSingleShot(true);
    _longPress->setInterval(ZuvaPaRow::longPressDelay);
    connect(_longPress, &QTimer::timeout, this, [this] {
        // Taking the index out of _pressed also cancels the tap: the release that follows finds no
        // pressed row.
        const QModelIndex index = std::exchange(_pressed, {});
        if (index.isValid() && _onLongPress) _onLongPress(index);
    });
    connect(&ZuvaPaRow::sharedPulse(), &ZuvaPulse::changed, this, [this] { repaintDots(); });
    list->viewport()->installEventFilter(this);
}

bool ZuvaPaRowDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The base filters its editors' events; the viewport is none.
    if (watched != _list->viewport()) return QStyledItemDelegate::eventFilter(watched, event);
    // The region is noted before the view handles the event, because the delegate's paint is given
    // only the whole row's rectangle. Returning false lets the view go on and paint.
    if (event->type() == QEvent::Paint) _repainting = static_cast<QPaintEvent*>(event)->region();
    return false;
}

ZuvaPaRowDelegate::~ZuvaPaRowDelegate() = default;

void ZuvaPaRowDelegate::setViewerId(std::optional<QString> viewerId) {
    // The viewer decides the counterparty and the preview's texts but not a row's height, so a
    // repaint is enough.
    _viewerId = std::move(viewerId);
    _list->viewport()->update();
}

void ZuvaPaRowDelegate::setSelectedDealId(std::optional<QString> dealId) {
    _selectedDealId = std::move(dealId);
    _list->viewport()->update();
}

void ZuvaPaRowDelegate::setClock(const Clock& clock) {
    // Only the address is kept, so the clock has to outlive its use by the delegate.
    _clock = &clock;
}

void ZuvaPaRowDelegate::setOnTap(std::function<void(const QModelIndex&)> onTap) {
    _onTap = std::move(onTap);
}

void ZuvaPaRowDelegate::setOnLongPress(std::function<void(const QModelIndex&)> onLongPress) {
    _onLongPress = std::move(onLongPress);
}

void ZuvaPaRowDelegate::setOnContextMenu(
    std::function<void(const QModelIndex&, QPoint)> onContextMenu) {
    _onContextMenu = std::move(onContextMenu);
}

ZuvaPaRow::View ZuvaPaRowDelegate::viewAt(const QModelIndex& index) const {
    const ChatModel* entry = _entryAt(index);
    if (!entry) return {};
    // Both sides are optionals, and two empty ones compare equal. Without the first test, rows
    // that have no paID would look selected whenever nothing is.
    const bool selected = _selectedDealId && entry->paID == _selectedDealId;
    return ZuvaPaRow::viewOf(*entry, _viewerId, selected, *_clock);
}

void ZuvaPaRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const ChatModel* entry = _entryAt(index);
    if (!entry) return;
    ZuvaPaRow::State state;
    // The noted region belongs to the viewport. When the row is drawn to another device, such as a
    // pixmap, the region says nothing about it and the whole row is painted.
    if (painter->device() == _list->viewport()) {
        const QRegion repainted = _repainting.intersected(option.rect);
        // Under the bounding rect of the dots' squares, and none of them its own.
        if (repainted.isEmpty()) return;
        // The region can be several squares, while the area is one rectangle around them. It stays
        // unset when the whole row is due.
        if (repainted != QRegion(option.rect)) state.area = QRectF(repainted.boundingRect());
    }
    const bool selected = _selectedDealId && entry->paID == _selectedDealId;
    const ZuvaPaRow::View view = ZuvaPaRow::viewOf(*entry, _viewerId, selected, *_clock);
    state.selected = selected;
    // Rows lie on the list's base.
    state.surface = zuva(_list).paper2;
    state.hovered = option.state & QStyle::State_MouseOver;
    state.pressed = _pressed.isValid() && _pressed == index;
    state.pulse = ZuvaPaRow::sharedPulse().value();
    // The row repaints when its picture arrives, wherever it has scrolled to.
    const QPersistentModelIndex at(index);
    state.thumbnail = ZuvaPaRow::thumbnail(view, AppImagePainting::pixelRatio(*painter),
                                           _list->viewport(), [list = _list, at] {
                                               if (at.isValid())
                                                   list->viewport()->update(list->visualRect(at));
                                           });
    ZuvaPaRow::paint(*painter, QRectF(option.rect), view, state, _list);
}

QSize ZuvaPaRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const ChatModel* entry = _entryAt(index);
    // A row without an entry takes no height, which matches paint drawing nothing for it.
    if (!entry) return QSize(option.rect.width(), 0);
    const bool selected = _selectedDealId && entry->paID == _selectedDealId;
    return QSize(option.rect.width(), ZuvaPaRow::rowHeight(_list, *entry, selected));
}

// Turns mouse events on a row into taps, long presses and menu calls. The press stores the row and
// starts the timer; whichever comes first, the timer or the release, takes the stored row, so one
// press cannot give both.
bool ZuvaPaRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // A right press prefers the menu handler and falls back to the long press one. The
                // position passed on is in the viewport's coordinates.
                if (_onContextMenu) {
                    _onContextMenu(index, mouse->position().toPoint());
                } else if (_onLongPress) {
                    _onLongPress(index);
                }
                return true;
            }
            // Other buttons are left to the view and do not touch a press already under way.
            if (mouse->button() != Qt::LeftButton) return false;
            _pressed = index;
            if (_onLongPress) _longPress->start();
            _list->viewport()->update(option.rect);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            _longPress->stop();
            const QModelIndex pressed = std::exchange(_pressed, {});
            // The row was painted as pressed, so it is repainted even when no tap follows.
            _list->viewport()->update(option.rect);
            // Only a press that neither long-pressed nor moved to another row taps.
            if (pressed.isValid() && pressed == index &&
                option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint()) &&
                _onTap)
                _onTap(index);
            return true;
        }
        default:
            return false;
    }
}

// Runs on each pulse tick, so it asks for small squares and not whole rows. The view paints them
// through eventFilter, which notes the region, and paint then skips the parts of each row outside
// it.
void ZuvaPaRowDelegate::repaintDots() {
    QWidget* viewport = _list->viewport();
    if (!viewport->isVisible()) return;
    // Only the rows on screen, and in them only the dots.
    for (QModelIndex index = _list->indexAt(QPoint(0, 0)); index.isValid();
         index = index.siblingAtRow(index.row() + 1)) {
        const QRect row = _list->visualRect(index);
        if (row.top() > viewport->height()) break;
        const ZuvaPaRow::View view = viewAt(index);
        if (view.cancelled) continue;
        const QRectF dot = ZuvaPaRow::pulseRect(QRectF(row), view, _list);
        if (!dot.isEmpty()) viewport->update(dot.toAlignedRect());
    }
}

}  // namespace vornex
