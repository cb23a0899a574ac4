#pragma once

#include <QFrame>

class QPainter;

namespace vornex {

class ZuvaPulse;
struct ZuvaTokens;

// A row of step ticks: finished and current steps lit in the accent, the
// rest in `line`, and a dot with a breathing halo on the current one. The
// static parts paint it for rows and list delegates; the widget owns its
// pulse. It only draws.
class ZuvaStepScrubber : public QFrame {
public:
    enum class Tick { done, now, future };

    static constexpr double tickHeight = 3;
    static constexpr double tickGap = 4;
    static constexpr double dotSize = 10;
    static constexpr double haloMin = 3;
    static constexpr double haloMax = 6;
    static constexpr auto pulseHalfPeriod = std::chrono::milliseconds(1800);

    // `current` is 1-based.
    ZuvaStepScrubber(int current, int total, bool alert, double height, QWidget* parent = nullptr);

    int current() const { return _current; }
    int total() const { return _total; }
    bool isAlert() const { return _alert; }
    void setSteps(int current, int total, bool alert);
    ZuvaPulse* pulse() const { return _pulse; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static Tick tickAt(int index, int current);
    // The halo's spread: fixed with the alert, else breathing with the pulse.
    static double haloSpread(bool alert, double pulse);
    // The dot's square in `rect`, or an empty one when no tick is current.
    static QRectF dotRect(const QRectF& rect, int current, int total);
    // How far the dot and its widest halo reach past a box of that height.
    static QMargins overflow(double height);
    static void paint(QPainter& painter, const QRectF& rect, int current, int total, bool alert,
                      double pulse, const ZuvaTokens& tokens);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updatePulse();

    int _current;
    int _total;
    bool _alert;
    double _height;
    ZuvaPulse* _pulse;
};

}  // namespace vornex
