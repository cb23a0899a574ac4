/*
 * Plays a celebration over a widget: a burst of particles around a disc with a mark and a message
 * pill. One animation carries t from 0 to 1, and a frame is worked out afresh from t, the kind and
 * the widget's size, with nothing carried over from the frame before. The same layout and particle
 * functions serve both the painting and the repaint bounds, so the two must change together. When
 * the run finishes, the callback is called.
 */
#include "core/widgets/zuva/zuva_milestone.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "platform/haptics/haptics.h"

namespace vornex {

namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double ease(const QEasingCurve& curve, double v) {
    return curve.valueForProgress(clamp01(v));
}

bool isFinale(ZuvaMilestoneKind kind) {
    return kind == ZuvaMilestoneKind::dealComplete;
}

constexpr double discPadding = 36;
constexpr double discToPill = 18;
constexpr double pillPadX = 16;
constexpr double pillPadY = 8;
constexpr double pillRise = 8;
constexpr double gravityDrop = 14;
constexpr double streakLength = 4;
// Room for antialiasing around what is painted.
constexpr double paintSlack = 2;

double markSize(ZuvaMilestoneKind kind) {
    return isFinale(kind) ? 84 : 68;
}

Argb accentOf(ZuvaMilestoneKind kind, const ZuvaTokens& tokens) {
    return isFinale(kind) ? tokens.honor : tokens.voltage;
}

ZuvaTextStyle pillStyle(const QWidget* widget) {
    ZuvaTextStyle style = zuvaText(widget).body;
    style.size = 14;
    style.weight = 700;
    style.letterSpacing = 0.2;
    style.lineHeight.reset();
    style.color = zuva(widget).ink;
    return style;
}

BoxShadow discShadow(Argb accent) {
    return {accent.withOpacity(0.45), {}, 36, 2};
}

BoxShadow pillShadow(Argb accent) {
    return {accent.withOpacity(0.22), {}, 18, -4};
}

struct FlourishLayout {
    QRectF disc;  // unscaled
    double scale;
    double rotation;  // radians
    QRectF pill;      // shifted
    double glow;
    double textIn;
};

// Lays out the disc and the pill for one moment of the run. The parts overlap in time: the glow is
// full at t = 0.35, the pop runs to 0.5 and the text comes in from 0.2 to 0.5.
FlourishLayout layoutFlourish(ZuvaMilestoneKind kind, const QSizeF& area, const QSizeF& text,
                              double t) {
    const double pop = ZuvaCurves::elasticOut().valueForProgress(clamp01(t / 0.5));
    const double wobble = std::sin(std::numbers::pi * t);
    const bool finale = isFinale(kind);
    const double disc = markSize(kind) + discPadding;
    const QSizeF pill(text.width() + 2 * pillPadX, text.height() + 2 * pillPadY);
    // Centred by the unscaled disc, so the pop does not push the pill around. A 120-px disc and a
    // 36-px pill in a 600-px area take 174 with the gap, so the top is at 213.
    const double top = (area.height() - (disc + discToPill + pill.height())) / 2;
    FlourishLayout l;
    l.disc = QRectF((area.width() - disc) / 2, top, disc, disc);
    l.scale = 0.4 + pop * (finale ? 0.85 : 0.65);
    // The sine is 0 at both ends and 1 halfway, so the disc starts and ends upright; the finale
    // tilts by up to 0.18 radians, about 10 degrees.
    l.rotation = wobble * (finale ? 0.18 : 0.08);
    l.glow = ease(ZuvaCurves::easeOut(), t / 0.35);
    l.textIn = ease(ZuvaCurves::easeOutCubic(), (t - 0.2) / 0.3);
    l.pill = QRectF(QPointF((area.width() - pill.width()) / 2,
                            l.disc.bottom() + discToPill + (1 - l.textIn) * pillRise),
                    pill);
    return l;
}

QRectF grown(const QRectF& rect, const QMarginsF& margins) {
    return rect.marginsAdded(margins + QMarginsF(paintSlack, paintSlack, paintSlack, paintSlack));
}

}  // namespace

