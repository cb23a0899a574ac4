/*
 * Takes a buyer through a fixed-price purchase, from the order and its price breakdown to payment
 * by UPI or card. The figures are worked out once from the auction passed in, while name, picture
 * and availability follow the live auction. The constructor builds the widgets partly empty, and
 * _refresh fills them from _live, _method, _processing and _error, so a change to one of these
 * needs a _refresh after it. A submit first runs _beginPayment, then either reports a UPI payment
 * or creates an order and opens the card checkout. These coroutines hold a QPointer because the
 * page can go while they wait.
 */
#include "features/market/auctions/screens/buy_now_checkout_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/config/app_config.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/razorpay_service.h"
#include "core/services/share_service.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/providers/auction_detail_provider.h"
#include "features/market/auctions/screens/buy_now_style.h"
#include "features/market/auctions/screens/order_result_screen.h"
#include "features/market/auctions/widgets/wallet_details_modal.h"
#include "features/market/market_pactora_launcher.h"
#include "features/settings/providers/settings_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = buy_now_style;

namespace {

// Lets a tap handler, which cannot await, start a payment: the task is handed on together with a
// name for the log. The name is read as Latin-1, so it must keep to those characters.
void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// The style is passed as a function of the widget because the tokens are looked up from a widget,
// and this one does not exist yet when its arguments are built. The colour goes separately, as a
// ZuvaTokens member such as &ZuvaTokens::magma.
ZuvaText* styled(const QString& content, double size, int weight, ZuvaColor colour) {
    return new ZuvaText(
        content,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        colour);
}

// Without a border the pen is switched off explicitly, since a painter otherwise outlines the
// shape with its default pen.
void fillRounded(QPainter& p, const QRectF& box, qreal radius, Argb fill,
                 std::optional<Argb> border = std::nullopt) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border ? QPen(border->color(), 1) : QPen(Qt::NoPen));
    p.setBrush(fill.color());
    // Half a pixel comes off each side so that the one-pixel border, which is centred on its path,
    // stays inside the box. For a box 100 wide the path runs from 0.5 to 99.5 and the line covers
    // 0 to 100.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// A rounded panel on the page.
class Panel : public QWidget {
public:
    Panel() {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(st::panelPadding);
        column->setSpacing(st::rowGap);
    }
    // The unchecked cast holds because the constructor installs a QVBoxLayout; giving the panel
    // another kind of layout would break it.
    QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The tokens are read at every paint and not stored, so a repaint is enough to pick up
        // other colours.
        const ZuvaTokens& t = zuva(this);
        fillRounded(p, rect(), st::panelRadius, t.panel, t.line);
    }
};

// A notice in the warning colours.
class WarningNotice : public QWidget {
public:
    explicit WarningNotice(ZuvaText* label) {
        auto* row = new QHBoxLayout(this);
        // The icon is painted, not laid out, so the left margin keeps its place free: padding,
        // icon width and a gap. This sum and the icon box in paintEvent must change together, or
        // the label runs over the icon.
        row->setContentsMargins(st::noticePadding.left() + st::noticeIcon + st::optionGap,
                                st::noticePadding.top(), st::noticePadding.right(),
                                st::noticePadding.bottom());
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ZuvaTokens& t = zuva(this);
        fillRounded(p, rect(), st::noticeRadius, t.magmaDim);
        const QRectF icon(st::noticePadding.left(), st::noticePadding.top(), st::noticeIcon,
                          st::noticeIcon);
        paintZuvaIcon(p, icon, ZuvaIcons::alert, st::noticeIcon, t.magma.color());
    }
};

ZuvaText* noticeText(const QString& content) {
    return styled(content, st::rowSize, 500, &ZuvaTokens::magma);
}

