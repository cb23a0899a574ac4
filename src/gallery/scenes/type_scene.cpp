#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr int metaGap = 6;

struct Sample {
    const char* style;
    const char* text;
};

constexpr Sample samples[] = {
    {"display", "Deal complete 🎉"},
    {"headline", "Looks gorgeous ✨"},
    {"title", "Say hello 👋"},
    {"label", "Agree on the price"},
    {"body",
     "The seller ships within two days of payment. The deal room keeps every step, message and "
     "receipt in one place, so both sides see the same record."},
    {"bodyTight",
     "Escrow holds the money until the buyer confirms delivery; returns open a new window."},
    {"caption", "Updated 2 min ago · PA 10482"},
    {"eyebrow", "ESCROW · STEP 3 OF 11"},
    {"numLg", "₹1,23,456.00"},
    {"numMd", "₹12,499 · 0123456789"},
    {"numSm", "09:41 · 1.2 KM · 0123456789"},
};

// One style: its name, size and family, then a sample in the style. The font
// is re-read when the theme changes; colours are read when painting.
class Specimen final : public QWidget {
public:
    explicit Specimen(const ZuvaTextStyles::StyleField& field) : _field(field) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const ZuvaTextStyles& text = zuvaText(this);
        return int(measureText(meta(), text.eyebrow, width).height() + metaGap +
                   measureText(sample(), style(), width).height());
    }
    QSize sizeHint() const override { return {width(), heightForWidth(qMax(width(), 1))}; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) updateGeometry();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        const ZuvaTextStyles& text = zuvaText(this);
        QPainter p(this);
        const qreal metaHeight = measureText(meta(), text.eyebrow, width()).height();
        drawText(p, QRectF(0, 0, width(), metaHeight), meta(), text.eyebrow);
        drawText(p, QRectF(0, metaHeight + metaGap, width(), height() - metaHeight - metaGap),
                 sample(), style());
    }

private:
    const ZuvaTextStyle& style() const { return zuvaText(this).*_field.member; }

    QString sample() const {
        for (const Sample& s : samples)
            if (qstrcmp(s.style, _field.name) == 0) return QString::fromUtf8(s.text);
        return {};
    }

    QString meta() const {
        const ZuvaTextStyle& s = style();
        const QString face = QFontInfo(s.font()).family();
        QString line = QStringLiteral("%1 · %2 px · %3 %4")
                           .arg(QString::fromLatin1(_field.name))
                           .arg(s.size)
                           .arg(s.family)
                           .arg(s.weight);
        if (face != s.family) line += QStringLiteral(" (%1)").arg(face);
        if (s.letterSpacing) line += QStringLiteral(" · spacing %1").arg(*s.letterSpacing);
        if (s.lineHeight) line += QStringLiteral(" · height %1").arg(*s.lineHeight);
        if (s.tabular) line += QStringLiteral(" · tabular");
        return line.toUpper();
    }

    ZuvaTextStyles::StyleField _field;
};

QWidget* buildTypeScene() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    for (const ZuvaTextStyles::StyleField& field : ZuvaTextStyles::styleFields())
        layout->addWidget(new Specimen(field));
    return scene;
}

const SceneRegistration type{"type", 640, &buildTypeScene};

}  // namespace
}  // namespace vornex::gallery
