/*
 * Draws the catalogue's themes as a two-column grid of cards and registers the widget as a scene.
 * The constructor loads the fonts and builds each theme once, so painting only reads stored
 * previews. sizeHint() turns the number of previews into a height, and paintEvent() cuts the width
 * into one rectangle per preview and hands each to paintCard(). Both rest on the same constants,
 * so the hinted height and the painted rows stay in step.
 */
#include <QPainter>
#include <vector>

#include "core/theme/app_theme_catalog.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "gallery.h"
#include "platform/fonts/font_service.h"

namespace vornex::gallery {
namespace {

constexpr int columns = 2;
constexpr int gap = 12;
constexpr int cardHeight = 112;
constexpr int padding = 14;
constexpr int swatch = 24;
constexpr int swatchGap = 8;
constexpr qreal radius = 14;

struct Preview {
    AppThemeOption option;
    AppTheme theme;
};

// The sixteen catalogue themes as cards in catalogue order: the family name in
// the theme's own heading face, its mode and id in its own mono face, and
// swatches of paper, panel, voltage, ink and magma. Each card paints in its
// theme; the page around them is the scene's theme.
class CatalogueView final : public QWidget {
public:
    CatalogueView() {
        // Fonts are loaded here because paintCard() measures and draws text straight away and has
        // no step that waits for a face.
        auto& fonts = platform::FontService::instance();
        for (const AppThemeOption& option : AppThemeCatalog::options()) {
            for (const QString& family : {option.sansFamily, option.monoFamily})
                if (!family.isEmpty()) fonts.loadNow(family);
            _previews.push_back({option, option.themeData()});
        }
    }

    QSize sizeHint() const override {
        // Rounds up so that an odd last card still gets a row: 16 previews give (16 + 1) / 2 = 8
        // rows, hence 8 * 112 + 7 * 12 = 980 px.
        const int rows = (int(_previews.size()) + columns - 1) / columns;
        return {width(), rows * cardHeight + (rows - 1) * gap};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At 720 px a card is (720 - 12) / 2 = 354 wide, so preview 3 lands in column 1, row 1, at
        // x 366, y 124.
        const qreal cardWidth = (width() - (columns - 1) * gap) / qreal(columns);
        for (int i = 0; i < int(_previews.size()); ++i) {
            const QRectF card(i % columns * (cardWidth + gap), i / columns * (cardHeight + gap),
                              cardWidth, cardHeight);
            paintCard(p, card, _previews[i]);
        }
    }

private:
    static void paintCard(QPainter& p, const QRectF& card, const Preview& preview) {
        const ZuvaTokens& t = preview.theme.tokens;
        const ZuvaTextStyles& text = preview.theme.text;
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.paper.color());
        // The half-pixel inset centres the 1-px outline on whole pixels and keeps it inside the
        // card.
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

        const QRectF inside = card.adjusted(padding, padding, -padding, -padding);
        const qreal titleHeight = measureText(preview.option.family, text.headline).height();
        drawText(p, inside, preview.option.family, text.headline, Qt::AlignLeft | Qt::AlignTop, 1);
        const QString meta =
            QStringLiteral("%1 · %2").arg(preview.option.modeLabel.toUpper(), preview.option.id);
        drawText(p, inside.adjusted(0, titleHeight + 2, 0, 0), meta, text.eyebrow,
                 Qt::AlignLeft | Qt::AlignTop, 1);

        const Argb colours[] = {t.paper, t.panel, t.voltage, t.ink, t.magma};
        // Each swatch advances x by 24 + 8 = 32, so after five the sample text starts 164 px from
        // the left edge.
        qreal x = inside.left();
        for (Argb colour : colours) {
            const QRectF box(x + 0.5, inside.bottom() - swatch + 0.5, swatch - 1, swatch - 1);
            p.setPen(QPen(t.lineStrong.color(), 1));
            p.setBrush(colour.color());
            p.drawRoundedRect(box, 6, 6);
            x += swatch + swatchGap;
        }
        drawText(p, QRectF(x + 4, inside.bottom() - swatch, inside.right() - x - 4, swatch),
                 QStringLiteral("Body text ₹1,299"), text.body.withColor(t.inkMute),
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

    std::vector<Preview> _previews;
};

const SceneRegistration catalogue{"catalogue", 720, [] { return new CatalogueView; }};

}  // namespace
}  // namespace vornex::gallery