// The item's picture: the image, a plain square when it fails, a
// placeholder icon without an address.
class OrderThumb : public QWidget {
public:
    // Decides once, from the address, between placeholder and image. An object is never given a
    // second address; _rebuildThumb replaces it instead.
    explicit OrderThumb(const std::optional<QString>& url) {
        setObjectName(QStringLiteral("buyNowThumb"));
        // Comes before the mask below, which is cut from rect() and needs the final size.
        setFixedSize(st::imageSize, st::imageSize);
        // A missing and an empty address are treated alike: no image widget is made, and
        // _placeholder stays true for paintEvent.
        if (!url || url->isEmpty()) return;
        _placeholder = false;
        auto* stack = new QStackedLayout(this);
        auto* image = new AppImage(*url, QSize(st::imageSize, st::imageSize),
                                   QSizeF(st::imageSize, st::imageSize));
        image->setObjectName(QStringLiteral("buyNowImage"));
        // An empty widget draws nothing, so after a failed load the rounded square painted by this
        // widget shows through.
        image->setErrorBuilder([](const QString&) { return new QWidget; });
        stack->addWidget(image);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), st::imageRadius, st::imageRadius);
        // The image is a child and covers what its parent paints, so it needs the rounded corners
        // cut out of itself as well. A mask has hard pixel edges, unlike the antialiased fill
        // behind it.
        image->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    bool isPlaceholder() const { return _placeholder; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ZuvaTokens& t = zuva(this);
        fillRounded(p, rect(), st::imageRadius, t.paper2);
        if (_placeholder)
            paintZuvaIcon(p, rect(), ZuvaIcons::picture, st::placeholderIcon, t.inkMute.color());
    }

private:
    bool _placeholder = true;
};

// One payment method: its mark, title and subtitle; a tap chooses it.
class MethodOption : public ZuvaInkWell {
public:
    // Takes over the subtitle as a child through the layout. The tap action is not set here:
    // _buildMethods adds it, and the option does not mark itself as chosen.
    MethodOption(const QString& title, ZuvaText* subtitle) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        // Leaves room at the left for the mark, which paintEvent draws at the panel's left
        // padding.
        column->setContentsMargins(st::panelPadding.left() + st::markSize + st::optionGap,
                                   st::panelPadding.top(), st::panelPadding.right(),
                                   st::panelPadding.bottom());
        column->setSpacing(2);
        auto* heading = styled(title, st::optionTitleSize, 600, &ZuvaTokens::ink);
        heading->setObjectName(QStringLiteral("buyNowOptionTitle"));
        column->addWidget(heading);
        subtitle->setObjectName(QStringLiteral("buyNowOptionSubtitle"));
        column->addWidget(subtitle);
    }
    void setChosen(bool chosen) {
        // _refresh calls this on every state change, so an unchanged choice asks for no repaint.
        if (_chosen == chosen) return;
        _chosen = chosen;
        update();
    }
    bool isChosen() const { return _chosen; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ZuvaTokens& t = zuva(this);
        const QRectF box(rect());
        fillRounded(p, box, st::panelRadius, t.panel, _chosen ? t.voltageDeep : t.line);
        // The order of painting matters: the ink goes over the fill, which would otherwise hide
        // it, and the focus ring comes last, on top of everything.
        paintInk(p, box, st::panelRadius);
        // Centred on the full height, so the mark stays in the middle however tall title and
        // subtitle become.
        const QRectF mark(st::panelPadding.left(), box.center().y() - st::markSize / 2.0,
                          st::markSize, st::markSize);
        if (_chosen) {
            paintZuvaIconFilled(p, mark, ZuvaIcons::checkCircle, st::markSize,
                                t.voltageDeep.color());
        } else {
            // An empty ring, the size of the chosen mark's circle.
            p.setPen(QPen(t.inkMute.color(), st::markRing));
            p.setBrush(Qt::NoBrush);
            // The inset is a share of the mark size, so the ring keeps its proportion to the
            // chosen icon if that size changes.
            const qreal inset = st::markSize * st::markInset;
            p.drawEllipse(mark.adjusted(inset, inset, -inset, -inset));
        }
        paintFocusRing(p, box, st::panelRadius, t.panel);
    }

private:
    bool _chosen = false;
};

