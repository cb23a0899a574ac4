#include "features/market/listings/widgets/listing_seller_block.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/models/market_listing_item.h"
#include "features/market/widgets/listing_detail_style.h"

namespace vornex {

namespace st = listing_detail_style;

namespace {

// The tappable left part, lit under the pointer.
class SellerTapArea : public ZuvaInkWell {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintInk(p, rect(), st::tagRadius);
    }
};

// The small filled star in the rating colour.
class RatingStar : public QWidget {
public:
    RatingStar() {
        setFixedSize(int(st::starSize), int(st::starSize));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintZuvaIconFilled(p, rect(), ZuvaIcons::star, st::starSize, zuva(this).honor.color());
    }
};

ZuvaText* line(const QString& text, double size, int weight, ZuvaColor colour) {
    auto* label = new ZuvaText(
        text,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        colour);
    label->setMaxLines(1);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

QString ListingSellerBlock::initialsOf(const QString& callSign) {
    for (const QString& word : callSign.split(QLatin1Char(' ')))
        if (!word.isEmpty()) return word.left(word.front().isHighSurrogate() ? 2 : 1);
    return QStringLiteral("?");
}

QString ListingSellerBlock::metaLineOf(const MarketListingItem& listing) {
    QString text = listing.sellerLevel.value_or(QStringLiteral("Reviews"));
    if (!listing.location.isEmpty()) text += QStringLiteral(" · ") + listing.location;
    return text;
}

ListingSellerBlock::ListingSellerBlock(const MarketListingItem& listing,
                                       std::function<void()> onReviews,
                                       std::function<void()> onStore, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("listingSeller"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st::sellerGap);

    _reviews = new SellerTapArea;
    _reviews->setObjectName(QStringLiteral("listingSellerReviews"));
    _reviews->setOnTap(std::move(onReviews));
    _reviews->setCursor(Qt::PointingHandCursor);
    auto* left = new QHBoxLayout(_reviews);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(st::sellerGap);
    _avatar = new ZuvaAvatar(initialsOf(listing.callSign), listing.dpURL.value_or(QString()),
                             st::avatarSize, true);
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    left->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(st::sellerLineGap);
    const QString callSign =
        listing.callSign.isEmpty() ? QStringLiteral("Seller") : listing.callSign;
    ZuvaText* name = line(callSign, st::callSignSize, 700, &ZuvaTokens::ink);
    name->setObjectName(QStringLiteral("listingSellerName"));
    texts->addWidget(name);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(st::starGap);
    meta->addWidget(new RatingStar, 0, Qt::AlignVCenter);
    ZuvaText* metaText = line(metaLineOf(listing), st::sellerMetaSize, 500, &ZuvaTokens::inkMute);
    metaText->setObjectName(QStringLiteral("listingSellerMeta"));
    meta->addWidget(metaText, 1);
    texts->addLayout(meta);
    left->addLayout(texts, 1);
    row->addWidget(_reviews, 1);

    _store = new ZuvaButton(QStringLiteral("View Store"),
                            listing.slug.isEmpty() ? std::function<void()>() : std::move(onStore),
                            ZuvaButtonVariant::secondary, ZuvaButtonSize::sm);
    _store->setObjectName(QStringLiteral("listingViewStore"));
    row->addWidget(_store, 0, Qt::AlignVCenter);
}

}  // namespace vornex
