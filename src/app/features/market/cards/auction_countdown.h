#pragma once

#include <QDateTime>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/zuva_color.h"
#include "platform/async/subscription.h"

class QPainter;

namespace vornex {

class Clock;

// The one-second tick of every countdown shown with one clock: a periodic
// timer of that clock that runs while anybody listens and stops with the
// last listener.
class AuctionCountdownTicker {
public:
    static AuctionCountdownTicker& of(Clock& clock);

    // `onTick` is called every second until the subscription ends.
    [[nodiscard]] Subscription listen(std::function<void()> onTick);
    int listeners() const { return int(_listeners.size()); }

private:
    explicit AuctionCountdownTicker(Clock& clock) : _clock(clock) {}
    void tick();
    void forget(quint64 id);
    void retire();

    Clock& _clock;
    std::map<quint64, std::function<void()>> _listeners;
    quint64 _nextId = 0;
    bool _ticking = false;
    Subscription _timer;
};

// The time left until an auction's end: a timer icon and the time in full
// ("1d 2h 3m 4s") or compact form ("1d 2h", "4:07"), "Ended" once the end
// has passed, and with the extended flag an "EXTENDED" pill. The icon (and
// the text when no style is given) is magma in the last five minutes,
// voltageDeep before, inkSoft at the end; a given style keeps its colour.
// It ticks with its clock's shared ticker while shown, and stops repainting
// once it shows "Ended" until it is given a later end.
class AuctionCountdown : public QWidget {
public:
    AuctionCountdown(QDateTime endDate, bool extended = false,
                     std::optional<ZuvaTextStyle> textStyle = std::nullopt, bool compact = false,
                     Clock* clock = nullptr, QWidget* parent = nullptr);
    ~AuctionCountdown() override;

    const QDateTime& endDate() const { return _endDate; }
    // A new end is counted from at once.
    void setEndDate(const QDateTime& endDate);
    std::chrono::milliseconds timeLeft() const { return _left; }
    // What is shown: the time, or "Ended".
    QString text() const { return shownText(_left, _compact); }
    // The urgency colour under this widget's theme.
    Argb urgencyColor() const;
    bool isTicking() const { return _tick.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Zero once the end has passed.
    static std::chrono::milliseconds timeLeft(const QDateTime& endDate, const QDateTime& now);
    static QString _formatFull(std::chrono::milliseconds left);
    static QString _formatCompact(std::chrono::milliseconds left);
    static QString shownText(std::chrono::milliseconds left, bool compact);
    static ZuvaColor urgencyRole(std::chrono::milliseconds left);

    // The paint form, for card painters. `textStyle` as the widget's.
    struct Look {
        std::chrono::milliseconds left{0};
        bool extended = false;
        std::optional<ZuvaTextStyle> textStyle;
        bool compact = false;
    };
    static QSizeF measure(const Look& look, const QWidget* themeSource);
    // Drawn at the left of `rect`, centred on its height.
    static void paint(QPainter& painter, const QRectF& rect, const Look& look,
                      const QWidget* themeSource);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void recompute();
    void listen();
    Look look() const { return {_left, _extended, _textStyle, _compact}; }

    QDateTime _endDate;
    bool _extended;
    std::optional<ZuvaTextStyle> _textStyle;
    bool _compact;
    Clock& _clock;
    std::chrono::milliseconds _left{0};
    Subscription _tick;
};

}  // namespace vornex
