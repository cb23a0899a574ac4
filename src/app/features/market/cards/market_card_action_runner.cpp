#include "features/market/cards/market_card_action_runner.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/theme/theme_host.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/cards/confirm_buttons.h"
#include "features/market/cards/market_card_commands.h"
#include "features/market/cards/market_card_painter.h"
#include "features/market/market_style.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/ending_soon_provider.h"
#include "platform/clipboard/clipboard.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_style;

namespace {

// The reply's own text, unless it has none.
QString textOr(const std::optional<QString>& text, const QString& fallback) {
    return text && !text->isEmpty() ? *text : fallback;
}

void push(QWidget* view, QWidget* page) {
    Navigator* navigator = Navigator::of(view);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(page);
}

}  // namespace

MarketCardViewer MarketCardViewer::read(const MarketCardActions& card,
                                        ProviderContainer& container) {
    MarketCardViewer viewer;
    const AuthState auth = container.read(authProvider);
    if (auth.user) {
        viewer.userId = auth.user->id;
        const std::optional<QString>& mongoUserId = auth.user->mongoUserId;
        viewer.owner = mongoUserId && !mongoUserId->isEmpty() && *mongoUserId == card.ownerId;
    }
    const AsyncValue<bool> admin = container.read(isAdminProvider);
    viewer.admin = admin.valueOrNull() && *admin.valueOrNull();
    return viewer;
}

MarketCardActionRunner::MarketCardActionRunner(MarketCardActions card, QWidget* view,
                                               ProviderContainer& container)
    : _card(std::move(card)),
      _view(view),
      _container(container),
      _commands(MarketCardCommands::shared()) {}

std::shared_ptr<MarketCardActionRunner> MarketCardActionRunner::create(
    MarketCardActions card, QWidget* view, ProviderContainer& container) {
    return std::shared_ptr<MarketCardActionRunner>(
        new MarketCardActionRunner(std::move(card), view, container));
}

void MarketCardActionRunner::start(QCoro::Task<> (MarketCardActionRunner::*action)(),
                                   const char* name) {
    FutureExtensions::logIgnored(
        (this->*action)(), QStringLiteral("Market card ") + QLatin1String(name), LoggerService());
}

QList<ZuvaMenuOption> MarketCardActionRunner::_menuOptions(const MarketCardViewer& viewer) {
    _viewer = viewer;
    const std::shared_ptr<MarketCardActionRunner> self = shared_from_this();
    const auto run = [self](QCoro::Task<> (MarketCardActionRunner::*action)(), const char* name) {
        return [self, action, name] { self->start(action, name); };
    };
    const bool listing = _card.kind == MarketCardKind::listing;
    QList<ZuvaMenuOption> options{
        {ZuvaIcons::copy, QStringLiteral("Copy Link"),
         run(&MarketCardActionRunner::_copyLink, "copy link")},
        {ZuvaIcons::share, QStringLiteral("Share"), run(&MarketCardActionRunner::_share, "share")},
    };
    if (viewer.owner || viewer.admin) {
        options << ZuvaMenuOption{
            ZuvaIcons::edit,
            listing ? QStringLiteral("Edit Listing") : QStringLiteral("Edit Auction"),
            run(&MarketCardActionRunner::_edit, "edit")};
        if (listing) {
            const QString soldLabel = _card.sold     ? QStringLiteral("Mark Unsold")
                                      : _card.isSell ? QStringLiteral("Mark Sold")
                                                     : QStringLiteral("Mark Bought");
            options << ZuvaMenuOption{ZuvaIcons::checkCircle, soldLabel,
                                      run(&MarketCardActionRunner::_toggleSold, "sold")}
                    << ZuvaMenuOption{ZuvaIcons::refresh, QStringLiteral("Repost"),
                                      run(&MarketCardActionRunner::_repost, "repost")};
        }
        options << ZuvaMenuOption{
            .icon = ZuvaIcons::remove,
            .label = listing ? QStringLiteral("Delete Listing") : QStringLiteral("Delete Auction"),
            .onTap = run(&MarketCardActionRunner::_delete, "delete"),
            .color = &ZuvaTokens::magma,
            .disabled = !listing && _card.hasBids && !viewer.admin};
    }
    if (viewer.admin && !listing) {
        options << ZuvaMenuOption{.icon = ZuvaIcons::gavel,
                                  .label = QStringLiteral("End Auction"),
                                  .onTap = run(&MarketCardActionRunner::_adminEndAuction, "end"),
                                  .color = &ZuvaTokens::magma}
                << ZuvaMenuOption{ZuvaIcons::timer, QStringLiteral("Down to 1 min"),
                                  run(&MarketCardActionRunner::_adminSet1Min, "one minute")}
                << ZuvaMenuOption{ZuvaIcons::restore, QStringLiteral("Reset End Date"),
                                  run(&MarketCardActionRunner::_adminResetEndDate, "reset end")}
                << ZuvaMenuOption{ZuvaIcons::housekeeping, QStringLiteral("Run Housekeeping"),
                                  run(&MarketCardActionRunner::_adminHousekeeping, "housekeeping")};
    }
    return options;
}

