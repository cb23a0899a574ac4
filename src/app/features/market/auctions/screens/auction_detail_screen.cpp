#include "features/market/auctions/screens/auction_detail_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/providers/auction_detail_provider.h"
#include "features/market/auctions/screens/auction_detail_style.h"
#include "features/market/auctions/screens/buy_now_checkout_screen.h"
#include "features/market/auctions/widgets/auction_detail_parts.h"
#include "features/market/auctions/widgets/place_bid_sheet.h"
#include "features/market/cards/confirm_buttons.h"
#include "features/market/market_navigation.h"
#include "features/market/widgets/image_gallery.h"
#include "features/market/widgets/market_detail_skeleton.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = auction_detail_style;

namespace {

// Buy-now is offered only while the item is for sale at a price a price can be.
bool buyable(const AuctionPublicView& auction) {
    return auction.buyNowAvailable && !auction.buyNowPending && auction.buyNowPrice &&
           numbers::isAmount(*auction.buyNowPrice);
}

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// The back button over the pictures, on its own round shade.
class PictureBackButton : public ZuvaIconButton {
public:
    PictureBackButton(std::function<void()> onBack)
        : ZuvaIconButton(ZuvaIcons::back, std::move(onBack), st::backBox, st::backIconSize,
                         ZuvaIconTone::mute, QStringLiteral("Back")) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect box = boxRect();
        p.setPen(Qt::NoPen);
        p.setBrush(st::backShade.color());
        p.drawEllipse(QRectF(box));
        paintInk(p, box, box.width() / 2.0);
        paintZuvaIcon(p, box, icon(), st::backIconSize, st::backArrow.color());
    }
};

