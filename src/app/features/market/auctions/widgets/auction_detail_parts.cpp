/*
 * Builds the content column of the auction page and keeps it in step with the record. The column's
 * constructor makes nearly all widgets once, top to bottom, and apply() then pushes a record and a
 * page look into them, hiding blocks that have nothing to show. The countdown and the lister's
 * card are the exceptions: they are deleted and made again when something they took at
 * construction changes. Theme colours and text styles are mostly passed as functions of a widget,
 * because the theme is looked up through the widget that uses it. Clicks leave through the Actions
 * callbacks, which may be empty and are tested before each call.
 */
#include "features/market/auctions/widgets/auction_detail_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auctions/screens/auction_detail_style.h"
#include "features/market/auctions/widgets/auction_status_badge.h"
#include "features/market/auctions/widgets/bid_history_list.h"
#include "features/market/cards/auction_countdown.h"
#include "l10n/app_localizations.h"

namespace vornex {

namespace st = auction_detail_style;

namespace {

// The style is a function of the widget, so the theme is read when that function runs and not
// here, where the text has no parent yet. Size and weight are captured by value because the
// function outlives this call. The layout that the text is added to gives it its parent.
ZuvaText* text(const QString& content, double size, int weight, ZuvaColor colour) {
    return new ZuvaText(
        content,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        colour);
}

// Text in the theme's primary colour.
ZuvaText* primaryText(const QString& content, double size, int weight) {
    // No separate colour is passed here: the ink inside the style is the whole colour. It is
    // worked out from the primary colour and the theme's tokens, so it can differ from the raw
    // primary colour.
    return new ZuvaText(content, [size, weight](const QWidget* w) {
        const AppTheme& theme = appTheme(w);
        return zuvaSansText(zuvaText(w), size, weight,
                            zuva_contrast::textInk(theme.colorScheme.primary,
                                                   zuva_contrast::hardestGround(theme.tokens)));
    });
}

// Hands the same pointer back, so a text can be made, named and stored in one expression.
ZuvaText* named(ZuvaText* text, const char* name) {
    text->setObjectName(QString::fromLatin1(name));
    return text;
}

// A rounded panel in a colour read from the theme when painting.
class Panel : public QWidget {
public:
    using Fill = std::function<QColor(const QWidget*)>;
    Panel(Fill fill, double radius) : _fill(std::move(fill)), _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The fill is asked for again on each paint, so a changed theme shows at the next repaint
        // without telling the panel.
        p.setBrush(_fill(this));
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    Fill _fill;
    double _radius;
};

// Used both to measure the labels in chipRects() and to draw them. The two must share one style,
// or the labels would not fit the rectangles made for them.
ZuvaTextStyle chipStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::chipTextSize, 500, zuva(w).ink);
}

}  // namespace

// The detail chips.

AuctionDetailChips::AuctionDetailChips(QWidget* parent) : ListingSection(parent) {
    setObjectName(QStringLiteral("auctionChips"));
}

// The category and the condition get a chip even when their text is empty; only the location and
// the shipping are left out when empty. The order here is the order on the page.
QList<AuctionDetailChips::Chip> AuctionDetailChips::chipsOf(const AuctionPublicView& auction) {
    QList<Chip> chips{{ZuvaIcons::category, auction.category},
                      {ZuvaIcons::star, auction.condition}};
    if (!auction.location.isEmpty()) chips.push_back({ZuvaIcons::mapPin, auction.location});
    if (!auction.shipping.isEmpty()) chips.push_back({ZuvaIcons::courier, auction.shipping});
    return chips;
}

void AuctionDetailChips::setChips(QList<Chip> chips) {
    // apply() passes the chips every time, so an equal list stops here and costs no new layout or
    // repaint.
    if (chips == _chips) return;
    _chips = std::move(chips);
    // The chips decide how many rows there are and so the height; the layout has to ask for it
    // again, which update() alone would not cause.
    updateGeometry();
    update();
}

