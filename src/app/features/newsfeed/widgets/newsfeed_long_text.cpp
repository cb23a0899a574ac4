#include "features/newsfeed/widgets/newsfeed_long_text.h"

#include <QPainter>
#include <cmath>

#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/bounded_text.h"
#include "core/widgets/full_text_sheet.h"

namespace vornex {

namespace {

const QString readMore = QStringLiteral("Read more");
constexpr qreal readMoreGap = 4;

ZuvaTextStyle readMoreStyle(const QWidget* w, double size, bool hovered) {
    return zuvaText(w).body.withSize(size).withWeight(600).withColor(hovered ? zuva(w).ink
                                                                             : zuva(w).voltageText);
}

}  // namespace

NewsfeedShownText NewsfeedShownText::of(const QString& text, const ZuvaTextStyle& style,
                                        qreal width, qreal maxHeight) {
    NewsfeedShownText shown;
    if (text.isEmpty()) return shown;
    const BoundedText bounded = BoundedText::of(text);
    int maxLines = 0;
    if (maxHeight > 0) {
        const qreal line = measureText(QStringLiteral("Ag"), style, -1, 1).height();
        maxLines = std::max(1, int(std::floor(maxHeight / std::max<qreal>(1, line))));
    }
    shown.text.emplace(bounded.text(), style, width, maxLines);
    shown.size =
        QSizeF(std::ceil(shown.text->size().width()), std::ceil(shown.text->size().height()));
    shown.cut = bounded.cut;
    if (!shown.cut && maxLines > 0) {
        // One line more than shown tells whether the lines cut it.
        const qreal fuller = measureText(bounded.shown, style, width, maxLines + 1).height();
        shown.cut = fuller > shown.text->size().height() + 0.5;
    }
    return shown;
}

qreal NewsfeedReadMore::height(const QWidget* w, double size) {
    return readMoreGap +
           std::ceil(measureText(readMore, readMoreStyle(w, size, false), -1, 1).height());
}

QRectF NewsfeedReadMore::box(const QPointF& topLeft, const QWidget* w, double size) {
    const QSizeF text = measureText(readMore, readMoreStyle(w, size, false), -1, 1);
    return QRectF(topLeft + QPointF(0, readMoreGap),
                  QSizeF(std::ceil(text.width()) + 1, std::ceil(text.height())));
}

void NewsfeedReadMore::paint(QPainter& p, const QRectF& box, double size, bool hovered,
                             const QWidget* w) {
    drawText(p, box, readMore, readMoreStyle(w, size, hovered), Qt::AlignLeft | Qt::AlignVCenter,
             1);
}

void NewsfeedReadMore::open(QWidget* context, const QString& text, const QString& callSign) {
    showFullText(context, text, callSign);
}

}  // namespace vornex