ZuvaMilestone ZuvaMilestone::termsAgreed() {
    return {ZuvaMilestoneKind::termsAgreed, QStringLiteral("Terms agreed")};
}

ZuvaMilestone ZuvaMilestone::paymentSecured() {
    return {ZuvaMilestoneKind::paymentSecured, QStringLiteral("Payment secured")};
}

ZuvaMilestone ZuvaMilestone::dealComplete() {
    return {ZuvaMilestoneKind::dealComplete, QStringLiteral("Deal complete 🎉")};
}

// Out-of-range values are pulled in, so step 7 of 5 reads as 5 of 5 and step 0 of 0 as 1 of 1; a
// total of at least 1 also keeps the clamp's bounds in order.
ZuvaMilestone ZuvaMilestone::step(qint64 step, qint64 total) {
    const qint64 last = std::max<qint64>(total, 1);
    return {
        ZuvaMilestoneKind::stepAdvance,
        QStringLiteral("Step %1 of %2 complete").arg(std::clamp<qint64>(step, 1, last)).arg(last)};
}

// Steps the state by a fixed amount and mixes the bits of a copy; overflow wraps, as unsigned
// arithmetic does. Changing a constant or a shift would change the bursts.
quint64 ZuvaSplitMix64::next() {
    quint64 z = (_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double ZuvaSplitMix64::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // below 1.
    return double(next() >> 11) * 0x1.0p-53;
}

int ZuvaMilestoneCelebration::particleCount(ZuvaMilestoneKind kind) {
    // Indexed by the kind's numeric value, which must stay below 4: a new kind needs its own entry
    // here, in the enum's order.
    static constexpr std::array<int, 4> counts{36, 30, 44, 64};
    return counts[size_t(kind)];
}

quint64 ZuvaMilestoneCelebration::seed(ZuvaMilestoneKind kind) {
    return quint64(kind) * 7919 + 17;
}

std::chrono::milliseconds ZuvaMilestoneCelebration::duration(ZuvaMilestoneKind kind) {
    return std::chrono::milliseconds(isFinale(kind) ? 2000 : 1700);
}

double ZuvaMilestoneCelebration::burstScale(ZuvaMilestoneKind kind) {
    return isFinale(kind) ? 1.0 : 0.72;
}

std::vector<ZuvaParticle> ZuvaMilestoneCelebration::makeParticles(ZuvaMilestoneKind kind) {
    ZuvaSplitMix64 random(seed(kind));
    const int n = particleCount(kind);
    std::vector<ZuvaParticle> particles;
    particles.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Drawn one by one: the order of the draws is part of the burst.
        const double r1 = random.uniform();
        const double r2 = random.uniform();
        const double r3 = random.uniform();
        const double r4 = random.uniform();
        const double r5 = random.uniform();
        const double r6 = random.uniform();
        const double r7 = random.uniform();
        // Angles are spread evenly round the circle, then shifted by up to 0.3 radians either way.
        // With 64 particles the even step is about 0.1 radians, so neighbours can change places.
        // Speeds run from 0.55 to 1, sizes from 2 to 5 and delays up to 0.12, and about 28% become
        // streaks.
        particles.push_back({double(i) / n * 2 * std::numbers::pi + (r1 - 0.5) * 0.6,
                             0.55 + 0.45 * r2, 2 + 3 * r3, r4 < 0.28, 0.12 * r5, (r6 - 0.5) * 2,
                             r7});
    }
    return particles;
}

// Two fades multiplied: in until t = 0.16, out from 0.74. Between them both factors are 1, and at
// either end the product is 0.
double ZuvaMilestoneCelebration::overlayOpacity(double t) {
    return clamp01(ease(ZuvaCurves::easeOutCubic(), t / 0.16) *
                   (1 - ease(ZuvaCurves::easeIn(), (t - 0.74) / 0.26)));
}

