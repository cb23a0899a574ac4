#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <utility>

#include "core/widgets/zuva/zuva_page_frame.h"
#include "platform/json/json.h"

class QScrollArea;
class QStackedWidget;

namespace vornex {

class ButtonLoader;
class ProviderContainer;
class ZuvaButton;
class ZuvaDroneLoaderCentered;
class ZuvaText;
class Argb;
struct ColorScheme;

// The user's side of an ended auction.
struct AuctionParty {
    QString role = QStringLiteral("buyer");  // "buyer" or "seller"
    bool isLister = false;                   // else the winner
    bool operator==(const AuctionParty&) const = default;
};

// The page on which an ended auction is settled. Its winner sees the result,
// the lister's contact details and three ways on: an escrow deal, a direct
// deal without escrow, or a WhatsApp chat with the lister. Its lister sees
// the result and what the winner does next: the service leaves the lister
// no step of their own.
class AuctionWinnerScreen : public ZuvaPageFrame {
    Q_OBJECT
public:
    using Party = AuctionParty;

    AuctionWinnerScreen(ProviderContainer& container, QString auctionId, QString auctionName,
                        double winningBid, Party party = {}, QWidget* parent = nullptr);
    ~AuctionWinnerScreen() override;

    const Party& party() const { return _party; }
    // The user listed the auction: as the banner said, or as the reply shows
    // (the lister it names is the user).
    bool userListed() const;

    // What the page shows now: its loader, its error view or its content.
    QWidget* currentBody() const;
    ZuvaDroneLoaderCentered* loader() const { return _loader; }
    QWidget* errorView() const { return _errorView; }
    QString errorText() const;
    ZuvaButton* retryButton() const { return _retry; }
    // Null until the content is built.
    QWidget* content() const { return _content; }
    // Null for the lister, who has no step here.
    ZuvaButton* pactoraButton() const { return _pactora; }
    ZuvaButton* directDealButton() const { return _direct; }
    ZuvaButton* whatsAppButton() const { return _whatsApp; }
    bool isProcessing() const { return _processing; }

    // The lister's user id: its "_id" in its text form.
    static std::optional<QString> sellerIdOf(const Json& lister);
    // A contact value of any kind as shown; none for a missing or null one.
    static std::optional<QString> contactText(const Json& lister, std::string_view key);
    // The ends of the header card's gradient: the theme's primary and
    // tertiary colours under one black shade, as light as lets the card's
    // white text (its faintest line too) read on both.
    static std::pair<Argb, Argb> headerGradient(const ColorScheme& scheme);

private:
    // The gallery's stills of each state.
    friend struct AuctionWinnerPreview;

    QCoro::Task<> _loadWinnerInfo();
    QWidget* _buildContent();
    QWidget* _buildInfoRow(const QString& label, const QString& value);
    QCoro::Task<> _initiatePactora();
    QCoro::Task<> _directDeal();
    void _openWhatsApp(const QString& phone);
    const Json* _lister() const;
    // What the lister is to the winner: "Seller" or "Buyer".
    QString _counterpartLabel() const;
    void _showState();
    void _setProcessing(bool processing);
    void _snackBar(const QString& message);

    ProviderContainer& _container;
    QString _auctionId;
    QString _auctionName;
    double _winningBid;
    Party _party;

    std::optional<Json> _winnerInfo;
    bool _loading = true;
    bool _processing = false;
    std::optional<QString> _error;
    quint64 _generation = 0;  // counts loads: a later one wins

    QStackedWidget* _stack;
    ZuvaDroneLoaderCentered* _loader;
    QWidget* _errorView;
    ZuvaText* _errorLabel = nullptr;
    ZuvaButton* _retry = nullptr;
    QScrollArea* _scroll;
    QWidget* _content = nullptr;
    ZuvaButton* _pactora = nullptr;
    ButtonLoader* _pactoraLoader = nullptr;
    ZuvaButton* _direct = nullptr;
    ZuvaButton* _whatsApp = nullptr;
};

}  // namespace vornex
