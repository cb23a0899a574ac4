#include "features/market/listings/widgets/review_card.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/listings/widgets/seller_rating_bar.h"
#include "features/market/market_style.h"

namespace vornex::ReviewCard {

namespace st = market_style;

namespace {

constexpr int starCount = 5;

ZuvaTextStyle textStyle(const QWidget* w) {
    return zuvaText(w).body;
}
ZuvaTextStyle mutedStyle(const QWidget* w) {
    return zuvaText(w).caption.withSize(st::reviewSmallSize);
}
ZuvaTextStyle replyStyle(const QWidget* w) {
    return zuvaText(w).bodyTight.withSize(st::reviewReplySize);
}

int textWidth(int width) {
    return std::max(1, width - 2 * st::reviewPadding);
}

int replyTextWidth(int width) {
    return std::max(1, textWidth(width) - 2 * st::reviewReplyPadding);
}

int measured(const QString& text, const ZuvaTextStyle& style, int width) {
    return int(std::ceil(measureText(text, style, width).height()));
}

int replyBoxHeight(const QString& reply, int width, const QWidget* w) {  // painted box
    return st::reviewReplyPadding + st::reviewReplyLabelHeight + st::reviewReplyLabelGap +
           measured(reply, replyStyle(w), replyTextWidth(width)) + st::reviewReplyPadding;
}

}  // namespace

QString handle(const Review& review) {
    return QStringLiteral("@") + review.callSign;
}

QString avatarLetter(const Review& review) {
    return review.callSign.isEmpty() ? QStringLiteral("?") : review.callSign.left(1).toUpper();
}

QString dateText(const Review& review) {
    // Month names stay English: the card reads the same in every UI language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(review.date, QStringLiteral("MMM d, yyyy"));
}

QString courierLine(const Review& review) {
    const QString courier = review.courierName.value_or(QString());
    if (courier.isEmpty()) return {};
    const QString tracking = review.trackingNum.value_or(QString());
    return tracking.isEmpty() ? courier : courier + QStringLiteral(" - ") + tracking;
}

namespace {

// A row's height from its texts' heights.
int rowHeight(const Review& review, int textHeight, int replyTextHeight) {
    int total = st::reviewPadding + 2 * st::reviewAvatarRadius;
    if (review.review && !review.review->isEmpty()) total += st::reviewGap + textHeight;
    if (!courierLine(review).isEmpty()) total += st::reviewGap + st::reviewCourierHeight;
    if (review.reply && !review.reply->isEmpty())
        total += st::reviewGap + st::reviewReplyPadding + st::reviewReplyLabelHeight +
                 st::reviewReplyLabelGap + replyTextHeight + st::reviewReplyPadding;
    return total + st::reviewPadding + 1;
}

int estimatedLines(const QString& text, double charWidth, int width) {
    // Words do not break mid-word: a line holds a little less than it could.
    const double perLine = std::max(1.0, 0.9 * width / std::max(1.0, charWidth));
    return std::max(1, int(std::ceil(text.size() / perLine)) + int(text.count(u'\n')));
}

double averageCharWidth(const ZuvaTextStyle& style) {
    return QFontMetricsF(style.font()).averageCharWidth() * style.fontScale();
}

double lineBox(const ZuvaTextStyle& style) {
    return style.lineHeight ? style.size * *style.lineHeight
                            : QFontMetricsF(style.font()).height() * style.fontScale();
}

}  // namespace

int height(const Review& review, int width, const QWidget* w) {
    const QString text = review.review.value_or(QString());
    const QString reply = review.reply.value_or(QString());
    return rowHeight(review, text.isEmpty() ? 0 : measured(text, textStyle(w), textWidth(width)),
                     reply.isEmpty() ? 0 : measured(reply, replyStyle(w), replyTextWidth(width)));
}

HeightEstimate HeightEstimate::of(const QWidget* w) {
    return {averageCharWidth(textStyle(w)), lineBox(textStyle(w)), averageCharWidth(replyStyle(w)),
            lineBox(replyStyle(w))};
}

int estimatedHeight(const Review& review, int width, const HeightEstimate& e) {
    const QString text = review.review.value_or(QString());
    const QString reply = review.reply.value_or(QString());
    const int textLines =
        text.isEmpty() ? 0 : estimatedLines(text, e.textCharWidth, textWidth(width));
    const int replyLines =
        reply.isEmpty() ? 0 : estimatedLines(reply, e.replyCharWidth, replyTextWidth(width));
    return rowHeight(review, int(std::ceil(textLines * e.textLine)),
                     int(std::ceil(replyLines * e.replyLine)));
}

void paint(QPainter& p, const QRect& row, const Review& review, const QWidget* w,
           const PictureSource& picture) {
    const ZuvaTokens& t = zuva(w);
    const ZuvaTextStyles& text = zuvaText(w);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int left = row.left() + st::reviewPadding;
    const int width = row.width();
    int y = row.top() + st::reviewPadding;

    const int diameter = 2 * st::reviewAvatarRadius;
    const QRectF avatar(left, y, diameter, diameter);
    const QString url = review.dpURL.value_or(QString());
    const std::optional<QImage> image =
        url.isEmpty() || !picture ? std::nullopt : picture(url, avatar.size());
    if (image) {
        QPainterPath circle;
        circle.addEllipse(avatar);
        p.save();
        p.setClipPath(circle);
        p.drawImage(avatar, *image);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(t.voltageDim.color());
        p.drawEllipse(avatar);
        drawText(p, avatar, avatarLetter(review), text.label.withColor(t.ink), Qt::AlignCenter, 1);
    }

    const int starsWidth = starCount * st::reviewStarSize + (starCount - 1) * st::reviewStarGap;
    const int nameLeft = left + diameter + st::reviewAvatarGap;
    const int nameWidth =
        std::max(1, row.right() - st::reviewPadding - starsWidth - st::reviewAvatarGap - nameLeft);
    drawText(p, QRectF(nameLeft, y, nameWidth, st::reviewAvatarRadius), handle(review),
             text.label.withWeight(600).withColor(t.ink), Qt::AlignLeft | Qt::AlignVCenter, 1);
    drawText(p, QRectF(nameLeft, y + st::reviewAvatarRadius, nameWidth, st::reviewAvatarRadius),
             dateText(review), mutedStyle(w), Qt::AlignLeft | Qt::AlignVCenter, 1);
    const int starsLeft = row.right() + 1 - st::reviewPadding - starsWidth;
    for (int s = 0; s < starCount; ++s)
        paintRatingStar(
            p,
            QRectF(starsLeft + s * (st::reviewStarSize + st::reviewStarGap),
                   y + (diameter - st::reviewStarSize) / 2.0, st::reviewStarSize,
                   st::reviewStarSize),
            s < review.rating ? SellerRatingBar::Star::full : SellerRatingBar::Star::empty,
            t.honor.color(), t.honor.color());
    y += diameter;

    const int columnWidth = textWidth(width);
    const QString body = review.review.value_or(QString());
    if (!body.isEmpty()) {
        y += st::reviewGap;
        const int h = measured(body, textStyle(w), columnWidth);
        drawText(p, QRectF(left, y, columnWidth, h), body, textStyle(w));
        y += h;
    }
    const QString courier = courierLine(review);
    if (!courier.isEmpty()) {
        y += st::reviewGap;
        const QRectF icon(left, y, st::reviewCourierIconSize, st::reviewCourierHeight);
        paintZuvaIcon(p, icon, ZuvaIcons::courier, st::reviewCourierIconSize, t.inkMute.color());
        const qreal textLeft = icon.right() + st::reviewCourierIconGap;
        drawText(p, QRectF(textLeft, y, left + columnWidth - textLeft, st::reviewCourierHeight),
                 courier, mutedStyle(w), Qt::AlignLeft | Qt::AlignVCenter, 1);
        y += st::reviewCourierHeight;
    }
    const QString reply = review.reply.value_or(QString());
    if (!reply.isEmpty()) {
        y += st::reviewGap;
        const QRectF box(left, y, columnWidth, replyBoxHeight(reply, width, w));
        p.setPen(Qt::NoPen);
        p.setBrush(t.panel2.color());
        p.drawRoundedRect(box, st::reviewReplyRadius, st::reviewReplyRadius);
        const qreal inner = box.left() + st::reviewReplyPadding;
        const qreal innerWidth = replyTextWidth(width);
        qreal ry = y + st::reviewReplyPadding;
        drawText(
            p, QRectF(inner, ry, innerWidth, st::reviewReplyLabelHeight),
            QStringLiteral("Seller Reply"),
            text.caption.withSize(st::reviewSmallSize)
                .withWeight(600)
                .withColor(zuva_contrast::textInk(
                    t.voltage, zuva_contrast::over(t.panel2, zuva_contrast::hardestGround(t)))),
            Qt::AlignLeft | Qt::AlignVCenter, 1);
        ry += st::reviewReplyLabelHeight + st::reviewReplyLabelGap;
        drawText(p, QRectF(inner, ry, innerWidth, box.bottom() - ry), reply,
                 replyStyle(w).withColor(t.ink));
    }
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(row.left(), row.bottom(), width, 1), t.line.color());
    p.restore();
}

}  // namespace vornex::ReviewCard