QCoro::Task<> MarketCardActionRunner::_openMenu() {
    const auto self = shared_from_this();
    if (!_view) co_return;
    co_await ZuvaMenuSheet::show(_view, _menuOptions(MarketCardViewer::read(_card, _container)));
}

QCoro::Task<> MarketCardActionRunner::_share() {
    const auto self = shared_from_this();
    if (!_view) co_return;
    ShareService* service = _container.read(shareServiceProvider);
    try {
        co_await service->share(_view, _card._shareMessage(), _card._shareSubject());
    } catch (const std::exception&) {
        // The outcome of the share sheet is not the card's to show.
    }
}

QCoro::Task<> MarketCardActionRunner::_copyLink() {
    const auto self = shared_from_this();
    platform::Clipboard::instance().setText(_card._shareUrl());
    _toast(QStringLiteral("Link copied"));
    co_return;
}

void MarketCardActionRunner::_toast(const QString& text) const {
    if (!_view) return;
    if (OverlayHost* host = OverlayHost::of(_view))
        (void)host->showSnackBar({.message = text, .duration = st::toastDuration});
}

QCoro::Task<> MarketCardActionRunner::_edit() {
    const auto self = shared_from_this();
    if (!_viewer.userId) co_return;
    const QString uid = *_viewer.userId;
    VornApiService* api = _container.read(vornApiServiceProvider);
    if (_card.kind == MarketCardKind::listing) {
        MarketListingResponse reply;
        try {
            reply = co_await api->getMarketListing(_card.id, uid);
        } catch (const std::exception&) {
            reply = MarketListingResponse::failed(std::nullopt);
        }
        if (!_view) co_return;
        if (!reply.success || !reply.listing)
            co_return _toast(textOr(reply.error, QStringLiteral("Could not load listing")));
        push(_view,
             ScreenTable::shared().editListing(_container, QVariant::fromValue(*reply.listing)));
        co_return;
    }
    ApiResponse reply;
    try {
        reply = co_await api->getAuctionDetails(_card.id, uid);
    } catch (const std::exception&) {
        reply = ApiResponse::failed(std::nullopt);
    }
    if (!_view) co_return;
    const QString fallback = QStringLiteral("Could not load auction");
    if (!reply.success || !reply.data) co_return _toast(textOr(reply.error, fallback));
    std::optional<AuctionPublicView> auction;
    try {
        auction = AuctionPublicView::fromJson(*reply.data, _container.clock());
    } catch (const std::exception&) {
        // Details of the wrong shape are as good as none.
        co_return _toast(fallback);
    }
    push(_view, ScreenTable::shared().editAuction(_container, QVariant::fromValue(*auction)));
}

QCoro::Task<> MarketCardActionRunner::_toggleSold() {
    const auto self = shared_from_this();
    if (!_viewer.userId) co_return;
    const bool changed =
        co_await _commands.markListingSold(_container, _viewer.userId, _card.id, !_card.sold);
    if (!changed) co_return _toast(QStringLiteral("Update failed"));
    _toast(_card.sold ? QStringLiteral("Marked unsold") : QStringLiteral("Marked sold"));
}

QCoro::Task<> MarketCardActionRunner::_repost() {
    const auto self = shared_from_this();
    if (!_viewer.userId) co_return;
    const bool reposted = co_await _commands.repostListing(_container, _viewer.userId, _card.id);
    _toast(reposted ? QStringLiteral("Listing reposted") : QStringLiteral("Repost failed"));
}

QCoro::Task<> MarketCardActionRunner::_delete() {
    const auto self = shared_from_this();
    if (!_viewer.userId || !_view) co_return;
    OverlayHost* host = OverlayHost::of(_view);
    if (!host) co_return;
    const QVariant answer = co_await host->showDialog(marketCardDeleteDialog(_card));
    if (!answer.toBool() || !_view) co_return;
    bool deleted = false;
    if (_card.kind == MarketCardKind::listing)
        deleted = co_await _commands.deleteListing(_container, _viewer.userId, _card.id);
    else
        deleted = co_await _commands.deleteAuction(_container, _viewer.userId, _card.id);
    _toast(deleted ? QStringLiteral("Deleted") : QStringLiteral("Delete failed"));
}

template <typename Call>
QCoro::Task<> MarketCardActionRunner::_adminCall(
    Call call, QString done, QString failed, bool needsUser,
    std::function<AuctionPublicView::Changes()> shown) {
    const auto self = shared_from_this();
    if (needsUser && !_viewer.userId) co_return;
    const bool ok = co_await call();
    // The feed's, not the view's: the cards change even when this one has gone.
    if (ok && shown) {
        const AuctionPublicView::Changes changes = shown();
        _container.notifier(combinedFeedProvider).changeAuction(_card.id, changes);
        // The ending-soon strip holds the same auction, when it is on screen.
        if (_container.exists(endingSoonProvider))
            _container.notifier(endingSoonProvider).changeAuction(_card.id, changes);
    }
    _toast(ok ? done : failed);
}

