#include <QPainter>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr int columns = 2;
constexpr int cellHeight = 150;
constexpr QSizeF boxSize(200, 72);
constexpr qreal circleSide = 56;

struct Sample {
    const char* name;
    ZuvaDecoration (*decoration)(const ZuvaTokens&);
    qreal radius;
};

std::vector<BoxShadow> shadowsOf(const Glow& glow) {
    return {glow.begin(), glow.end()};
}

const Sample samples[] = {
    {"glowActive",
     [](const ZuvaTokens& t) {
         return ZuvaDecoration{t.panel, 0, 0, shadowsOf(t.glowActive)};
     },
     14},
    {"glowDanger",
     [](const ZuvaTokens& t) {
         return ZuvaDecoration{t.panel, 0, 0, shadowsOf(t.glowDanger)};
     },
     14},
    {"primary button",
     [](const ZuvaTokens& t) {
         return ZuvaDecoration{t.voltage, 0, 0, {{0x1F000000, {0, -2}, 0, 0}}};
     },
     10},
    {"honor button",
     [](const ZuvaTokens& t) {
         return ZuvaDecoration{t.honor, 0, 0, {{t.honorEdge, {0, -3}, 0, 0}}};
     },
     10},
};

// Each shadow under a box and under a circle, with its name.
class GlowsView final : public QWidget {
public:
    QSize sizeHint() const override {
        return {width(), int(std::size(samples) + columns - 1) / columns * cellHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        const ZuvaTextStyles& text = zuvaText(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal cellWidth = qreal(width()) / columns;
        for (int i = 0; i < int(std::size(samples)); ++i) {
            const Sample& sample = samples[i];
            const QPointF at(i % columns * cellWidth, i / columns * cellHeight);
            drawText(p, QRectF(at, QSizeF(cellWidth, 20)),
                     QString::fromLatin1(sample.name).toUpper(), text.eyebrow);
            const ZuvaDecoration decoration = sample.decoration(tokens);
            const QRectF box(at + QPointF(40, 48), boxSize);
            decoration.paint(p, box, sample.radius);
            const QRectF circle(box.right() + 40, box.center().y() - circleSide / 2, circleSide,
                                circleSide);
            if (circle.right() < at.x() + cellWidth) decoration.paint(p, circle, circleSide / 2);
        }
    }
};

const SceneRegistration glows{"glows", 760, [] { return new GlowsView; }};

}  // namespace
}  // namespace vornex::gallery
