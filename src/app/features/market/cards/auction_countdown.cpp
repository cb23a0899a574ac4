#include "features/market/cards/auction_countdown.h"

#include <QPainter>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/market_style.h"
#include "platform/async/clock.h"

namespace vornex {

namespace st = market_style;
using std::chrono::milliseconds;

namespace {

std::unordered_map<const Clock*, AuctionCountdownTicker*>& tickers() {
    static std::unordered_map<const Clock*, AuctionCountdownTicker*> all;
    return all;
}

const QString ended = QStringLiteral("Ended");

ZuvaTextStyle defaultStyle(const QWidget* source, Argb color) {
    ZuvaTextStyle style =
        zuvaMonoText(zuvaText(source), st::countdownTextSize, st::countdownTextWeight, color);
    style.tabular = true;
    return style;
}

ZuvaTextStyle chipStyle(const QWidget* source) {
    return zuvaMonoText(zuvaText(source), st::extendedSize, 700, zuva(source).honorDeep,
                        st::extendedSpacing);
}

QSizeF chipSize(const QWidget* source) {
    const QSizeF text = measureText(QStringLiteral("EXTENDED"), chipStyle(source));
    const QMarginsF& pad = st::extendedPadding;
    return {pad.left() + text.width() + pad.right(), pad.top() + text.height() + pad.bottom()};
}

struct Parts {
    QString text;
    ZuvaTextStyle style;
    Argb urgency;
    bool ended;
    QSizeF textSize;
};

Parts partsOf(const AuctionCountdown::Look& look, const QWidget* source) {
    const Argb urgency = zuva(source).*AuctionCountdown::urgencyRole(look.left);
    Parts parts{AuctionCountdown::shownText(look.left, look.compact),
                look.textStyle ? *look.textStyle : defaultStyle(source, urgency),
                urgency,
                look.left <= milliseconds(0),
                {}};
    parts.textSize = measureText(parts.text, parts.style);
    return parts;
}

}  // namespace

AuctionCountdownTicker& AuctionCountdownTicker::of(Clock& clock) {
    AuctionCountdownTicker*& ticker = tickers()[&clock];
    if (!ticker) ticker = new AuctionCountdownTicker(clock);
    return *ticker;
}

Subscription AuctionCountdownTicker::listen(std::function<void()> onTick) {
    const quint64 id = ++_nextId;
    _listeners.emplace(id, std::move(onTick));
    if (!_timer.isActive()) _timer = _clock.schedulePeriodic(st::countdownTick, [this] { tick(); });
    return Subscription([this, id] { forget(id); });
}

void AuctionCountdownTicker::tick() {
    // A listener may leave, or make others leave, while the tick goes round.
    std::vector<quint64> ids;
    ids.reserve(_listeners.size());
    for (const auto& [id, _] : _listeners) ids.push_back(id);
    _ticking = true;
    for (quint64 id : ids) {
        const auto it = _listeners.find(id);
        if (it == _listeners.end()) continue;
        const std::function<void()> onTick = it->second;
        onTick();
    }
    _ticking = false;
    if (_listeners.empty()) retire();
}

void AuctionCountdownTicker::forget(quint64 id) {
    _listeners.erase(id);
    if (_listeners.empty() && !_ticking) retire();
}

void AuctionCountdownTicker::retire() {
    // The last listener gone: the timer stops, and the ticker goes with it so
    // that nothing outlives its clock. The clock keeps the running callback
    // alive until it returns.
    Subscription timer = std::move(_timer);
    tickers().erase(&_clock);
    delete this;
}

milliseconds AuctionCountdown::timeLeft(const QDateTime& endDate, const QDateTime& now) {
    const qint64 left = now.msecsTo(endDate);
    return milliseconds(left > 0 ? left : 0);
}

QString AuctionCountdown::_formatFull(milliseconds left) {
    const qint64 seconds = left.count() / 1000;
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600 % 24;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 secs = seconds % 60;
    if (days > 0)
        return QStringLiteral("%1d %2h %3m %4s").arg(days).arg(hours).arg(minutes).arg(secs);
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m %3s").arg(seconds / 3600).arg(minutes).arg(secs);
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(secs);
}

QString AuctionCountdown::_formatCompact(milliseconds left) {
    const qint64 seconds = left.count() / 1000;
    const qint64 days = seconds / 86400;
    if (days > 0) return QStringLiteral("%1d %2h").arg(days).arg(seconds / 3600 % 24);
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m").arg(seconds / 3600).arg(seconds / 60 % 60);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString AuctionCountdown::shownText(milliseconds left, bool compact) {
    if (left <= milliseconds(0)) return ended;
    return compact ? _formatCompact(left) : _formatFull(left);
}

ZuvaColor AuctionCountdown::urgencyRole(milliseconds left) {
    if (left <= milliseconds(0)) return &ZuvaTokens::inkSoft;
    if (left < st::urgentUnder) return &ZuvaTokens::magma;
    return &ZuvaTokens::voltageDeep;
}

QSizeF AuctionCountdown::measure(const Look& look, const QWidget* source) {
    const Parts parts = partsOf(look, source);
    if (parts.ended) return parts.textSize;
    double width = st::countdownIconSize + st::countdownIconGap + parts.textSize.width();
    double height = std::max(st::countdownIconSize, parts.textSize.height());
    if (look.extended) {
        const QSizeF chip = chipSize(source);
        width += st::extendedGap + chip.width();
        height = std::max(height, chip.height());
    }
    return {width, height};
}

void AuctionCountdown::paint(QPainter& p, const QRectF& rect, const Look& look,
                             const QWidget* source) {
    const Parts parts = partsOf(look, source);
    if (parts.ended) {
        drawText(p, rect, parts.text, parts.style, Qt::AlignLeft | Qt::AlignVCenter, 1);
        return;
    }
    const auto centred = [&](double left, QSizeF size) {
        return QRectF(left, rect.top() + (rect.height() - size.height()) / 2, size.width(),
                      size.height());
    };
    const QRectF icon = centred(rect.left(), {st::countdownIconSize, st::countdownIconSize});
    paintZuvaIcon(p, icon, ZuvaIcons::timer, st::countdownIconSize, parts.urgency);
    const QRectF text = centred(icon.right() + st::countdownIconGap, parts.textSize);
    drawText(p, text, parts.text, parts.style, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (!look.extended) return;
    const ZuvaTokens& t = zuva(source);
    const QRectF chip = centred(text.right() + st::extendedGap, chipSize(source));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(t.honorDeep), 1));
    p.setBrush(QColor(t.honor.withOpacity(st::extendedFillOpacity)));
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), st::extendedRadius - 0.5,
                      st::extendedRadius - 0.5);
    p.restore();
    drawText(p, chip, QStringLiteral("EXTENDED"), chipStyle(source), Qt::AlignCenter, 1);
}