std::optional<ZuvaParticleFrame> ZuvaMilestoneCelebration::particleAt(const ZuvaParticle& p,
                                                                      double t, const QSizeF& area,
                                                                      double scale) {
    // The particle's own clock starts at its delay and reaches 1 with the run's: a delay of 0.12
    // at t = 0.56 gives 0.44 / 0.88 = 0.5.
    const double e = clamp01((t - p.delay) / (1 - p.delay));
    if (e <= 0) return std::nullopt;
    const double alpha = clamp01(1 - ease(ZuvaCurves::easeIn(), e));
    if (alpha <= 0.02) return std::nullopt;
    const double g = ease(ZuvaCurves::easeOutCubic(), e);
    const double r = std::min(area.width(), area.height()) * 0.46 * scale * p.speed * g;
    const QPointF at(area.width() / 2 + std::cos(p.angle) * r,
                     area.height() / 2 + std::sin(p.angle) * r + gravityDrop * e * e);
    const QPointF tail = at - QPointF(std::cos(p.angle), std::sin(p.angle)) * streakLength * p.size;
    // The sine makes the radius pulse between 0.6 and 1 times the size, which is why burstBounds()
    // can take the size as the largest radius.
    return ZuvaParticleFrame{at, alpha, p.size * (0.8 + 0.2 * std::sin(3 * p.spin + 6 * t)), tail};
}

ZuvaMilestoneCelebration::ZuvaMilestoneCelebration(const ZuvaMilestone& milestone,
                                                   std::function<void()> onDone, QWidget* parent)
    : QWidget(parent),
      _milestone(milestone),
      _onDone(std::move(onDone)),
      _particles(makeParticles(milestone.kind)),
      _animation(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
        raise();
    }
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(int(duration(milestone.kind).count()));
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setProgress(v.toDouble()); });
    // The animation dies with this widget, so a celebration removed halfway
    // never reports done.
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        // Emptied before the call, so the callback runs at most once even if the animation were to
        // finish again.
        if (auto onDone = std::exchange(_onDone, nullptr)) onDone();
    });
    if (isFinale(milestone.kind))
        platform::Haptics::instance().heavyImpact();
    else
        platform::Haptics::instance().mediumImpact();
    _animation->start();
}

// Stopping early does not emit finished, so a pinned celebration does not report done.
void ZuvaMilestoneCelebration::pinAt(double t) {
    _animation->stop();
    setProgress(t);
    update();
}

void ZuvaMilestoneCelebration::setProgress(double t) {
    // Only what moved is repainted; the screen beneath repaints inside it.
    const QRectF before = frameBounds(_t);
    _t = t;
    // The old bounds clear the last frame, the new ones draw the next; toAlignedRect() rounds
    // outwards so that partly covered edge pixels are included.
    update(before.united(frameBounds(_t)).toAlignedRect());
}

QRectF ZuvaMilestoneCelebration::burstBounds(double t) const {
    QRectF bounds;
    const double scale = burstScale(_milestone.kind);
    for (const ZuvaParticle& p : _particles) {
        const auto frame = particleAt(p, t, size(), scale);
        if (!frame) continue;
        const double reach = std::max(p.size, 0.45 * p.size) + paintSlack;
        QRectF r = QRectF(frame->position, frame->position).adjusted(-reach, -reach, reach, reach);
        if (p.streak) r |= QRectF(frame->tail, frame->tail).adjusted(-reach, -reach, reach, reach);
        bounds |= r;
    }
    return bounds;
}