// A line of the UPI panel that copies its value with a tap.
class CopyLine : public ZuvaInkWell {
public:
    // What is copied is up to onCopy and need not match the text shown: the amount and reference
    // lines show a prefix that is not copied. Layout and widget tree own the text; _text is only a
    // way back to it.
    CopyLine(ZuvaText* text, std::function<void()> onCopy) : _text(text) {
        text->setObjectName(QStringLiteral("buyNowUpiLine"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->addWidget(text, 1);
        auto* icon = new ZuvaIconView(ZuvaIcons::copy, st::copyIcon, &ZuvaTokens::inkMute);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        setOnTap(std::move(onCopy));
    }
    ZuvaText* text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // There is no fill of its own, so the panel behind stays visible under the ink.
        paintInk(p, rect(), 6);
    }

private:
    ZuvaText* _text;
};

QWidget* heading(const QString& title) {
    ZuvaText* text = styled(title, st::headingSize, st::headingWeight, &ZuvaTokens::ink);
    text->setObjectName(QStringLiteral("buyNowHeading"));
    return text;
}

// A label at the left, its amount at the right.
QWidget* priceRow(const QString& label, const QString& amount, const char* name,
                  bool emphasised = false, ZuvaText** amountOut = nullptr) {
    // The row gets an object name so that it can be found among its siblings, while the amount
    // label inside has the same name in every row.
    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins({});
    const double size = emphasised ? st::totalSize : st::rowSize;
    line->addWidget(styled(label, emphasised ? st::rowSize : st::rowSize, emphasised ? 700 : 400,
                           emphasised ? &ZuvaTokens::ink : &ZuvaTokens::inkMute),
                    1, Qt::AlignVCenter);
    ZuvaText* value = styled(amount, size, emphasised ? 700 : 500,
                             emphasised ? &ZuvaTokens::voltageDeep : &ZuvaTokens::ink);
    value->setObjectName(QStringLiteral("buyNowAmount"));
    value->setAlignment(Qt::AlignRight);
    line->addWidget(value, 0, Qt::AlignVCenter);
    // Gives the caller the amount label for later updates. The total needs this, since it changes
    // with the payment method; the other rows are written once.
    if (amountOut) *amountOut = value;
    return row;
}

// A one-pixel separator that takes its width from the layout and its colour from the same token as
// the panel's border.
class Rule : public QWidget {
public:
    Rule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zuva(this).line.color());
    }
};

// The screen holds its options as ZuvaInkWell, as MethodOption is local to this file. The cast is
// unchecked, so pass only what _buildMethods created.
MethodOption* asOption(ZuvaInkWell* well) {
    return static_cast<MethodOption*>(well);
}

// Valid only for the lines made in _buildUpiPanel, which are CopyLine objects; the cast is not
// checked.
ZuvaText* lineText(ZuvaInkWell* well) {
    return static_cast<CopyLine*>(well)->text();
}

}  // namespace

