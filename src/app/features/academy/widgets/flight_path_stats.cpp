/*
 * Paints a strip of four tiles showing the pilot's streak, battery, credits and flight hours, each
 * with an icon beside a value and a label below. A watch on pilotProgressProvider calls _refresh,
 * which copies the progress into the widget and asks for a repaint; paintEvent then formats it
 * through tiles() and draws everything itself, with no child widgets. sizeHint and paintEvent rely
 * on the same paddings, gaps and text styles, so a change to the layout has to be made in both.
 */
#include "features/academy/widgets/flight_path_stats.h"

#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/academy/academy_style.h"
#include "features/academy/providers/academy_providers.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = academy_style;

namespace {

// Beyond this many tenths the hours no longer fit the rounding's 64 bits.
constexpr double largestTenths = 9e17;

struct TileLook {
    ZuvaIcon icon;
    // A pointer to a token member, so the colour is taken from the current theme at paint time.
    Argb ZuvaTokens::*colour;  // none: the fixed amber
};

// Matched by position with what tiles() returns, so the two must keep the same order and length:
// entry 3, without a token, belongs to HOURS.
constexpr std::array<TileLook, 4> looks{{
    {ZuvaIcon{0xE242}, &ZuvaTokens::magma},
    {ZuvaIcon{0xE2A8}, &ZuvaTokens::magma},
    {ZuvaIcon{0xE6A2}, &ZuvaTokens::voltageDeep},
    {ZuvaIcon{0xE19A}, nullptr},
}};

ZuvaTextStyle valueStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::statValueSize, st::statValueWeight, zuva(w).ink);
}

ZuvaTextStyle labelStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::statLabelSize, st::statLabelWeight, zuva(w).inkMute,
                        st::statLabelSpacing);
}

}  // namespace

