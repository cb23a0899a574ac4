#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QVariantAnimation;

namespace vornex {

struct ZuvaTokens;

// The order counts: the index makes the particle count and the seed.
enum class ZuvaMilestoneKind { termsAgreed, stepAdvance, paymentSecured, dealComplete };

struct ZuvaMilestone {
    ZuvaMilestoneKind kind;
    QString message;

    static ZuvaMilestone termsAgreed();
    static ZuvaMilestone paymentSecured();
    static ZuvaMilestone dealComplete();
    // "Step <step> of <total> complete", the step clamped to 1..total; a
    // total below 1 counts as 1.
    static ZuvaMilestone step(qint64 step, qint64 total);

    friend bool operator==(const ZuvaMilestone&, const ZuvaMilestone&) = default;
};

// SplitMix64: a small, documented generator whose output is the same on
// every platform and standard library.
class ZuvaSplitMix64 {
public:
    explicit ZuvaSplitMix64(quint64 seed) : _state(seed) {}
    quint64 next();
    // Uniform in [0, 1): the top 53 bits of the next output × 2⁻⁵³.
    double uniform();

private:
    quint64 _state;
};

// One particle of a burst, fixed for the celebration's life.
struct ZuvaParticle {
    double angle;  // radians
    double speed;  // 0.55 .. 1
    double size;   // 2 .. 5 px
    bool streak;
    double delay;       // 0 .. 0.12 of the run
    double spin;        // -1 .. 1
    double colourPick;  // 0 .. 1

    friend bool operator==(const ZuvaParticle&, const ZuvaParticle&) = default;
};

// Where a particle is drawn at one moment.
struct ZuvaParticleFrame {
    QPointF position;
    double alpha;
    double radius;  // of a dot; a streak's width is 0.9 × size
    QPointF tail;   // a streak's other end
};

// A one-shot overlay over its parent: a burst of particles from the centre,
// the brand mark popping in a glowing disc and a pill with the message. It
// covers the parent, lets every mouse event through, plays the haptic once
// and calls on-done once when the run completes; deleted earlier, it never
// does. A new milestone needs a new celebration.
class ZuvaMilestoneCelebration : public QWidget {
public:
    ZuvaMilestoneCelebration(const ZuvaMilestone& milestone, std::function<void()> onDone,
                             QWidget* parent);

    const ZuvaMilestone& milestone() const { return _milestone; }
    const std::vector<ZuvaParticle>& particles() const { return _particles; }
    double progress() const { return _t; }
    // Stops the run at t (gallery, tests); on-done is then never called.
    void pinAt(double t);

    static int particleCount(ZuvaMilestoneKind kind);
    static quint64 seed(ZuvaMilestoneKind kind);
    static std::chrono::milliseconds duration(ZuvaMilestoneKind kind);
    static double burstScale(ZuvaMilestoneKind kind);
    static std::vector<ZuvaParticle> makeParticles(ZuvaMilestoneKind kind);
    static double overlayOpacity(double t);
    // Nothing while the particle is skipped (not yet out, or faded).
    static std::optional<ZuvaParticleFrame> particleAt(const ZuvaParticle& particle, double t,
                                                       const QSizeF& area, double burstScale);

    // The burst and the flourish at t into `area`, and the rectangles they cover.
    void paintFrame(QPainter& painter, double t) const;
    QRectF burstBounds(double t) const;
    QRectF flourishBounds(double t) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(double t);
    QRectF frameBounds(double t) const;

    ZuvaMilestone _milestone;
    std::function<void()> _onDone;
    std::vector<ZuvaParticle> _particles;
    QVariantAnimation* _animation;
    double _t = 0;
};

}  // namespace vornex