BuyNowCheckoutScreen::BuyNowCheckoutScreen(ProviderContainer& container, AuctionPublicView auction,
                                           QWidget* parent)
    : QWidget(parent),
      _container(container),
      _auction(std::move(auction)),
      _amounts(BuyNowAmounts::of(_auction.buyNowPrice.value_or(0))) {
    setObjectName(QStringLiteral("BuyNowCheckoutScreen"));
    // Made before the scaffold, which takes it as an argument. Its label stays empty until the
    // first _refresh.
    _submit = new ZuvaButton(QString(), [this] { _onSubmit(); });
    _submit->setObjectName(QStringLiteral("buyNowSubmit"));
    _submit->setButtonSize(ZuvaButtonSize::lg);
    _submit->setFullWidth(true);
    // _buildBody runs while the scaffold is still being made, so nothing in it may call _refresh,
    // which reads _scaffold.
    _scaffold = new ZuvaFormScaffold(QStringLiteral("Buy now"),
                                     _auction.name.isEmpty() ? QStringLiteral(" ") : _auction.name,
                                     _buildBody(), _submit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(_scaffold);
    // The auction page below keeps its state live; the item can sell meanwhile.
    (new WidgetWatch(this, container, [this] {
        // The callback passes no state along: _followLiveAuction reads the provider afresh, so the
        // watch and the first call below share one path.
        _followLiveAuction();
    }))->watch(auctionDetailProvider(_auction.id));
    // Either branch ends in _refresh, which gives the name, total and button label their first
    // text and hides the notices that do not apply.
    _followLiveAuction();
}

// Defined where RazorpayService is a complete type, which the unique_ptr needs in order to delete
// it.
BuyNowCheckoutScreen::~BuyNowCheckoutScreen() = default;

// When the provider has no auction, an earlier _live is kept, so the page goes on showing the last
// known state and does not fall back to the auction it was opened with.
void BuyNowCheckoutScreen::_followLiveAuction() {
    const AuctionDetailState state = _container.read(auctionDetailProvider(_auction.id));
    if (state.auction) {
        applyLiveAuction(*state.auction);
    } else {
        _refresh();
    }
}

// Builds both notices along with the rest. They are shown and hidden by _refresh and never created
// later, so the pointers to them stay valid for the life of the page.
QWidget* BuyNowCheckoutScreen::_buildBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(0);

    ZuvaText* sold =
        noticeText(QStringLiteral("This item has been sold and is no longer available."));
    sold->setObjectName(QStringLiteral("buyNowSoldNoticeText"));
    _soldNotice = new WarningNotice(sold);
    _soldNotice->setObjectName(QStringLiteral("buyNowSoldNotice"));
    column->addWidget(_soldNotice);
    // Goes with the notice, so that an available item's page starts at "Order".
    _soldNoticeGap = new QWidget;
    _soldNoticeGap->setFixedHeight(st::sectionGap);
    column->addWidget(_soldNoticeGap);

    column->addWidget(heading(QStringLiteral("Order")));
    column->addSpacing(st::headingGap);
    column->addWidget(_buildOrder());
    column->addSpacing(st::sectionGap);

    column->addWidget(heading(QStringLiteral("Price breakdown")));
    column->addSpacing(st::headingGap);
    column->addWidget(_buildBreakdown());
    column->addSpacing(st::sectionGap);

    column->addWidget(heading(QStringLiteral("Payment method")));
    column->addSpacing(st::headingGap);
    column->addWidget(_buildMethods());
    column->addSpacing(st::optionGap);
    column->addWidget(_buildUpiPanel());
    column->addSpacing(st::sectionGap);

    // Starts without text; _refresh writes _error into it and shows the notice only while there is
    // one.
    _errorLabel = noticeText({});
    _errorLabel->setObjectName(QStringLiteral("buyNowErrorText"));
    _errorNotice = new WarningNotice(_errorLabel);
    _errorNotice->setObjectName(QStringLiteral("buyNowErrorNotice"));
    column->addWidget(_errorNotice);
    column->addStretch(1);
    return body;
}