// Flows the chips from left to right and wraps at the width, giving one rectangle per chip in the
// order of _chips. With a width of 300, a gap of 8 and chips 120, 100 and 90 wide, the first two
// start at 0 and 128; the third would run from 236 to 326, so it starts the next row at 0.
QList<QRectF> AuctionDetailChips::chipRects(double width) const {
    QList<QRectF> rects;
    const ZuvaTextStyle style = chipStyle(this);
    const QMargins& pad = st::chipPadding;
    double x = 0;
    double y = 0;
    for (const Chip& chip : _chips) {
        const QSizeF label = measureText(chip.second, style);
        // A chip is never wider than the row, so a very long label gets less room than it measured
        // instead of running out of the widget.
        const QSizeF size(std::min(width, pad.left() + st::chipIconSize + st::chipIconGap +
                                              label.width() + pad.right()),
                          std::max(label.height(), st::chipIconSize) + pad.top() + pad.bottom());
        // The test for x > 0 keeps the first chip of a row where it is, so no empty row can arise.
        // The step down uses the height of the chip that wraps, which takes the chips to be
        // equally tall.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += size.height() + st::chipGap;
        }
        rects.push_back(QRectF(QPointF(x, y), size));
        x += size.width() + st::chipGap;
    }
    return rects;
}

double AuctionDetailChips::heightAt(double width) const {
    const QList<QRectF> rects = chipRects(width);
    // The rectangles only move downwards, so the bottom of the last one is the full height. The
    // empty case is answered first because back() needs an element.
    return rects.isEmpty() ? 0 : rects.back().bottom();
}

void AuctionDetailChips::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTextStyle style = chipStyle(this);
    // Comes from the same function as heightAt(), so what is painted agrees with the height the
    // layout was told. Index i means the same chip in both lists.
    const QList<QRectF> rects = chipRects(width());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.panel2.color());
        // A one-pixel pen is centred on its path, so the path is moved in by half a pixel. For a
        // rectangle from 0 to 100 it runs from 0.5 to 99.5 and the border stays inside.
        p.drawRoundedRect(rects[i].adjusted(0.5, 0.5, -0.5, -0.5), st::chipRadius, st::chipRadius);
        // Takes off the padding that chipRects() added, which leaves the icon, the gap and the
        // label.
        const QRectF inner = rects[i].marginsRemoved(QMarginsF(st::chipPadding));
        const QRectF icon(inner.left(), inner.center().y() - st::chipIconSize / 2, st::chipIconSize,
                          st::chipIconSize);
        paintZuvaIcon(p, icon, _chips[i].first, st::chipIconSize, t.inkMute.color());
        drawText(p, inner.adjusted(st::chipIconSize + st::chipIconGap, 0, 0, 0), _chips[i].second,
                 style, Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
}

// The seller card.

AuctionSellerCard::AuctionSellerCard(const AuctionPublicView& auction,
                                     const AuctionSellerView& viewer, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("auctionSellerCard"));
    // Tests the member, since the parameter has been moved from. Without an action the card keeps
    // the normal cursor and a click does nothing.
    if (_onTap) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::sellerPadding);
    row->setSpacing(st::sellerGap);
    const QString initial = auction.listerCallSign.left(1).toUpper();
    row->addWidget(
        new ZuvaAvatar(initial, auction.listerDpURL.value_or(QString()), st::avatarDiameter));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    _title = named(text(titleFor(auction, viewer), st::sellerTitleSize, st::sellerTitleWeight,
                        &ZuvaTokens::ink),
                   "auctionSellerTitle");
    _title->setMaxLines(1);
    titleRow->addWidget(_title);
    // A flag that is not set counts as false and gives no mark.
    if (auction.vezazAzev.value_or(false)) {
        auto* mark = new ZuvaIconView(ZuvaIcons::verified, st::verifiedSize, &ZuvaTokens::voltage);
        mark->setObjectName(QStringLiteral("auctionSellerVerified"));
        titleRow->addWidget(mark);
    }
    // Takes the spare width, so the mark stays next to the title.
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (auction.sellerLevel)
        column->addWidget(
            named(text(*auction.sellerLevel, st::sellerLevelSize, 400, &ZuvaTokens::inkMute),
                  "auctionSellerLevel"));
    // The stretch of 1 gives the column all spare width and pushes the chevron, if there is one,
    // to the right edge.
    row->addLayout(column, 1);
    // Only the chevron depends on the administrator flag. The click depends on _onTap alone, so
    // the lister's own card can open the store too.
    if (viewer.administrator) {
        _chevron = new ZuvaIconView(ZuvaIcons::chevron, st::chevronSize, &ZuvaTokens::inkMute);
        _chevron->setObjectName(QStringLiteral("auctionSellerChevron"));
        row->addWidget(_chevron);
    }
}

QString AuctionSellerCard::titleFor(const AuctionPublicView& auction,
                                    const AuctionSellerView& viewer) {
    // The administrator flag is tested first, so an administrator who is also the lister sees the
    // handle.
    return viewer.administrator ? u'@' + auction.listerCallSign : QStringLiteral("Your auction");
}

