#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "data/models/auction_listing.h"
#include "features/market/cards/market_card_actions.h"
#include "features/market/cards/market_card_delegate.h"

namespace vornex {

class ProviderContainer;
struct MarketCardCommands;

// Who opens a card's menu, decided when it opens: the signed-in user's id
// (none signed out), whether the user's backend id is the card's owner id,
// and the administrator claim (false while unknown).
struct MarketCardViewer {
    std::optional<QString> userId;
    bool owner = false;
    bool admin = false;

    static MarketCardViewer read(const MarketCardActions& card, ProviderContainer& container);
    bool operator==(const MarketCardViewer&) const = default;
};

// What a card's "Share" and "More" buttons do for the card shown in `view`,
// running the store's and the auctions' commands that those areas fill in
// (MarketCardCommands).
// Every action runs to its end on its own (the runner keeps itself alive
// meanwhile); what it shows afterwards (a toast, the dialog's follow-up, a
// pushed page) only while `view` still exists. Nothing is thrown: failures
// end in the toasts.
class MarketCardActionRunner : public std::enable_shared_from_this<MarketCardActionRunner> {
public:
    static std::shared_ptr<MarketCardActionRunner> create(MarketCardActions card, QWidget* view,
                                                          ProviderContainer& container);

    const MarketCardActions& card() const { return _card; }

    // The menu for `viewer`, in order; each option starts its action.
    QList<ZuvaMenuOption> _menuOptions(const MarketCardViewer& viewer);
    QCoro::Task<> _openMenu();
    QCoro::Task<> _share();
    QCoro::Task<> _copyLink();
    // A 2-second snack bar, while the view exists.
    void _toast(const QString& text) const;
    QCoro::Task<> _edit();
    QCoro::Task<> _toggleSold();
    QCoro::Task<> _repost();
    QCoro::Task<> _delete();
    QCoro::Task<> _adminEndAuction();
    QCoro::Task<> _adminSet1Min();
    QCoro::Task<> _adminResetEndDate();
    QCoro::Task<> _adminHousekeeping();

private:
    MarketCardActionRunner(MarketCardActions card, QWidget* view, ProviderContainer& container);
    void start(QCoro::Task<> (MarketCardActionRunner::*action)(), const char* name);
    // Runs `call`, one of the auctions' commands, and toasts; once it went
    // through, the feed's cards of the auction take `shown`.
    template <typename Call>
    QCoro::Task<> _adminCall(Call call, QString done, QString failed, bool needsUser,
                             std::function<AuctionPublicView::Changes()> shown = {});

    MarketCardActions _card;
    QPointer<QWidget> _view;
    ProviderContainer& _container;
    const MarketCardCommands& _commands;
    MarketCardViewer _viewer;  // as the menu found it
};

// The handler a card list's owner installs (MarketCardDelegate::setOnAction,
// UnifiedMarketCard::setOnAction): each press acts for the card in `view`.
MarketCardActionHandler marketCardActionHandler(QWidget* view, ProviderContainer& container);

// The delete confirmation: closes with true on "Delete", false on "Cancel".
QWidget* marketCardDeleteDialog(const MarketCardActions& card);

// The two buttons as a widget of their own, for a single card: "Share" and
// "More" side by side, each with its tooltip, lit under the pointer.
class MarketCardActionButtons : public QWidget {
public:
    MarketCardActionButtons(MarketCardActions card, ProviderContainer& container,
                            QWidget* parent = nullptr);

    const MarketCardActions& card() const { return _card; }
    void setCard(MarketCardActions card) { _card = std::move(card); }
    // The button at `point`; none between and around them.
    std::optional<MarketCardButton> buttonAt(const QPoint& point) const;
    QRect buttonRect(MarketCardButton button) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MarketCardActions _card;
    ProviderContainer& _container;
    std::optional<MarketCardButton> _hover;
};

}  // namespace vornex