QWidget* BuyNowCheckoutScreen::_buildOrder() {
    auto* panel = new Panel;
    panel->setObjectName(QStringLiteral("buyNowOrder"));
    auto* row = new QHBoxLayout;
    row->setSpacing(st::orderGap);
    // A fixed slot holds the picture, so _rebuildThumb can swap it without disturbing the row or
    // making the texts jump.
    _thumbSlot = new QWidget;
    _thumbSlot->setFixedSize(st::imageSize, st::imageSize);
    new QVBoxLayout(_thumbSlot);
    _thumbSlot->layout()->setContentsMargins({});
    row->addWidget(_thumbSlot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _name = styled({}, st::nameSize, 600, &ZuvaTokens::ink);
    _name->setObjectName(QStringLiteral("buyNowName"));
    // A long name is held to two lines, so it cannot push the rest of the page down without limit.
    _name->setMaxLines(2);
    texts->addWidget(_name);
    _callSign = styled({}, st::callSignSize, 400, &ZuvaTokens::inkMute);
    _callSign->setObjectName(QStringLiteral("buyNowCallSign"));
    texts->addWidget(_callSign);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    panel->column()->addLayout(row);
    return panel;
}

QWidget* BuyNowCheckoutScreen::_buildBreakdown() {
    auto* panel = new Panel;
    panel->setObjectName(QStringLiteral("buyNowBreakdown"));
    QVBoxLayout* column = panel->column();
    column->addWidget(priceRow(QStringLiteral("Item price"),
                               numbers::groupedPrice(_amounts.itemPrice), "buyNowItemPrice"));
    column->addWidget(priceRow(QStringLiteral("Vorn fee (2%)"),
                               numbers::groupedPrice(_amounts.vornFee), "buyNowFee"));
    // Kept in _pgRow because the charges apply to card payments only and the row is hidden for
    // UPI. For an item price of 5000 the fee is 100 and the charges are 3 % of 5100, which is 153.
    _pgRow = priceRow(QStringLiteral("PG charges (3%)"), numbers::groupedTotal(_amounts.pgFee),
                      "buyNowPgFee");
    column->addWidget(_pgRow);
    // The column already puts rowGap between its widgets, so only the difference is added to make
    // the full distance ruleGap.
    column->addSpacing(st::ruleGap - st::rowGap);
    column->addWidget(new Rule);
    column->addSpacing(st::ruleGap - st::rowGap);
    // Left empty here: _refresh writes the total of the chosen method. At 5000 that is 5100 by UPI
    // and 5253 by card.
    column->addWidget(priceRow(QStringLiteral("Total"), {}, "buyNowTotal", true, &_total));
    auto* note = styled(QStringLiteral("Shipping (if any) is agreed with the seller in Pactora "
                                       "after payment."),
                        st::noteSize, 400, &ZuvaTokens::inkMute);
    note->setObjectName(QStringLiteral("buyNowShippingNote"));
    column->addWidget(note);
    return panel;
}

QWidget* BuyNowCheckoutScreen::_buildMethods() {
    auto* methods = new QWidget;
    auto* column = new QVBoxLayout(methods);
    column->setContentsMargins({});
    column->setSpacing(st::optionGap);
    // The subtitle shows the actual fee, minimum included: an item price of 400 would give 8 at 2
    // %, so 20 is shown.
    _upiOption = new MethodOption(
        QStringLiteral("UPI"),
        styled(QStringLiteral("2% fee (%1)").arg(numbers::groupedPrice(_amounts.vornFee)),
               st::optionSubtitleSize, 400, &ZuvaTokens::inkMute));
    _upiOption->setObjectName(QStringLiteral("buyNowUpi"));
    _upiOption->setOnTap([this] { choose(PaymentMethod::upi); });
    column->addWidget(_upiOption);
    // The sum in the subtitle is everything added to the item price: 100 and 153 make 253 at 5000.
    // At 400 it is 20 and 12.6, so 32.6.
    _cardOption =
        new MethodOption(QStringLiteral("Credit / debit card"),
                         styled(QStringLiteral("2% + 3% PG (%1)")
                                    .arg(numbers::groupedTotal(_amounts.vornFee + _amounts.pgFee)),
                                st::optionSubtitleSize, 400, &ZuvaTokens::inkMute));
    _cardOption->setObjectName(QStringLiteral("buyNowCard"));
    _cardOption->setOnTap([this] { choose(PaymentMethod::card); });
    column->addWidget(_cardOption);
    return methods;
}

// Shows what the buyer needs to pay from their own UPI app. The page starts no UPI payment itself:
// the buyer pays elsewhere and then reports it with the submit button.
QWidget* BuyNowCheckoutScreen::_buildUpiPanel() {
    auto* panel = new Panel;
    _upiPanel = panel;
    panel->setObjectName(QStringLiteral("buyNowUpiPanel"));
    panel->column()->setSpacing(st::upiLineGap);
    auto* title =
        styled(QStringLiteral("Pay to Vorn UPI"), st::upiLabelSize, 600, &ZuvaTokens::inkMute);
    panel->column()->addWidget(title);
    const QString address = AppConfig::instance().buyNowUpiPayeeAddress;
    // The address is captured by value, so the text copied is the same one that was put on the
    // line.
    _upiAddress = new CopyLine(styled(address, st::upiValueSize, 700, &ZuvaTokens::ink),
                               [this, address] { _copy(address, QStringLiteral("UPI ID")); });
    _upiAddress->setObjectName(QStringLiteral("buyNowUpiAddress"));
    panel->column()->addWidget(_upiAddress);
    // The tap copies the bare figure from _amounts, without the word "Amount: " that _refresh puts
    // in front of it on the line.
    _upiAmount = new CopyLine(styled({}, st::rowSize, 500, &ZuvaTokens::ink), [this] {
        _copy(numbers::wholeFigure(_amounts.upiTotal), QStringLiteral("Amount"));
    });
    _upiAmount->setObjectName(QStringLiteral("buyNowUpiAmount"));
    panel->column()->addWidget(_upiAmount);
    // An auction id ending in 456789 gives "Vorn-BN-456789". The prefix "Ref: " is only shown, not
    // copied.
    const QString reference = buyNowReference(_auction.id);
    _upiReference = new CopyLine(
        styled(QStringLiteral("Ref: ") + reference, st::rowSize, 500, &ZuvaTokens::ink),
        [this, reference] { _copy(reference, QStringLiteral("Reference")); });
    _upiReference->setObjectName(QStringLiteral("buyNowUpiReference"));
    panel->column()->addWidget(_upiReference);
    return panel;
}

ZuvaInkWell* BuyNowCheckoutScreen::option(PaymentMethod method) const {
    return method == PaymentMethod::upi ? _upiOption : _cardOption;
}

// The live auction, once known, takes the place of the one passed in. A pending purchase makes the
// item unavailable too, so the sold notice appears before the sale is complete.
bool BuyNowCheckoutScreen::isAvailable() const {
    const AuctionPublicView& a = _live ? *_live : _auction;
    return a.buyNowAvailable && !a.buyNowPending;
}

void BuyNowCheckoutScreen::applyLiveAuction(const AuctionPublicView& live) {
    // An update for another auction is dropped, since it would put a foreign name and availability
    // beside this page's amounts.
    if (live.id != _auction.id) return;
    _live = live;
    _refresh();
}

void BuyNowCheckoutScreen::choose(PaymentMethod method) {
    // The error stays: only the next attempt clears it.
    _method = method;
    _refresh();
}

void BuyNowCheckoutScreen::_rebuildThumb() {
    // A live auction without a picture leads to the placeholder, even when the auction passed in
    // had one.
    const std::optional<QString> url = _live ? _live->imgURL : _auction.imgURL;
    const QString key = url.value_or(QString());
    // Keeps the widget while the address is the same, so that a mere change of state does not load
    // the picture again. The test of _thumb matters the first time: with no address the key equals
    // the initial empty _shownImage, and the placeholder would never be made.
    if (_thumb && key == _shownImage) return;
    _shownImage = key;
    // Deleting a widget also takes it out of its layout, so the slot is empty for the new one. On
    // the first call the pointer is null and nothing happens.
    delete _thumb;
    _thumb = new OrderThumb(url);
    _thumbSlot->layout()->addWidget(_thumb);
}

// Brings every changeable part in line with the state and changes no state itself, so it can be
// called at any time once the constructor has built the page.
void BuyNowCheckoutScreen::_refresh() {
    const AuctionPublicView& shown = _live ? *_live : _auction;
    const bool card = _method == PaymentMethod::card;
    const bool available = isAvailable();
    _soldNotice->setVisible(!available);
    _soldNoticeGap->setVisible(!available);
    // The cast gives null when the scaffold has no subtitle of this type; the name is then updated
    // only in the order panel.
    if (auto* subtitle = qobject_cast<ZuvaText*>(_scaffold->subtitleView()))
        subtitle->setText(shown.name);
    _rebuildThumb();
    _name->setText(shown.name);
    _callSign->setText(u'@' + shown.listerCallSign);
    _pgRow->setVisible(card);
    const double total = _amounts.total(card);
    _total->setText(numbers::groupedTotal(total));
    asOption(_upiOption)->setChosen(!card);
    asOption(_cardOption)->setChosen(card);
    _upiPanel->setVisible(!card);
    lineText(_upiAmount)
        ->setText(QStringLiteral("Amount: %1").arg(numbers::groupedTotal(_amounts.upiTotal)));
    _errorNotice->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));

    // The order of the cases counts: a running payment comes before availability, so the button
    // keeps "Processing…" even if a live update marks the item as sold meanwhile.
    if (_processing) {
        _submit->setLabel(QStringLiteral("Processing…"));
        _submit->setEnabled(false);
    } else if (available) {
        // The two labels reflect the two flows: a card payment is still to come, while a UPI
        // payment has been made outside the app and is being reported.
        _submit->setLabel((card ? QStringLiteral("Pay %1") : QStringLiteral("I have paid %1"))
                              .arg(numbers::groupedTotal(total)));
        // Nothing is paid for a total no total can be.
        _submit->setEnabled(numbers::isWorkedOut(total));
    } else {
        _submit->setLabel(QStringLiteral("Item sold"));
        _submit->setEnabled(false);
    }
}

