#include "features/market/auctions/widgets/pending_auctions_banner.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "features/market/auctions/screens/buy_now_style.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = pending_banner_style;

namespace {

// The rounded strip: the leading gavel, the text and the trailing arrow, in
// `voltageDeep` on `voltageDim`.
class BannerStrip : public ZuvaInkWell {
public:
    explicit BannerStrip(const QString* text) : _text(text) {
        setObjectName(QStringLiteral("pendingAuctionsStrip"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override {
        const ZuvaTextStyle style = textStyle();
        const int line = qCeil(QFontMetricsF(style.font()).height());
        return {st::padding.left() + st::leadingIcon + st::iconGap * 2 + st::trailingIcon +
                    st::padding.right() + 120,
                st::padding.top() + std::max(line, st::leadingIcon) + st::padding.bottom()};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        const QRectF box(rect());
        QPainterPath path;
        path.addRoundedRect(box, st::radius, st::radius);
        p.fillPath(path, t.voltageDim.color());
        paintInk(p, box, st::radius);
        const QColor content = t.voltageDeep.color();
        const QRectF inner = box.marginsRemoved(QMarginsF(st::padding));
        const QRectF lead(inner.left(), inner.center().y() - st::leadingIcon / 2.0, st::leadingIcon,
                          st::leadingIcon);
        paintZuvaIcon(p, lead, ZuvaIcons::gavel, st::leadingIcon, content);
        const QRectF trail(inner.right() - st::trailingIcon,
                           inner.center().y() - st::trailingIcon / 2.0, st::trailingIcon,
                           st::trailingIcon);
        paintZuvaIcon(p, trail, ZuvaIcons::arrowRight, st::trailingIcon, content);
        const ZuvaTextStyle style = textStyle();
        p.setFont(style.font());
        p.setPen(style.color.color());
        const QRectF textBox(lead.right() + st::iconGap, inner.top(),
                             trail.left() - st::iconGap - lead.right() - st::iconGap,
                             inner.height());
        const QString shown =
            QFontMetricsF(style.font()).elidedText(*_text, Qt::ElideRight, textBox.width());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
        paintFocusRing(p, box, st::radius, t.voltageDim);
    }

private:
    ZuvaTextStyle textStyle() const {
        // The deep accent as text on the banner's wash.
        const ZuvaTokens& t = zuva(this);
        const Argb wash = zuva_contrast::over(t.voltageDim, zuva_contrast::hardestGround(t));
        return zuvaSansText(zuvaText(this), st::textSize, st::textWeight,
                            zuva_contrast::textInk(t.voltageDeep, wash));
    }

    const QString* _text;
};

}  // namespace

PendingAuctionsBanner::PendingAuctionsBanner(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container), _strip(new BannerStrip(&_text)) {
    setObjectName(QStringLiteral("PendingAuctionsBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(st::outer);
    layout->setSpacing(0);
    layout->addWidget(_strip);
    _strip->setOnTap([this] {
        const PendingAuctionsState state = _container.read(pendingAuctionsProvider);
        if (!state.loading && !state.items.isEmpty()) _openPending(state.items.first());
    });
    auto* watch = new WidgetWatch(this, container, [this] { _refresh(); });
    watch->watch(pendingAuctionsProvider);
    _refresh();
}

QString PendingAuctionsBanner::textFor(const QList<PendingAuction>& items) {
    if (items.size() == 1)
        return items.first().role == QLatin1String("buyer")
                   ? QStringLiteral("Complete your won auction")
                   : QStringLiteral("Complete your sold auction");
    return QString::number(items.size()) + QStringLiteral(" auctions need your action");
}

void PendingAuctionsBanner::_refresh() {
    const PendingAuctionsState state = _container.read(pendingAuctionsProvider);
    const bool shown = !state.loading && !state.items.isEmpty();
    _text = shown ? textFor(state.items) : QString();
    // A widget without a parent would show as a window of its own.
    if (!shown) {
        hide();
    } else if (parentWidget()) {
        show();
    }
    _strip->update();
}

void PendingAuctionsBanner::_openPending(const PendingAuction& item) {
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    if (item.buyNowPending && item.buyNowPAID) {
        navigator->push(ScreenTable::shared().pactoraDetail(
            _container, QString::number(*item.buyNowPAID), false));
        return;
    }
    navigator->push(new AuctionWinnerScreen(_container, item.auctionId, item.auctionName,
                                            item.winningBid.value_or(0),
                                            {.role = item.role, .isLister = item.isLister}));
}

}  // namespace vornex