// The pinned toolbar over the header: the back button on the pictures, its
// background fading in as the header collapses under it.
class HeaderToolbar : public QWidget {
public:
    explicit HeaderToolbar(std::function<void()> onBack) {
        setObjectName(QStringLiteral("auctionToolbar"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(st::toolbarPadding);
        auto* back = new PictureBackButton(std::move(onBack));
        back->setObjectName(QStringLiteral("auctionBack"));
        row->addWidget(back, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    void setCollapse(double collapse) {
        if (collapse == _collapse) return;
        _collapse = collapse;
        update();
    }
    double collapse() const { return _collapse; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (_collapse <= 0) return;
        QPainter p(this);
        QColor fill = zuva(this).paper.color();
        fill.setAlphaF(_collapse);
        p.fillRect(rect(), fill);
    }

private:
    double _collapse = 0;
};

}  // namespace

AuctionDetailScreen::AuctionDetailScreen(ProviderContainer& container, QString auctionId,
                                         QWidget* parent)
    : QWidget(parent),
      _container(container),
      _auctionId(std::move(auctionId)),
      _pages(new QStackedLayout(this)),
      _loadingPage(new ZuvaPageFrame(QString(), new MarketDetailSkeleton)),
      _skeleton(static_cast<MarketDetailSkeleton*>(_loadingPage->body())),
      _errorPage(new ZuvaPageFrame(QString(), new QScrollArea)) {
    setObjectName(QStringLiteral("AuctionDetailScreen"));
    setProperty("auctionId", _auctionId);
    _loadingPage->setObjectName(QStringLiteral("auctionLoading"));
    _errorPage->setObjectName(QStringLiteral("auctionError"));
    auto* errorBody = new QWidget;
    new QVBoxLayout(errorBody);
    setUpZuvaScrollArea(static_cast<QScrollArea*>(_errorPage->body()), errorBody,
                        Qt::ScrollBarAsNeeded);
    _pages->addWidget(_loadingPage);
    _pages->addWidget(_errorPage);

    (new WidgetWatch(this, container, [this] { refresh(); }))
        ->watch(auctionDetailProvider(_auctionId))
        .watch(authProvider)
        .watch(isAdminProvider);
    refresh();
    // After the first frame: the skeleton shows until then.
    QMetaObject::invokeMethod(
        this, [this] { ignored(_loadAuction(), "Auction load"); }, Qt::QueuedConnection);
}

AuctionDetailScreen::~AuctionDetailScreen() = default;

AuctionDetailState AuctionDetailScreen::state() const {
    return _container.read(auctionDetailProvider(_auctionId));
}

QWidget* AuctionDetailScreen::currentPage() const {
    return _pages->currentWidget();
}
QWidget* AuctionDetailScreen::loadingPage() const {
    return _loadingPage;
}
QWidget* AuctionDetailScreen::errorPage() const {
    return _errorPage;
}
ZuvaErrorState* AuctionDetailScreen::errorState() const {
    return _errorState;
}
AuctionStatusBadge* AuctionDetailScreen::statusBadge() const {
    return _parts ? _parts->statusBadge() : nullptr;
}
AuctionCountdown* AuctionDetailScreen::countdown() const {
    return _parts ? _parts->countdown() : nullptr;
}
QWidget* AuctionDetailScreen::sellerCard() const {
    return _parts ? _parts->sellerCard() : nullptr;
}
BidHistoryList* AuctionDetailScreen::bidHistory() const {
    return _parts ? _parts->bidHistory() : nullptr;
}
ZuvaButton* AuctionDetailScreen::withdrawButton() const {
    return _parts && _parts->withdrawBlock()->isVisibleTo(_parts) ? _parts->withdrawButton()
                                                                  : nullptr;
}
QWidget* AuctionDetailScreen::bidErrorBox() const {
    return _parts && _parts->bidErrorBox()->isVisibleTo(_parts) ? _parts->bidErrorBox() : nullptr;
}

double AuctionDetailScreen::headerCollapse() const {
    if (!_scroll) return 0;
    const double range = st::headerHeight - st::toolbarHeight;
    return std::clamp(_scroll->verticalScrollBar()->value() / range, 0.0, 1.0);
}

void AuctionDetailScreen::refresh() {
    const AuctionDetailState s = state();
    if (s.auction) {
        showAuction(s, *s.auction);
        return;
    }
    if (!s.error) {
        _pages->setCurrentWidget(_loadingPage);
        return;
    }
    // The view shows its own wording; only the offline flag comes from the text.
    const bool offline = ZuvaErrorState::looksOffline(*s.error);
    if (!_errorState || _errorOffline != offline) {
        QWidget* body = static_cast<QScrollArea*>(_errorPage->body())->widget();
        if (_errorState) {
            // Its Retry may be what runs now.
            _errorState->hide();
            _errorState->deleteLater();
        }
        _errorState = new ZuvaErrorState(offline, std::nullopt,
                                         [this] { ignored(_loadAuction(), "Auction retry"); });
        _errorState->setObjectName(QStringLiteral("auctionErrorState"));
        static_cast<QVBoxLayout*>(body->layout())->addWidget(_errorState, 0, Qt::AlignCenter);
        _errorOffline = offline;
    }
    _pages->setCurrentWidget(_errorPage);
}

void AuctionDetailScreen::buildAuctionPage() {
    _auctionPage = new QWidget;
    _auctionPage->setObjectName(QStringLiteral("auctionPage"));
    auto* column = new QVBoxLayout(_auctionPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _scroll = newZuvaScrollArea();
    _scroll->setObjectName(QStringLiteral("auctionScroll"));
    _scroll->viewport()->installEventFilter(this);
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("auctionScrollContent"));
    auto* contentColumn = new QVBoxLayout(_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    _gallery = new ImageGallery(state().auction->allImageUrls(), st::headerHeight);
    _gallery->setObjectName(QStringLiteral("auctionGallery"));
    contentColumn->addWidget(_gallery);
    _parts = new AuctionDetailParts(
        {.retryBids =
             [this] {
                 ignored(_container.notifier(auctionDetailProvider(_auctionId)).retryBidHistory(),
                         "Bid history retry");
             },
         .withdraw = [this] { ignored(_withdrawBid(), "Withdraw bid"); },
         .openStore = [this](const QString& slug) { openSellerStore(this, _container, slug); }},
        _container.clock());
    contentColumn->addWidget(_parts, 1);
    _scroll->setWidget(_content);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { updateToolbar(); });
    column->addWidget(_scroll, 1);

    _bottomBar = new QWidget;
    _bottomBar->setObjectName(QStringLiteral("auctionBottomBar"));
    auto* bar = new QHBoxLayout(_bottomBar);
    bar->setContentsMargins(st::barPadding);
    bar->setSpacing(st::barGap);
    _placeBidButton = new ZuvaButton(
        QStringLiteral("Place Bid"), [this] { ignored(_placeBid(), "Place bid"); },
        ZuvaButtonVariant::primary, ZuvaButtonSize::lg);
    _placeBidButton->setObjectName(QStringLiteral("auctionPlaceBid"));
    _placeBidButton->setLeadingIcon(ZuvaIcons::gavel);
    _placeBidButton->setFullWidth(true);
    _placingLoader = new ZuvaDroneLoader(st::placingLoader, _placeBidButton);
    _placingLoader->hide();
    bar->addWidget(_placeBidButton, 1);
    // The buy-now button's place: as wide as "Place Bid" once it holds one.
    _buyNowPlace = new QWidget;
    _buyNowPlace->setObjectName(QStringLiteral("auctionBuyNowPlace"));
    auto* buyNow = new QHBoxLayout(_buyNowPlace);
    buyNow->setContentsMargins(0, 0, 0, 0);
    _buyNowButton = new ZuvaButton(
        QString(), [this] { _openBuyNow(); }, ZuvaButtonVariant::secondary, ZuvaButtonSize::lg);
    _buyNowButton->setObjectName(QStringLiteral("auctionBuyNow"));
    _buyNowButton->setLeadingIcon(ZuvaIcons::bolt);
    _buyNowButton->setFullWidth(true);
    buyNow->addWidget(_buyNowButton);
    _buyNowPlace->hide();
    bar->addWidget(_buyNowPlace, 1);
    column->addWidget(_bottomBar);

    _toolbar = new HeaderToolbar([this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->requestBack();
    });
    _toolbar->setParent(_auctionPage);
    _toolbar->raise();
    _pages->addWidget(_auctionPage);
}

void AuctionDetailScreen::showAuction(const AuctionDetailState& s,
                                      const AuctionPublicView& auction) {
    if (!_auctionPage) buildAuctionPage();
    if (_gallery->imageUrls() != auction.allImageUrls()) {
        auto* layout = static_cast<QVBoxLayout*>(_content->layout());
        auto* gallery = new ImageGallery(auction.allImageUrls(), st::headerHeight);
        gallery->setObjectName(QStringLiteral("auctionGallery"));
        delete layout->replaceWidget(_gallery, gallery);
        delete _gallery;
        _gallery = gallery;
    }
    const AuthState auth = _container.read(authProvider);
    const auto claim = _container.read(isAdminProvider);
    AuctionPageLook look{
        .bids = s.bids,
        .bidsError = s.bidsError,
        .bidError = s.bidError,
        .withdrawable = _container.notifier(auctionDetailProvider(_auctionId)).withdrawableBid(),
        .isWithdrawingBid = s.isWithdrawingBid,
        .viewer = {.administrator = claim.hasValue() && claim.value(),
                   .lister = auth.user && auth.user->id == auction.listerID}};
    _parts->apply(auction, look);
    const bool biddable = auction.isBiddable(_container.clock());
    _bottomBar->setVisible(biddable);
    if (!biddable) {
        _atEnd = {};
        _atEndFor = {};
    } else if (_atEndFor != auction.endDate) {
        _atEndFor = auction.endDate;
        _atEnd = _container.clock().schedule(auction.timeRemaining(_container.clock()), [this] {
            // Not inside the timer that refresh() ends.
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        });
    }
    setPlacing(s.isPlacingBid);
    _buyNowPlace->setVisible(auction.buyNowPrice.has_value());
    if (auction.buyNowPrice) {
        _buyNowButton->setLabel(QStringLiteral("Buy %1").arg(
            numbers::price(*auction.buyNowPrice, numbers::Whole::cut)));
        _buyNowButton->setEnabled(buyable(auction));
    }
    _pages->setCurrentWidget(_auctionPage);
    updateToolbar();
}

void AuctionDetailScreen::_openBuyNow() {
    const std::optional<AuctionPublicView> auction = state().auction;
    if (!auction || !buyable(*auction)) return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new BuyNowCheckoutScreen(_container, *auction));
}

void AuctionDetailScreen::setPlacing(bool placing) {
    _placeBidButton->setLabel(placing ? QStringLiteral("Placing...") : QStringLiteral("Place Bid"));
    _placeBidButton->setLeadingIcon(placing ? ZuvaIcon{} : ZuvaIcons::gavel);
    _placeBidButton->setEnabled(!placing);
    const int x = st::barPadding.left();
    _placingLoader->move(x, (_placeBidButton->height() - st::placingLoader) / 2);
    _placingLoader->setVisible(placing);
}

void AuctionDetailScreen::updateToolbar() {
    if (!_toolbar) return;
    _toolbar->setGeometry(0, 0, _auctionPage->width(), st::toolbarHeight);
    static_cast<HeaderToolbar*>(_toolbar)->setCollapse(headerCollapse());
}

bool AuctionDetailScreen::eventFilter(QObject* watched, QEvent* event) {
    // Always scrollable: the header can collapse however short the content is.
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize)
        _content->setMinimumHeight(_scroll->viewport()->height() + st::headerHeight -
                                   st::toolbarHeight);
    return QWidget::eventFilter(watched, event);
}

void AuctionDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolbar();
}