// The label is used only for the message, as in "UPI ID copied"; the text goes to the clipboard
// service unchanged.
void BuyNowCheckoutScreen::_copy(const QString& text, const QString& label) {
    _container.read(shareServiceProvider)
        ->copy(this, text, SnackBarOptions{.message = label + QStringLiteral(" copied")});
}

void BuyNowCheckoutScreen::_onSubmit() {
    // Checked here as well as through the disabled button, so that the rule does not depend on how
    // the button was last drawn.
    if (_processing || !isAvailable()) return;
    if (_method == PaymentMethod::upi) {
        ignored(_submitUpiPayment(), "Buy-now UPI payment");
    } else {
        ignored(_submitCardPayment(), "Buy-now card payment");
    }
}

// The payout details first; then the signed-in buyer, with processing on.
// Nothing when the sheet was not saved, the page went or nobody is signed in.
QCoro::Task<std::optional<UserModel>> BuyNowCheckoutScreen::_beginPayment() {
    // The sheet can stay open for long, and a raw this gives no sign that the page was destroyed.
    // The QPointer turns null then and is tested before any member is touched.
    const QPointer<BuyNowCheckoutScreen> self(this);
    const std::optional<bool> saved = co_await WalletDetailsModal::show(this, _container);
    // A sheet closed without an answer and one answered with false both differ from true and end
    // the attempt. _processing is tested again because it is not yet set while the sheet is open,
    // so another attempt may have got ahead.
    if (!self || saved != true || _processing) co_return std::nullopt;
    // Read after the sheet closes, so a sign-out in the meantime is noticed.
    std::optional<UserModel> user = _container.read(authProvider).user;
    if (!user) {
        _error = QStringLiteral("Not authenticated");
        _refresh();
        co_return std::nullopt;
    }
    // From here the caller must clear _processing on each way out on which the page still exists,
    // or the button stays disabled. The old error goes at this point, not when a method is chosen
    // or a sheet is cancelled.
    _processing = true;
    _error.reset();
    _refresh();
    co_return user;
}