QRectF ZuvaMilestoneCelebration::flourishBounds(double t) const {
    const Argb accent = accentOf(_milestone.kind, zuva(this));
    const FlourishLayout l = layoutFlourish(_milestone.kind, size(),
                                            measureText(_milestone.message, pillStyle(this)), t);
    // Only the scale matters here, not the rotation: the disc is round, and the turned mark stays
    // inside it, the finale's diagonal being 84 × √2, about 119, against 120.
    const double side = l.disc.width() * std::abs(l.scale);
    const QRectF disc(l.disc.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const BoxShadow discGlow = discShadow(accent);
    const BoxShadow pillGlow = pillShadow(accent);
    return grown(disc, zuvaShadowExtent({&discGlow, 1})) |
           grown(l.pill, zuvaShadowExtent({&pillGlow, 1}));
}

QRectF ZuvaMilestoneCelebration::frameBounds(double t) const {
    return burstBounds(t) | flourishBounds(t);
}

void ZuvaMilestoneCelebration::paintFrame(QPainter& painter, double t) const {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaMilestoneKind kind = _milestone.kind;
    const double opacity = overlayOpacity(t);
    if (opacity <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);

    // The burst.
    std::vector<Argb> colours{tokens.voltage, tokens.voltageDeep, tokens.voltageGlow};
    if (isFinale(kind)) colours.insert(colours.end(), {tokens.honor, tokens.honorBright});
    const int count = int(colours.size());
    const double scale = burstScale(kind);
    for (const ZuvaParticle& p : _particles) {
        const auto frame = particleAt(p, t, size(), scale);
        if (!frame) continue;
        // Splits the range 0 to 1 evenly among the colours: a pick of 0.5 gives index 1 of three
        // and index 2 of the finale's five.
        const int pick = std::clamp(int(std::floor(p.colourPick * count)), 0, count - 1);
        const QColor colour = colours[size_t(pick)].withOpacity(frame->alpha);
        if (p.streak) {
            painter.setPen(QPen(colour, 0.9 * p.size, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(frame->position, frame->tail);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(frame->position, frame->radius, frame->radius);
        }
    }

    // The flourish: the disc, then the message pill.
    const Argb accent = accentOf(kind, tokens);
    const ZuvaTextStyle textStyle = pillStyle(this);
    const QSizeF text = measureText(_milestone.message, textStyle);
    const FlourishLayout l = layoutFlourish(kind, size(), text, t);
    const double radius = l.disc.width() / 2;
    painter.save();
    // With the origin at the disc's centre, the turn and the scale leave that point in place;
    // QPainter turns in degrees, hence the conversion below.
    painter.translate(l.disc.center());
    painter.rotate(l.rotation * 180 / std::numbers::pi);
    painter.scale(l.scale, l.scale);
    const QRectF disc(-radius, -radius, 2 * radius, 2 * radius);
    // The glow fades the cached shadow in, so one shadow image serves the run.
    painter.setOpacity(opacity * l.glow);
    paintZuvaShadow(painter, disc, radius, discShadow(accent));
    painter.setOpacity(opacity);
    QRadialGradient fill(QPointF(0, 0), radius);
    fill.setColorAt(0, accent.withOpacity(0.28 * l.glow));
    fill.setColorAt(1, accent.withOpacity(0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    const int mark = int(markSize(kind));
    // Asked for at the enlarged size, so the pop does not blur the mark; below a scale of 1 the
    // plain pixel ratio is kept.
    const QImage image = ZuvaBrandMark::image(
        mark, accent, AppImagePainting::pixelRatio(painter) * std::max(1.0, l.scale));
    if (!image.isNull()) painter.drawImage(QRectF(-mark / 2.0, -mark / 2.0, mark, mark), image);
    // Drops the disc's transform, because the pill is laid out in the widget's own coordinates.
    painter.restore();

    if (l.textIn > 0) {
        painter.setOpacity(opacity * l.textIn);
        const qreal pillRadius = l.pill.height() / 2;
        paintZuvaShadow(painter, l.pill, pillRadius, pillShadow(accent));
        painter.setBrush(QColor(tokens.panel.withOpacity(0.92)));
        painter.setPen(QPen(QColor(accent.withOpacity(0.5)), 1));
        // The half-pixel inset keeps the 1-px outline, which is centred on the path, inside the
        // pill.
        painter.drawRoundedRect(l.pill.adjusted(0.5, 0.5, -0.5, -0.5), pillRadius - 0.5,
                                pillRadius - 0.5);
        drawText(painter, l.pill.marginsRemoved(QMarginsF(pillPadX, pillPadY, pillPadX, pillPadY)),
                 _milestone.message, textStyle, Qt::AlignCenter, 1);
    }
    painter.restore();
}

bool ZuvaMilestoneCelebration::eventFilter(QObject* watched, QEvent* event) {
    // Frames are laid out from size(), so following the parent also recentres the burst and the
    // disc.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ZuvaMilestoneCelebration::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter, _t);
}

}  // namespace vornex