AuctionCountdown::AuctionCountdown(QDateTime endDate, bool extended,
                                   std::optional<ZuvaTextStyle> textStyle, bool compact,
                                   Clock* clock, QWidget* parent)
    : QWidget(parent),
      _endDate(std::move(endDate)),
      _extended(extended),
      _textStyle(std::move(textStyle)),
      _compact(compact),
      _clock(clock ? *clock : Clock::system()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _left = timeLeft(_endDate, _clock.now());
}

AuctionCountdown::~AuctionCountdown() = default;

void AuctionCountdown::setEndDate(const QDateTime& endDate) {
    if (endDate == _endDate) return;
    _endDate = endDate;
    _left = timeLeft(_endDate, _clock.now());
    updateGeometry();
    update();
    if (isVisible()) listen();
}

Argb AuctionCountdown::urgencyColor() const {
    return zuva(this).*urgencyRole(_left);
}

void AuctionCountdown::recompute() {
    const milliseconds left = timeLeft(_endDate, _clock.now());
    if (left <= milliseconds(0) && _left <= milliseconds(0)) {
        // Showing "Ended" already: nothing to repaint until a later end comes.
        _tick.cancel();
        return;
    }
    const QString before = text();
    _left = left;
    if (text().size() != before.size()) updateGeometry();
    update();
}

void AuctionCountdown::listen() {
    if (_tick.isActive()) return;
    _tick = AuctionCountdownTicker::of(_clock).listen([this] { recompute(); });
}

QSize AuctionCountdown::sizeHint() const {
    const QSizeF size = measure(look(), this);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

bool AuctionCountdown::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void AuctionCountdown::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const milliseconds left = timeLeft(_endDate, _clock.now());
    if (left != _left) {
        _left = left;
        updateGeometry();
    }
    if (_left > milliseconds(0)) listen();
}

void AuctionCountdown::hideEvent(QHideEvent* event) {
    _tick.cancel();
    QWidget::hideEvent(event);
}

void AuctionCountdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), look(), this);
}

}  // namespace vornex