bool AuctionDetailScreen::isShownOnTop() const {
    Navigator* navigator = Navigator::of(this);
    return !navigator || navigator->currentPage() == this;
}

void AuctionDetailScreen::snackBar(const QString& message, bool primary) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    SnackBarOptions options{.message = message};
    if (primary) options.background = appTheme(this).colorScheme.primary;
    options.above = _bottomBar;
    (void)host->showSnackBar(std::move(options));
}

QCoro::Task<> AuctionDetailScreen::_loadAuction() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    const QString userId = auth.user->id;
    co_await _container.notifier(auctionDetailProvider(_auctionId)).loadAuction(userId);
}

QCoro::Task<> AuctionDetailScreen::_placeBid() {
    const AuctionDetailState s = state();
    if (!s.auction) co_return;
    const QPointer<AuctionDetailScreen> self(this);
    // Named, not built inside the awaited call: such temporaries are freed twice.
    PlaceBidSheet::OnSubmit submit = [self](double amount) {
        if (!self) return;
        // The sheet goes first; the bid follows.
        if (OverlayHost* host = OverlayHost::of(self)) host->dismissTop();
        ignored(self->_submitBid(amount), "Submit bid");
    };
    AuctionPublicView auction = *s.auction;
    co_await PlaceBidSheet::show(std::move(auction), this, s.bidError, s.isPlacingBid,
                                 std::move(submit));
}