QCoro::Task<> BuyNowCheckoutScreen::_submitUpiPayment() {
    const QPointer<BuyNowCheckoutScreen> self(this);
    const std::optional<UserModel> user = co_await _beginPayment();
    // Both tests are needed: the page may go between the end of _beginPayment and this line, and
    // an empty user means the attempt ended early with nothing to undo.
    if (!self || !user) co_return;
    // Local copies keep the ids alive across the wait, whatever happens to the page that owns the
    // auction.
    const QString auctionId = _auction.id;
    const QString buyerId = user->id;
    VornApiService* api = _container.read(vornApiServiceProvider);
    ApiResponse reply;
    try {
        reply = co_await api->submitBuyNowPayment(auctionId, buyerId);
    } catch (const std::exception& e) {
        // A thrown exception becomes a failed reply, so both kinds of failure go through the one
        // branch below.
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    // Must come before the first use of a member after the wait; the reply is then dropped in
    // silence.
    if (!self) co_return;
    _processing = false;
    if (!reply.success) {
        // A failure without text, or with an empty one, gets the general message, so the error
        // notice is never shown blank.
        const bool hasText = reply.error && !reply.error->isEmpty();
        _error = hasText ? *reply.error : QStringLiteral("Payment failed");
        _refresh();
        co_return;
    }
    _refresh();
    // The id of the deal is optional in a successful reply. Without data, without "paID" or with
    // an empty text form, deal is empty and the page reports success by itself.
    const Json* paID = reply.data ? modelread::present(*reply.data, "paID") : nullptr;
    const QString deal = paID ? modelread::textForm(*paID).value_or(QString()) : QString();
    if (!deal.isEmpty()) {
        MarketPactoraLauncher::launch(this, _container, deal);
        co_return;
    }
    if (OverlayHost* host = OverlayHost::of(this))
        (void)host->showSnackBar(
            {.message = QStringLiteral("Payment submitted — Pactora created.")});
    // Pops only while this page is on top, so another page opened above it is not closed by
    // mistake. The value true tells whoever opened the checkout that the payment was submitted.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop(true);
}

QCoro::Task<> BuyNowCheckoutScreen::_submitCardPayment() {
    const QPointer<BuyNowCheckoutScreen> self(this);
    const std::optional<UserModel> user = co_await _beginPayment();
    if (!self || !user) co_return;
    const QString auctionId = _auction.id;
    const QString buyerId = user->id;
    VornApiService* api = _container.read(vornApiServiceProvider);
    // The failure is kept in a local and not written to _error in the catch block, because an
    // exception can arrive after the page has gone. It moves to the member only after the self
    // test below.
    std::optional<QString> failure;
    try {
        ApiResponse reply = co_await api->createBuyNowOrder(auctionId, buyerId);
        if (!self) co_return;
        // A failed reply, missing data and a missing "order" all give null here and are told apart
        // only when the message is chosen.
        const Json* order =
            reply.success && reply.data ? jsonMember(*reply.data, "order") : nullptr;
        if (!order || !order->is_object()) {
            // The service's own text is used only for a failed reply; a successful one without a
            // usable order gets the general message.
            const bool hasText = !reply.success && reply.error && !reply.error->isEmpty();
            throw AppException(hasText ? *reply.error : QStringLiteral("Failed to create order"));
        }
        const Json* id = jsonMember(*order, "id");
        const Json* amount = jsonMember(*order, "amount");
        // The order is read strictly: a numeric id or a textual amount throws and is not
        // converted, so the checkout never opens with guessed values.
        if (!id || !id->is_string()) throw std::runtime_error("The order has no text \"id\"");
        if (!amount || !amount->is_number() || !std::isfinite(amount->get<double>()))
            throw std::runtime_error("The order has no numeric \"amount\"");
        const QString orderId = toQString(id->get<std::string>());
        // An integer is taken directly, since a detour through double would lose digits above
        // 2^53. A fraction is cut off, not rounded: 5253.75 becomes 5253.
        const qint64 wholeRupees = amount->is_number_integer()
                                       ? amount->get<qint64>()
                                       : qint64(std::trunc(amount->get<double>()));
        RazorpayService& checkout = _getOrCreateRazorpayService();
        // The call sign is preferred, with the display name as the fallback when it is empty.
        const QString name = user->callSign.isEmpty() ? user->displayName : user->callSign;
        // The amount is passed times 100, so an order of 5253 is handed over as 525300. The order
        // id ties the checkout to the order just created.
        const RazorpayPaymentResult result = checkout.openCheckout(
            wholeRupees * 100, user->email, name, user->phoneNumber.value_or(QString()), orderId,
            _auction.name, QStringLiteral("Vorn Buy Now"));
        // This step passes only with an order id and a message containing "browser". Any other
        // result is thrown with its message, which then appears in the error notice, so rewording
        // that message in the service would turn a success into a failure here.
        if (!result.orderId || !result.message.contains(QStringLiteral("browser")))
            throw AppException(result.message);
        Navigator* navigator = Navigator::of(this);
        if (navigator) {
            auto* page = new OrderResultScreen(_container, *result.orderId);
            // Waits until the result page is closed, so processing stays on and a second order
            // cannot be started beneath it. How it was closed makes no difference to what follows.
            const QVariant closed = co_await navigator->pushForResult(page);
            Q_UNUSED(closed);
        }
    } catch (...) {
        // Catches everything, so a failure of any type still reaches the lines below, where
        // processing is switched off.
        failure = describeFailure(std::current_exception());
    }
    // Covers both waits at once: the page may have gone during the order request that threw, or
    // while the result page was open.
    if (!self) co_return;
    // On success _error is left alone; _beginPayment has already cleared it.
    if (failure) _error = failure;
    _processing = false;
    _refresh();
}

// Made on the first card payment and reused for later attempts, so a buyer who pays by UPI never
// creates it. The member owns it, and the reference is valid as long as the page.
RazorpayService& BuyNowCheckoutScreen::_getOrCreateRazorpayService() {
    const bool test = _container.read(razorpayTestModeProvider);
    if (!_razorpay) {
        _razorpay =
            std::make_unique<RazorpayService>(test, _container.read(razorpayCheckoutConfigProvider),
                                              *_container.read(urlLauncherProvider));
    } else {
        // The test mode can change between attempts, so it is passed on each time, while the
        // checkout configuration and the launcher are read only at creation.
        _razorpay->setTestMode(test);
    }
    return *_razorpay;
}

}  // namespace vornex