FlightPathStats::FlightPathStats(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container), _progress(PilotProgress::empty()) {
    setObjectName(QStringLiteral("flightPathStats"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    (new WidgetWatch(this, container, [this] { _refresh(); }))->watch(pilotProgressProvider);
    // Reads what the provider already holds, so the first paint does not depend on the watch
    // calling back.
    _refresh();
}

// Rounds to whole tenths and writes the digits from integers: 12.34 becomes 123.4, then 123, then
// "12.3".
QString FlightPathStats::hoursText(double hours) {
    const double tenths = hours * 10;
    // The test is on the product, so it also catches finite hours that overflow when multiplied.
    // Such values, infinities and NaN skip the integer conversion, which could not hold them.
    if (!std::isfinite(tenths) || std::abs(tenths) > largestTenths)
        return QString::number(hours, 'f', 1);
    const qint64 rounded = numbers::roundHalfAway(tenths);
    const qint64 whole = std::abs(rounded);
    // The sign is written separately because integer division would lose it: -0.26 rounds to -3
    // tenths, and -3 / 10 is 0, yet the text must be "-0.3". Since the rounded value decides,
    // -0.04 gives "0.0" without a minus.
    return (rounded < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 10) +
           QLatin1Char('.') + QString::number(whole % 10);
}

std::array<FlightPathStats::Tile, 4> FlightPathStats::tiles() const {
    return {{
        {QString::number(_progress.trainingDayStreak), QStringLiteral("STREAK")},
        {QString::number(_progress.batteryLife), QStringLiteral("BATTERY")},
        {QString::number(_progress.circuitCredits), QStringLiteral("CREDITS")},
        {hoursText(_progress.flightHours), QStringLiteral("HOURS")},
    }};
}

void FlightPathStats::_refresh() {
    const auto value = _container.read(pilotProgressProvider);
    const std::optional<PilotProgress>* progress = value.valueOrNull();
    // There are two ways to have no progress: the provider has no value, or its value is an empty
    // optional. Both show the empty progress instead of keeping the earlier numbers. The pointer
    // leads into `value`, which therefore has to stay in scope until the copy is made.
    _progress = progress && *progress ? **progress : PilotProgress::empty();
    update();
}

QSize FlightPathStats::sizeHint() const {
    // Sample characters stand in for the real texts, so the height does not change with the
    // numbers and _refresh needs only a repaint, no new layout.
    const qreal valueHeight = std::max<qreal>(
        st::statIconSize, measureText(QStringLiteral("0"), valueStyle(this), -1, 1).height());
    const qreal labelHeight = measureText(QStringLiteral("A"), labelStyle(this), -1, 1).height();
    const int height = st::statsPadding.top() + st::statTilePadding.top() +
                       int(std::ceil(valueHeight)) + st::statLabelGap +
                       int(std::ceil(labelHeight)) + st::statTilePadding.bottom() +
                       st::statsPadding.bottom() + st::statsLine;
    return {4 * st::statTileMinWidth + 3 * st::statsGap, height};
}

QSize FlightPathStats::minimumSizeHint() const {
    // A minimum width of 0 lets a narrow window squeeze the strip; the height stays fixed.
    return {0, sizeHint().height()};
}

bool FlightPathStats::event(QEvent* event) {
    // A new theme may change the text metrics, so the layout has to ask for sizeHint again.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void FlightPathStats::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), t.panel.color());
    p.fillRect(QRect(0, height() - st::statsLine, width(), st::statsLine), t.line.color());

    const QRectF area = QRectF(rect())
                            .marginsRemoved(st::statsPadding.toMarginsF())
                            .adjusted(0, 0, 0, -st::statsLine);
    // Four tiles have three gaps between them: an area of 400 px with gaps of 8 gives (400 - 24) /
    // 4 = 94 px each, starting at 0, 102, 204 and 306. The floor of 0 covers a strip narrower than
    // its gaps.
    const qreal tileWidth = std::max<qreal>(0, (area.width() - 3 * st::statsGap) / 4);
    const ZuvaTextStyle values = valueStyle(this);
    const ZuvaTextStyle labels = labelStyle(this);
    const auto shown = tiles();
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRectF tile(area.left() + i * (tileWidth + st::statsGap), area.top(), tileWidth,
                          area.height());
        // Set anew for each tile, as the icon and the texts of the previous one were drawn with
        // the same painter.
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.paper.color());
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), st::statTileRadius,
                          st::statTileRadius);
        const QRectF inner = tile.marginsRemoved(st::statTilePadding.toMarginsF());
        const QSizeF valueSize = measureText(shown[i].value, values, -1, 1);
        const qreal rowHeight = std::max<qreal>(st::statIconSize, std::ceil(valueSize.height()));
        // The icon and value are centred as one group. The cap at the inner width makes a long
        // value start at the left edge instead of pushing the icon out of the tile, and the extra
        // pixel leaves slack for rounding.
        const qreal rowWidth = std::min<qreal>(
            inner.width(), st::statIconSize + st::statIconGap + std::ceil(valueSize.width()) + 1);
        // A group of 50 px in an inner width of 80 starts 15 px in.
        const qreal left = inner.left() + (inner.width() - rowWidth) / 2;
        const Argb colour = looks[i].colour ? t.*looks[i].colour : st::amber;
        paintZuvaIcon(p,
                      QRectF(left, inner.top() + (rowHeight - st::statIconSize) / 2,
                             st::statIconSize, st::statIconSize),
                      looks[i].icon, st::statIconSize, colour.color());
        const qreal valueLeft = left + st::statIconSize + st::statIconGap;
        drawText(p, QRectF(valueLeft, inner.top(), inner.right() - valueLeft, rowHeight),
                 shown[i].value, values, Qt::AlignLeft | Qt::AlignVCenter, 1);
        drawText(p,
                 QRectF(inner.left(), inner.top() + rowHeight + st::statLabelGap, inner.width(),
                        inner.bottom() - inner.top() - rowHeight - st::statLabelGap),
                 shown[i].label, labels, Qt::AlignHCenter | Qt::AlignTop, 1);
    }
}

}  // namespace vornex