QCoro::Task<> MarketCardActionRunner::_adminEndAuction() {
    return _adminCall(
        [this] { return _commands.endAuctionAdmin(_container, _viewer.userId, _card.id); },
        QStringLiteral("Auction ended"), QStringLiteral("Failed to end auction"), true,
        [this] {
            return AuctionPublicView::Changes{.endDate = _container.clock().now(),
                                              .status = AuctionStatus::ended};
        });
}

QCoro::Task<> MarketCardActionRunner::_adminSet1Min() {
    return _adminCall(
        [this] { return _commands.setAuctionTo1Min(_container, _viewer.userId, _card.id); },
        QStringLiteral("Ends in 1 minute"), QStringLiteral("Update failed"), true,
        [this] {
            return AuctionPublicView::Changes{.endDate = _container.clock().now().addSecs(60)};
        });
}

QCoro::Task<> MarketCardActionRunner::_adminResetEndDate() {
    return _adminCall(
        [this] { return _commands.resetAuctionEndDate(_container, _viewer.userId, _card.id); },
        QStringLiteral("End date reset"), QStringLiteral("Reset failed"), true);
}

QCoro::Task<> MarketCardActionRunner::_adminHousekeeping() {
    return _adminCall(
        [this] { return _commands.triggerAuctionHousekeeping(_container, _viewer.userId); },
        QStringLiteral("Housekeeping complete"), QStringLiteral("Housekeeping failed"), false);
}

MarketCardActionHandler marketCardActionHandler(QWidget* view, ProviderContainer& container) {
    const QPointer<QWidget> guard(view);
    return [guard, &container](const MarketCardActions& card, MarketCardButton button) {
        const auto runner = MarketCardActionRunner::create(card, guard, container);
        FutureExtensions::logIgnored(
            button == MarketCardButton::share ? runner->_share() : runner->_openMenu(),
            button == MarketCardButton::share ? QStringLiteral("Market card share")
                                              : QStringLiteral("Market card menu"),
            LoggerService());
    };
}

QWidget* marketCardDeleteDialog(const MarketCardActions& card) {
    const bool listing = card.kind == MarketCardKind::listing;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* title = new ZuvaText(
        listing ? QStringLiteral("Delete listing?") : QStringLiteral("Delete auction?"),
        &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("cardDeleteTitle"));
    auto* text = new ZuvaText(
        QStringLiteral("Delete \"") + card.title + QStringLiteral("\"? This cannot be undone."),
        &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("cardDeleteText"));
    column->addWidget(title);
    column->addWidget(text);
    const ConfirmButtons buttons = addConfirmButtons(column, content, QStringLiteral("Delete"));
    buttons.cancel->setObjectName(QStringLiteral("cardDeleteCancel"));
    buttons.confirm->setObjectName(QStringLiteral("cardDeleteConfirm"));
    auto* dialog = new ZuvaDialogCard(content);
    dialog->setObjectName(QStringLiteral("cardDeleteDialog"));
    return dialog;
}

// The widget form.

MarketCardActionButtons::MarketCardActionButtons(MarketCardActions card,
                                                 ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _card(std::move(card)), _container(container) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MarketCardActionButtons::sizeHint() const {
    const int side = int(st::actionButtonSide);
    return {2 * side + int(st::actionGap), side};
}

QRect MarketCardActionButtons::buttonRect(MarketCardButton button) const {
    const int side = int(st::actionButtonSide);
    const int x = button == MarketCardButton::share ? 0 : side + int(st::actionGap);
    return {x, (height() - side) / 2, side, side};
}

std::optional<MarketCardButton> MarketCardActionButtons::buttonAt(const QPoint& point) const {
    for (const MarketCardButton button : {MarketCardButton::share, MarketCardButton::more})
        if (buttonRect(button).contains(point)) return button;
    return std::nullopt;
}

bool MarketCardActionButtons::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<MarketCardButton> button = buttonAt(help->pos());
        if (!button) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(
            help->globalPos(),
            *button == MarketCardButton::share ? QStringLiteral("Share") : QStringLiteral("More"),
            this, buttonRect(*button));
        return true;
    }
    return QWidget::event(event);
}

void MarketCardActionButtons::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& tokens = zuva(this);
    MarketCardPainter::paintActionButton(painter, buttonRect(MarketCardButton::share),
                                         ZuvaIcons::share, _hover == MarketCardButton::share,
                                         tokens);
    MarketCardPainter::paintActionButton(painter, buttonRect(MarketCardButton::more),
                                         ZuvaIcons::more, _hover == MarketCardButton::more, tokens);
}

void MarketCardActionButtons::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<MarketCardButton> hover = buttonAt(event->position().toPoint());
    if (hover == _hover) return;
    _hover = hover;
    setCursor(hover ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void MarketCardActionButtons::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<MarketCardButton> button = buttonAt(event->position().toPoint()))
        marketCardActionHandler(this, _container)(_card, *button);
}

void MarketCardActionButtons::leaveEvent(QEvent*) {
    _hover.reset();
    update();
}

}  // namespace vornex
