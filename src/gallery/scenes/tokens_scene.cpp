#include <QPainter>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr int columns = 3;
constexpr int swatch = 36;
constexpr int cellHeight = 56;
constexpr int textIndent = swatch + 12;
constexpr int sectionGap = 28;
constexpr int headingHeight = 28;
constexpr int glowRowHeight = 48;

QString shadowText(const BoxShadow& shadow) {
    return QStringLiteral("%1  blur %2  spread %3")
        .arg(shadow.color.hex())
        .arg(shadow.blurRadius)
        .arg(shadow.spreadRadius);
}

// A swatch per colour token with its name and ARGB value, then the two glows
// as values. Everything is read from the theme when painting.
class TokensView final : public QWidget {
public:
    QSize sizeHint() const override {
        const int rows = (int(ZuvaTokens::colourFields().size()) + columns - 1) / columns;
        return {width(),
                headingHeight + rows * cellHeight + sectionGap + headingHeight + 4 * glowRowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        const ZuvaTextStyles& text = zuvaText(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal cellWidth = qreal(width()) / columns;

        drawText(p, QRectF(0, 0, width(), headingHeight), QStringLiteral("COLOURS · 42"),
                 text.eyebrow);
        const auto& fields = ZuvaTokens::colourFields();
        for (int i = 0; i < int(fields.size()); ++i) {
            const QPointF at(i % columns * cellWidth, headingHeight + i / columns * cellHeight);
            paintSwatch(p, at, tokens.*fields[i].member, tokens);
            const QRectF label(at.x() + textIndent, at.y(), cellWidth - textIndent - 8, swatch);
            drawText(p, label, QString::fromLatin1(fields[i].name), text.label,
                     Qt::AlignLeft | Qt::AlignTop, 1);
            const QString value = (tokens.*fields[i].member).hex() +
                                  (fields[i].tunable ? QString() : QStringLiteral("  fixed"));
            drawText(p, label, value, text.numSm, Qt::AlignLeft | Qt::AlignBottom, 1);
        }

        qreal y = headingHeight + (fields.size() + columns - 1) / columns * cellHeight + sectionGap;
        drawText(p, QRectF(0, y, width(), headingHeight), QStringLiteral("GLOWS"), text.eyebrow);
        y += headingHeight;
        const std::pair<const char*, const Glow*> glows[] = {{"glowActive", &tokens.glowActive},
                                                             {"glowDanger", &tokens.glowDanger}};
        for (const auto& [name, glow] : glows) {
            for (int s = 0; s < 2; ++s) {
                const BoxShadow& shadow = (*glow)[s];
                paintSwatch(p, QPointF(0, y), shadow.color, tokens);
                const QRectF label(textIndent, y, width() - textIndent, swatch);
                drawText(p, label,
                         QStringLiteral("%1 %2").arg(
                             QString::fromLatin1(name),
                             s == 0 ? QStringLiteral("ring") : QStringLiteral("halo")),
                         text.label, Qt::AlignLeft | Qt::AlignTop, 1);
                drawText(p, label, shadowText(shadow), text.numSm, Qt::AlignLeft | Qt::AlignBottom,
                         1);
                y += glowRowHeight;
            }
        }
    }

private:
    static void paintSwatch(QPainter& p, QPointF at, Argb colour, const ZuvaTokens& tokens) {
        const QRectF box(at + QPointF(0.5, 0.5), QSizeF(swatch - 1, swatch - 1));
        p.setPen(QPen(tokens.lineStrong.color(), 1));
        p.setBrush(colour.color());
        p.drawRoundedRect(box, 8, 8);
    }
};

const SceneRegistration tokens{"tokens", 720, [] { return new TokensView; }};

}  // namespace
}  // namespace vornex::gallery