bool AuctionSellerCard::shows(const AuctionPublicView& auction, const AuctionSellerView& viewer) {
    return (viewer.administrator || viewer.lister) && !auction.listerCallSign.isEmpty();
}

void AuctionSellerCard::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the card, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
    // The card is still used here after _onTap() has run, so the action must not delete it before
    // returning.
    QWidget::mouseReleaseEvent(event);
}

void AuctionSellerCard::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.line.color(), 1));
    p.setBrush(t.panel.color());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::sellerRadius,
                      st::sellerRadius);
}

// The content column.

AuctionDetailParts::AuctionDetailParts(Actions actions, Clock& clock, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)), _clock(clock) {
    setObjectName(QStringLiteral("auctionContent"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(st::contentPadding);
    _column->setSpacing(st::sectionGap);

    _statusRow = new QHBoxLayout;
    _statusRow->setSpacing(st::statusGap);
    // The active status only fills the place until the first apply() sets the real one.
    _badge = new AuctionStatusBadge(AuctionStatus::active);
    _badge->setObjectName(QStringLiteral("auctionStatus"));
    _statusRow->addWidget(_badge);
    // apply() adds the countdown after this stretch, which puts it at the right edge with the
    // badge at the left.
    _statusRow->addStretch(1);
    _column->addLayout(_statusRow);

    _name = named(text({}, st::nameSize, st::nameWeight, &ZuvaTokens::ink), "auctionName");
    _name->setSelectable(true);
    _column->addWidget(_name);

    auto* panel = new Panel(
        [](const QWidget* w) {
            // The primary colour is made translucent, so the ground under the panel shows through
            // the tint.
            QColor tint = appTheme(w).colorScheme.primary.color();
            tint.setAlphaF(st::panelTintOpacity);
            return tint;
        },
        st::panelRadius);
    panel->setObjectName(QStringLiteral("auctionPricePanel"));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(st::panelPadding);
    panelColumn->setSpacing(st::panelRowGap);
    auto* first = new QHBoxLayout;
    _priceLabel =
        named(text({}, st::priceLabelSize, 500, &ZuvaTokens::inkMute), "auctionPriceLabel");
    _price = named(primaryText({}, st::priceSize, st::priceWeight), "auctionPrice");
    first->addWidget(_priceLabel, 1, Qt::AlignVCenter);
    first->addWidget(_price, 0, Qt::AlignVCenter);
    panelColumn->addLayout(first);
    auto* second = new QHBoxLayout;
    _bidCount = named(text({}, st::panelSmallSize, 400, &ZuvaTokens::inkMute), "auctionBidCount");
    _increment = named(text({}, st::panelSmallSize, 400, &ZuvaTokens::inkMute), "auctionIncrement");
    second->addWidget(_bidCount, 1);
    second->addWidget(_increment);
    panelColumn->addLayout(second);
    // The hairline, label and price sit in one widget, so applyPanel() can hide them together and
    // the panel leaves no gap for them.
    _buyNowRow = new QWidget;
    _buyNowRow->setObjectName(QStringLiteral("auctionBuyNowRow"));
    auto* buyNowColumn = new QVBoxLayout(_buyNowRow);
    buyNowColumn->setContentsMargins(0, 0, 0, 0);
    buyNowColumn->setSpacing(st::panelRowGap);
    buyNowColumn->addWidget(new ZuvaHairline);
    auto* buyNow = new QHBoxLayout;
    buyNow->addWidget(
        text(QStringLiteral("Buy Now Price"), st::priceLabelSize, 500, &ZuvaTokens::inkMute), 1);
    _buyNowPrice = named(text({}, st::buyNowSize, 700, &ZuvaTokens::ink), "auctionBuyNowPrice");
    buyNow->addWidget(_buyNowPrice);
    buyNowColumn->addLayout(buyNow);
    panelColumn->addWidget(_buyNowRow);
    _column->addWidget(panel);

    auto* description = new QVBoxLayout;
    description->setSpacing(st::headingGap);
    description->addWidget(
        text(QStringLiteral("Description"), st::headingSize, st::headingWeight, &ZuvaTokens::ink));
    _description = named(text({}, st::bodySize, 400, &ZuvaTokens::inkMute), "auctionDescription");
    _description->setSelectable(true);
    description->addWidget(_description);
    _column->addLayout(description);

    _chips = new AuctionDetailChips;
    _column->addWidget(_chips);

    // Holds the card's place in the column. applySeller() replaces the card inside it and so never
    // needs to know a position in the column.
    _sellerPlace = new QWidget;
    _sellerPlace->setObjectName(QStringLiteral("auctionSellerPlace"));
    auto* sellerColumn = new QVBoxLayout(_sellerPlace);
    sellerColumn->setContentsMargins(0, 0, 0, 0);
    _sellerPlace->hide();
    _column->addWidget(_sellerPlace);

    // The action is tested when the click comes, since calling an empty std::function throws.
    _bids = new BidHistoryList({}, {}, [this] {
        if (_actions.retryBids) _actions.retryBids();
    });
    _bids->setObjectName(QStringLiteral("auctionBids"));
    _column->addWidget(_bids);

    _withdrawBlock = new QWidget;
    _withdrawBlock->setObjectName(QStringLiteral("auctionWithdraw"));
    auto* withdrawColumn = new QVBoxLayout(_withdrawBlock);
    withdrawColumn->setContentsMargins(0, 0, 0, 0);
    withdrawColumn->setSpacing(st::withdrawNoteGap);
    _withdraw = new ZuvaButton(
        QStringLiteral("Withdraw my bid"),
        [this] {
            if (_actions.withdraw) _actions.withdraw();
        },
        ZuvaButtonVariant::secondary);
    _withdraw->setObjectName(QStringLiteral("auctionWithdrawButton"));
    _withdraw->setFullWidth(true);
    _withdraw->setLeadingIcon(ZuvaIcons::restore);
    // A child of the button that is in no layout, so applyWithdraw() has to place it by hand.
    _withdrawLoader = new ZuvaDroneLoader(st::withdrawLoader, _withdraw);
    _withdrawLoader->hide();
    withdrawColumn->addWidget(_withdraw);
    auto* note = text(
        QStringLiteral("You are not the highest bidder. You can withdraw your bid if eligible."),
        st::withdrawNoteSize, 400, &ZuvaTokens::inkMute);
    note->setObjectName(QStringLiteral("auctionWithdrawNote"));
    withdrawColumn->addWidget(note);
    _withdrawBlock->hide();
    _column->addWidget(_withdrawBlock);

    _errorBox =
        new Panel([](const QWidget* w) { return appTheme(w).colorScheme.errorContainer.color(); },
                  st::errorBoxRadius);
    _errorBox->setObjectName(QStringLiteral("auctionBidError"));
    auto* errorRow = new QHBoxLayout(_errorBox);
    errorRow->setContentsMargins(st::errorBoxPadding);
    errorRow->setSpacing(st::errorIconGap);
    // Aligned to the top, so the icon stays by the first line when the error text wraps.
    errorRow->addWidget(new ZuvaIconView(ZuvaIcons::failure, st::errorIconSize, &ZuvaTokens::magma),
                        0, Qt::AlignTop);
    _errorText = new ZuvaText({}, [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::errorTextSize, 500,
                            appTheme(w).colorScheme.onErrorContainer);
    });
    _errorText->setObjectName(QStringLiteral("auctionBidErrorText"));
    errorRow->addWidget(_errorText, 1);
    _errorBox->hide();
    _column->addWidget(_errorBox);

    _column->addSpacing(st::endRoom);
    // Takes any spare height, so the sections stay together at the top of a tall page.
    _column->addStretch(1);
}

// Can be called again for each new record or look. Blocks are shown or hidden from the values of
// this call alone, so nothing from an earlier record stays visible.
void AuctionDetailParts::apply(const AuctionPublicView& auction, const AuctionPageLook& look) {
    _badge->setStatus(auction.status);
    const bool active = auction.status == AuctionStatus::active;
    const std::pair<QDateTime, bool> countdownFor{auction.endDate, auction.extended};
    // The countdown takes its extended flag once: a new flag needs a new one.
    if (_countdown && (!active || _countdownFor->second != auction.extended)) {
        // _countdownFor is filled whenever a countdown exists, because the apply() that made it
        // also set it. If the flag turns from false to true on an active auction, the old
        // countdown goes here and a new one is made just below; if the auction stops being active,
        // none is made. The pointer must be cleared for that next test to work.
        delete _countdown;
        _countdown = nullptr;
    }
    if (active && !_countdown) {
        _countdown =
            new AuctionCountdown(auction.endDate, auction.extended, std::nullopt, false, &_clock);
        _countdown->setObjectName(QStringLiteral("auctionCountdown"));
        _statusRow->addWidget(_countdown);
    }
    // Lets a kept countdown follow a moved end date without being made again; for a new one it
    // repeats the date just given.
    if (_countdown) _countdown->setEndDate(auction.endDate);
    _countdownFor = countdownFor;

    _name->setText(auction.name);
    applyPanel(auction);
    _description->setText(auction.desc);
    _chips->setChips(AuctionDetailChips::chipsOf(auction));
    applySeller(auction, look.viewer);
    _bids->setBids(look.bids);
    _bids->setError(look.bidsError);
    applyWithdraw(look);
    _errorText->setText(look.bidError.value_or(QString()));
    _errorBox->setVisible(look.bidError.has_value());
}

// A current bid counts as soon as it is set, whatever its amount. Without one, a starting price of
// 50 shows as "Starting Price" and 50; with a bid of 70 the panel shows "Current Bid" and 70.
void AuctionDetailParts::applyPanel(const AuctionPublicView& auction) {
    _priceLabel->setText(auction.currentBid ? QStringLiteral("Current Bid")
                                            : QStringLiteral("Starting Price"));
    _price->setText(numbers::price(auction.currentBid.value_or(auction.startingPrice)));
    // Copied out because the text source below may run later, when the reference to the auction
    // may no longer hold.
    const qint64 count = auction.bidCount;
    // No words until the panel is placed below the app root.
    _bidCount->setTextSource([this, count] {
        const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
        if (!l10n) return QString();
        return count < 1 ? l10n->auctionNoBidsYet() : l10n->auctionBidCount(int(count));
    });
    const QString increment = numbers::price(auction.minIncrement);
    _increment->setTextSource([this, increment] {
        const std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
        return l10n ? l10n->auctionMinIncrement(increment) : QString();
    });
    _buyNowRow->setVisible(auction.buyNowPrice.has_value());
    // A hidden row keeps its last price, and the call that shows the row again also overwrites it.
    if (auction.buyNowPrice) _buyNowPrice->setText(numbers::price(*auction.buyNowPrice));
}

void AuctionDetailParts::applySeller(const AuctionPublicView& auction,
                                     const AuctionSellerView& viewer) {
    const bool shows = AuctionSellerCard::shows(auction, viewer);
    // What the card shows; it is made again only when that changes.
    const QString look = shows ? QStringList{AuctionSellerCard::titleFor(auction, viewer),
                                             auction.listerCallSign,
                                             auction.listerDpURL.value_or(QString()),
                                             auction.listerSlug,
                                             auction.sellerLevel.value_or(QString()),
                                             QString::number(auction.vezazAzev.value_or(false)),
                                             QString::number(viewer.administrator)}
                                     .join(QChar(0))
                               : QString();
    // The fields are joined with a null character so that their borders count: "ab" and "c" differ
    // from "a" and "bc". A shown card always has separators in its key, so it never equals the
    // empty key of no card. At the start both the key and the card are empty, so a first call
    // without a card does nothing.
    if (look != _sellerFor) {
        delete _seller;
        _seller = nullptr;
        if (shows) {
            // A slug of blanks only counts as none: the action stays empty, and the card then
            // shows no hand cursor and ignores clicks.
            const QString slug = auction.listerSlug.trimmed();
            std::function<void()> open;
            if (!slug.isEmpty())
                open = [this, slug] {
                    if (_actions.openStore) _actions.openStore(slug);
                };
            _seller = new AuctionSellerCard(auction, viewer, std::move(open));
            // Adding the card to this layout makes the place its parent and owner.
            _sellerPlace->layout()->addWidget(_seller);
        }
        _sellerFor = look;
    }
    _sellerPlace->setVisible(shows);
}

void AuctionDetailParts::applyWithdraw(const AuctionPageLook& look) {
    _withdrawBlock->setVisible(look.withdrawable.has_value());
    const bool busy = look.isWithdrawingBid;
    _withdraw->setLabel(busy ? QStringLiteral("Withdrawing…") : QStringLiteral("Withdraw my bid"));
    // The empty icon clears the left end of the button, where the loader is shown while busy.
    _withdraw->setLeadingIcon(busy ? ZuvaIcon{} : ZuvaIcons::restore);
    // Off while a withdrawal runs, so a second click cannot start another.
    _withdraw->setEnabled(!busy);
    const QMargins& pad = st::barPadding;
    // Centres the loader by the button's hinted height, which is known even before the layout has
    // given the button its size. With a hint of 48 and a loader of 20 it sits 14 from the top.
    _withdrawLoader->move(pad.left(), (_withdraw->sizeHint().height() - st::withdrawLoader) / 2);
    _withdrawLoader->setVisible(busy);
}

}  // namespace vornex