QCoro::Task<> AuctionDetailScreen::_submitBid(double amount) {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    const QString userId = auth.user->id;
    const QPointer<AuctionDetailScreen> self(this);
    const bool placed =
        co_await _container.notifier(auctionDetailProvider(_auctionId)).placeBid(userId, amount);
    if (!self || !placed || !isShownOnTop()) co_return;
    snackBar(QStringLiteral("Bid placed successfully!"), true);
}

QCoro::Task<> AuctionDetailScreen::_withdrawBid() {
    const std::optional<AuctionBid> bid =
        _container.notifier(auctionDetailProvider(_auctionId)).withdrawableBid();
    if (!bid || bid->id.isEmpty()) co_return;
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QString bidId = bid->id;
    const QPointer<AuctionDetailScreen> self(this);
    QWidget* dialog = _withdrawDialog(bid->amount);
    DialogOptions options;
    const QVariant answer = co_await host->showDialog(dialog, std::move(options));
    if (!self || !answer.toBool() || !isShownOnTop()) co_return;
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    const QString userId = auth.user->id;
    const bool withdrawn =
        co_await _container.notifier(auctionDetailProvider(_auctionId)).withdrawBid(userId, bidId);
    if (!self || !withdrawn || !isShownOnTop()) co_return;
    snackBar(QStringLiteral("Bid withdrawn"), false);
}

QWidget* AuctionDetailScreen::_withdrawDialog(double amount) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::sectionGap);
    auto* title = new ZuvaText(QStringLiteral("Withdraw bid?"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("withdrawDialogTitle"));
    auto* text = new ZuvaText(QStringLiteral("Withdraw your bid of %1? This cannot be undone.")
                                  .arg(numbers::price(amount)),
                              &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("withdrawDialogText"));
    column->addWidget(title);
    column->addWidget(text);
    const ConfirmButtons buttons = addConfirmButtons(column, content, QStringLiteral("Withdraw"));
    buttons.cancel->setObjectName(QStringLiteral("withdrawDialogCancel"));
    buttons.confirm->setObjectName(QStringLiteral("withdrawDialogConfirm"));
    auto* dialog = new ZuvaDialogCard(content);
    dialog->setObjectName(QStringLiteral("withdrawDialog"));
    return dialog;
}

}  // namespace vornex
