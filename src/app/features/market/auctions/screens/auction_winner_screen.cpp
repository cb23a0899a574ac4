/*
 * Shows the end of an auction to the winner or to its lister, and lets the winner settle by a
 * Pactora deal or a direct deal. A load fetches the winner info, and _showState picks the loader,
 * the error or the built content from _loading and _error. The content is rebuilt from _winnerInfo
 * after each successful load, with a different page for the lister. Both settling actions share
 * _processing, so one cannot start while the other's request runs. After a wait the coroutines
 * check that the page still exists before they touch its members.
 */
#include "features/market/auctions/screens/auction_winner_screen.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/share_service.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_contrast.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/screens/auction_winner_style.h"
#include "features/market/auctions/widgets/wallet_details_modal.h"
#include "features/market/cards/confirm_buttons.h"
#include "features/market/market_pactora_launcher.h"
#include "features/market/market_style.h"
#include "features/market/providers/market_url_launcher_provider.h"
#include "features/market/widgets/button_loader.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = auction_winner_style;

namespace {

// Lets a button callback or the constructor start a coroutine without waiting for it; a failure is
// logged under the given name.
void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

ZuvaText* styledText(const QString& content, double size, int weight, ZuvaColor colour) {
    // The style is a function of the widget and not a fixed font, so it is worked out from the
    // text styles and tokens that apply where the widget stands. The colour is a token for the
    // same reason.
    return new ZuvaText(
        content,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        colour);
}

// Text on the header card's gradient: white, whatever the theme.
ZuvaText* cardText(const QString& content, double size, int weight, double opacity = 1) {
    // Takes its colour from the style function and no token. The opacity lets the auction line be
    // fainter than the headline and the amount.
    auto* text = new ZuvaText(content, [size, weight, opacity](const QWidget* w) {
        return zuvaSansText(zuvaText(w), size, weight, st::onCard.withOpacity(opacity));
    });
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

class CardTrophy : public QWidget {
public:
    CardTrophy() { setFixedSize(st::trophySize, st::trophySize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintZuvaIcon(p, rect(), ZuvaIcons::league, st::trophySize, st::onCard.color());
    }
};

// The result: the trophy, the headline, the auction and the amount on a
// gradient from the theme's primary to its tertiary colour.
class WinnerHeaderCard : public QWidget {
public:
    WinnerHeaderCard(const QString& headline, const QString& auctionLine, double winningBid) {
        setObjectName(QStringLiteral("winnerHeader"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(st::cardPadding, st::cardPadding, st::cardPadding,
                                   st::cardPadding);
        column->setSpacing(st::cardLineGap);
        column->addWidget(new CardTrophy, 0, Qt::AlignHCenter);
        ZuvaText* congrats = cardText(headline, st::congratsSize, 700);
        congrats->setObjectName(QStringLiteral("winnerCongrats"));
        column->addWidget(congrats);
        ZuvaText* won = cardText(auctionLine, st::wonSize, 400, st::wonOpacity);
        won->setObjectName(QStringLiteral("winnerAuction"));
        column->addWidget(won);
        // A bid that is not above 0 is no amount: the service had none to give.
        if (winningBid > 0) {
            ZuvaText* amount = cardText(numbers::price(winningBid), st::amountSize, 700);
            amount->setObjectName(QStringLiteral("winnerAmount"));
            column->addWidget(amount);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The two colours are worked out at each paint, so a repaint after a theme change uses the
        // new scheme and no colour has to be stored.
        const auto [from, to] = AuctionWinnerScreen::headerGradient(appTheme(this).colorScheme);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, from.color());
        gradient.setColorAt(1, to.color());
        QPainterPath card;
        // Only the rounded shape is filled; the corners outside it keep what lies behind the card.
        card.addRoundedRect(QRectF(rect()), st::cardRadius, st::cardRadius);
        p.fillPath(card, gradient);
    }
};

ZuvaText* heading(const QString& title) {
    ZuvaText* text = styledText(title, st::headingSize, st::headingWeight, &ZuvaTokens::ink);
    text->setObjectName(QStringLiteral("winnerHeading"));
    return text;
}

ZuvaText* caption(const QString& content) {
    ZuvaText* text = styledText(content, st::captionSize, 400, &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("winnerCaption"));
    return text;
}

QString titleFor(bool listed) {
    // Used twice: for the first title from what the caller knows, and again once the reply may
    // show that the user is the lister.
    return listed ? QStringLiteral("Auction Ended") : QStringLiteral("You Won!");
}

bool isUser(const QString& id, const UserModel& user) {
    // A user can be known by two ids, and a match with either is enough. Without a second id only
    // the first is compared.
    return id == user.id || (user.mongoUserId && id == *user.mongoUserId);
}

}  // namespace

AuctionWinnerScreen::AuctionWinnerScreen(ProviderContainer& container, QString auctionId,
                                         QString auctionName, double winningBid, Party party,
                                         QWidget* parent)
    : ZuvaPageFrame(titleFor(party.isLister), new QStackedWidget, parent),
      _container(container),
      _auctionId(std::move(auctionId)),
      _auctionName(std::move(auctionName)),
      _winningBid(winningBid),
      _party(std::move(party)),
      _stack(static_cast<QStackedWidget*>(body())),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize)),
      _errorView(new QWidget),
      _scroll(new QScrollArea) {
    setObjectName(QStringLiteral("AuctionWinnerScreen"));
    _loader->setObjectName(QStringLiteral("winnerLoader"));

    _errorView->setObjectName(QStringLiteral("winnerError"));
    auto* errorColumn = new QVBoxLayout(_errorView);
    errorColumn->addStretch(1);
    _errorLabel = styledText({}, st::rowSize, 400, &ZuvaTokens::ink);
    _errorLabel->setObjectName(QStringLiteral("winnerErrorText"));
    _errorLabel->setAlignment(Qt::AlignHCenter);
    errorColumn->addWidget(_errorLabel);
    errorColumn->addSpacing(st::retryAbove);
    _retry = new ZuvaButton(QStringLiteral("Retry"),
                            [this] { ignored(_loadWinnerInfo(), "Winner info reload"); });
    _retry->setObjectName(QStringLiteral("winnerRetry"));
    errorColumn->addWidget(_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);

    _scroll->setObjectName(QStringLiteral("winnerScroll"));
    setUpZuvaScrollArea(_scroll);
    for (QWidget* page :
         {static_cast<QWidget*>(_loader), _errorView, static_cast<QWidget*>(_scroll)})
        _stack->addWidget(page);
    // The three pages are in the stack by now, as _showState needs them; the load then fills in
    // the rest.
    _showState();
    ignored(_loadWinnerInfo(), "Winner info load");
}

AuctionWinnerScreen::~AuctionWinnerScreen() = default;

QWidget* AuctionWinnerScreen::currentBody() const {
    // Answers with the built content and not with the scroll area around it; for the loader and
    // the error view it is the page itself.
    return _stack->currentWidget() == _scroll ? _content : _stack->currentWidget();
}

QString AuctionWinnerScreen::errorText() const {
    return _error.value_or(QString());
}

std::pair<Argb, Argb> AuctionWinnerScreen::headerGradient(const ColorScheme& scheme) {
    namespace contrast = zuva_contrast;
    // The faintest text on the card is the auction line, white at 90 %; a
    // gradient's colours lie between its ends, and so does its luminance.
    const Argb faintest = st::onCard.withOpacity(st::wonOpacity);
    const auto reads = [&](Argb end) {
        return contrast::ratio(faintest, end) >= contrast::textRatio;
    };
    // Darkens both ends by the same amount, 1 % of black at a time, and takes the first step at
    // which the faintest text reads on both. Step 0 leaves the theme's colours as they are, and
    // step 20 lays black at opacity 0.2 over each. The card thus stays as close to the theme as
    // the contrast allows.
    for (int step = 0; step <= 100; ++step) {
        const Argb shade = Argb(0xFF000000).withOpacity(step / 100.0);
        // The theme colour is made opaque first, so the contrast is measured on the colour that is
        // painted and nothing behind the card adds to it.
        const Argb from = contrast::over(shade, scheme.primary.withOpacity(1));
        const Argb to = contrast::over(shade, scheme.tertiary.withOpacity(1));
        if (reads(from) && reads(to)) return {from, to};
    }
    // Step 100 already lays full black over both ends, so this is the same pair, returned if no
    // step passed.
    return {0xFF000000, 0xFF000000};
}

std::optional<QString> AuctionWinnerScreen::sellerIdOf(const Json& lister) {
    const Json* id = modelread::present(lister, "_id");
    std::optional<QString> text = id ? modelread::textForm(*id) : std::nullopt;
    // An empty id counts as no id, so callers only test whether there is one and never compare or
    // send an empty text.
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> AuctionWinnerScreen::contactText(const Json& lister, std::string_view key) {
    const Json* value = modelread::present(lister, key);
    // No value, or a value without a text form, gives nothing, and the caller leaves that row out.
    return value ? modelread::textForm(*value) : std::nullopt;
}

bool AuctionWinnerScreen::userListed() const {
    // What the caller said comes first. Otherwise the lister's id from the reply is compared with
    // the signed-in user; with no reply, no id or no user the answer is false. So the answer can
    // change from false to true once the info has loaded, and the settling actions ask again after
    // their waits.
    if (_party.isLister) return true;
    const Json* lister = _lister();
    const std::optional<QString> id = lister ? sellerIdOf(*lister) : std::nullopt;
    const std::optional<UserModel> user = _container.read(authProvider).user;
    return id && user && isUser(*id, *user);
}

const Json* AuctionWinnerScreen::_lister() const {
    if (!_winnerInfo) return nullptr;
    const Json* lister = jsonMember(*_winnerInfo, "lister");
    // The pointer leads into _winnerInfo and is valid only until a reload replaces it. Fetch it
    // again after a co_await, and copy what is needed before the next one.
    return lister && lister->is_object() ? lister : nullptr;
}

QString AuctionWinnerScreen::_counterpartLabel() const {
    // The label names the other side: role "seller" gives "Buyer", and a different role gives
    // "Seller".
    return _party.role == QLatin1String("seller") ? QStringLiteral("Buyer")
                                                  : QStringLiteral("Seller");
}

void AuctionWinnerScreen::_showState() {
    // Loading wins over an error, and an error over the content. Change _loading or _error first
    // and call this afterwards, since it only shows what they say.
    if (_loading) {
        _stack->setCurrentWidget(_loader);
    } else if (_error) {
        _errorLabel->setText(*_error);
        _stack->setCurrentWidget(_errorView);
    } else {
        _stack->setCurrentWidget(_scroll);
    }
}

void AuctionWinnerScreen::_setProcessing(bool processing) {
    _processing = processing;
    // Neither control exists before the first content is built or on the lister's page, so both
    // are tested. The flag itself is kept either way.
    if (_pactoraLoader) _pactoraLoader->setBusy(processing);
    if (_direct) _direct->setEnabled(!processing);
}

void AuctionWinnerScreen::_snackBar(const QString& message) {
    if (OverlayHost* host = OverlayHost::of(this)) (void)host->showSnackBar({.message = message});
}

QCoro::Task<> AuctionWinnerScreen::_loadWinnerInfo() {
    // Numbers the loads so that only the newest may change the page. If a second load starts while
    // the first still waits, the count goes from 1 to 2, and the first finds 2 on its return and
    // gives up.
    const quint64 generation = ++_generation;
    _loading = true;
    _error.reset();
    _showState();
    const std::optional<UserModel> user = _container.read(authProvider).user;
    if (!user) co_return;
    const QString uid = user->id;
    const QString auctionId = _auctionId;
    VornApiService* api = _container.read(vornApiServiceProvider);
    const QPointer<AuctionWinnerScreen> self(this);
    ApiResponse reply;
    try {
        reply = co_await api->getAuctionWinnerInfo(auctionId, uid);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    // The page is tested first, because _generation is a member and cannot be read once the page
    // is gone.
    if (!self || generation != _generation) co_return;
    if (reply.success && reply.data) {
        // Stored before the content is built, which reads the lister from it.
        _winnerInfo = *reply.data;
        // Taking the old content out hands its ownership to this function; it is deleted only
        // after _buildContent has reset the button pointers that led into it. On the first load
        // there is none, and deleting null does nothing.
        QWidget* previous = _scroll->takeWidget();
        _content = _buildContent();
        _scroll->setWidget(_content);
        delete previous;
    } else {
        // An empty error text counts as none, so the error view is not left blank.
        const bool hasText = reply.error && !reply.error->isEmpty();
        _error = hasText ? *reply.error : QStringLiteral("Failed to load info");
    }
    _loading = false;
    _showState();
}

QWidget* AuctionWinnerScreen::_buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("winnerContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::inset, st::inset, st::inset, st::inset);
    column->setSpacing(0);
    // Decided anew for each build, now that the reply can name the lister, and the title is set
    // again to match.
    const bool listed = userListed();
    setTitle(titleFor(listed));
    const QString quoted = u'"' + _auctionName + u'"';
    // These point into the previous content, which is about to be deleted. The lister's page
    // creates none of them, so they must not keep their old values.
    _pactora = nullptr;
    _pactoraLoader = nullptr;
    _direct = nullptr;
    _whatsApp = nullptr;
    if (listed) {
        // The reply names the user as the lister, so the winner is unknown
        // here: settling is the winner's step.
        column->addWidget(
            new WinnerHeaderCard(QStringLiteral("Your auction has a winner"), quoted, _winningBid));
        column->addSpacing(st::sectionAbove);
        column->addWidget(heading(QStringLiteral("Next Steps")));
        column->addSpacing(st::sectionBelow);
        ZuvaText* next = styledText(
            QStringLiteral("The winner now chooses how to settle. A Pactora escrow deal they "
                           "open shows in your deals; for a direct deal they contact you."),
            st::rowSize, 400, &ZuvaTokens::ink);
        next->setObjectName(QStringLiteral("winnerNextSteps"));
        column->addWidget(next);
        column->addStretch(1);
        return content;
    }
    column->addWidget(new WinnerHeaderCard(QStringLiteral("Congratulations!"),
                                           QStringLiteral("You won ") + quoted, _winningBid));

    // The lister is the other side: the seller of a sale, the buyer of a
    // buy auction.
    const QString other = _counterpartLabel();
    const Json* lister = _lister();
    std::optional<QString> phone;
    // Without lister data the details are left out, but the next steps still appear; the Pactora
    // action then reports the missing counterpart itself.
    if (lister) {
        column->addSpacing(st::sectionAbove);
        column->addWidget(heading(other + QStringLiteral(" Details")));
        column->addSpacing(st::sectionBelow);
        const QString callSign = contactText(*lister, "callSign").value_or(QString());
        column->addWidget(_buildInfoRow(other, u'@' + callSign));
        // Kept beyond this block, because the WhatsApp button further down exists only when there
        // is a phone number.
        phone = contactText(*lister, "phone");
        if (phone) column->addWidget(_buildInfoRow(QStringLiteral("Phone"), *phone));
        if (const auto email = contactText(*lister, "email"))
            column->addWidget(_buildInfoRow(QStringLiteral("Email"), *email));
    }

    column->addSpacing(st::sectionAbove);
    column->addWidget(heading(QStringLiteral("Next Steps")));
    column->addSpacing(st::sectionBelow);
    _pactora = new ZuvaButton(QStringLiteral("Use Pactora (Recommended)"),
                              [this] { ignored(_initiatePactora(), "Auction Pactora"); });
    _pactora->setObjectName(QStringLiteral("winnerPactora"));
    _pactora->setLeadingIcon(ZuvaIcons::admin);
    _pactora->setFullWidth(true);
    _pactoraLoader = new ButtonLoader(_pactora, st::buttonLoaderSize);
    column->addWidget(_pactora);
    column->addSpacing(st::captionAbove);
    column->addWidget(caption(QStringLiteral("Secure your transaction with escrow protection")));
    column->addSpacing(st::buttonsGap);

    _direct = new ZuvaButton(
        QStringLiteral("Direct Deal"), [this] { ignored(_directDeal(), "Direct deal"); },
        ZuvaButtonVariant::secondary);
    _direct->setObjectName(QStringLiteral("winnerDirectDeal"));
    _direct->setLeadingIcon(ZuvaIcons::deals);
    _direct->setFullWidth(true);
    column->addWidget(_direct);
    column->addSpacing(st::captionAbove);
    column->addWidget(caption(QStringLiteral("Contact ") + other.toLower() +
                              QStringLiteral(" directly (no escrow protection)")));

    if (phone) {
        column->addSpacing(st::whatsAppAbove);
        _whatsApp = new ZuvaButton(
            QStringLiteral("Contact on WhatsApp"),
            [this, number = *phone] { _openWhatsApp(number); }, ZuvaButtonVariant::secondary);
        _whatsApp->setObjectName(QStringLiteral("winnerWhatsApp"));
        _whatsApp->setLeadingIcon(ZuvaIcons::chat);
        _whatsApp->setFullWidth(true);
        column->addWidget(_whatsApp);
    }
    column->addStretch(1);
    // The page may be rebuilt while a request is still running, so the new buttons take over the
    // current busy state.
    _setProcessing(_processing);
    return content;
}

QWidget* AuctionWinnerScreen::_buildInfoRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("winnerRow_") + label);
    auto* line = new QHBoxLayout(row);
    // Half the gap above and half below: two rows in a column without spacing stand one gap apart.
    line->setContentsMargins(0, st::rowGap / 2, 0, st::rowGap / 2);
    line->setSpacing(st::copyGap);
    line->addWidget(styledText(label, st::rowSize, 400, &ZuvaTokens::inkMute), 0, Qt::AlignVCenter);
    line->addStretch(1);
    ZuvaText* shown = styledText(value, st::rowSize, 600, &ZuvaTokens::ink);
    shown->setObjectName(QStringLiteral("winnerValue"));
    shown->setAlignment(Qt::AlignRight);
    line->addWidget(shown, 0, Qt::AlignVCenter);
    auto* copy = new ZuvaIconButton(
        ZuvaIcons::copy,
        [this, value] {
            _container.read(shareServiceProvider)
                ->copy(this, value, SnackBarOptions{.message = QStringLiteral("Copied!")});
        },
        st::copyBox, st::copyIconSize, ZuvaIconTone::mute, QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("winnerCopy"));
    line->addWidget(copy, 0, Qt::AlignVCenter);
    return row;
}

QCoro::Task<> AuctionWinnerScreen::_initiatePactora() {
    // Stops a second press before the wallet sheet opens. The flag is not yet set while the sheet
    // is open, so it is tested again afterwards.
    if (_processing) co_return;
    const QPointer<AuctionWinnerScreen> self(this);
    const std::optional<bool> saved = co_await WalletDetailsModal::show(this, _container);
    // Goes on only after a clear yes: a sheet closed without an answer and an answer of false both
    // end here, with nothing sent.
    if (!self || saved != true) co_return;
    const std::optional<UserModel> user = _container.read(authProvider).user;
    // The lister has no deal to open here: the user is never their own counterpart.
    if (!user || _processing || userListed()) co_return;
    _setProcessing(true);

    const Json* lister = _lister();
    const std::optional<QString> counterpart = lister ? sellerIdOf(*lister) : std::nullopt;
    if (!counterpart) {
        // The busy state is lifted before the error view replaces the content, so the buttons work
        // again after a Retry.
        _setProcessing(false);
        _error = _counterpartLabel() + QStringLiteral(" info unavailable");
        _showState();
        co_return;
    }
    const QString uid = user->id;
    const QString auctionId = _auctionId;
    const bool sells = _party.role == QLatin1String("seller");
    // The user and the counterpart are placed by role. With role "seller" the counterpart buys and
    // the user sells; otherwise the user buys from the counterpart. The user's own id is also
    // passed on its own, whichever side it is.
    const QString buyerId = sells ? *counterpart : uid;
    const QString sellerId = sells ? uid : *counterpart;
    // No bid above 0 is no price: the service knows the auction's own.
    const std::optional<double> price = _winningBid > 0 ? std::optional(_winningBid) : std::nullopt;
    const NewPactoraOptions options{.fromAuction = true, .auctionID = auctionId};
    VornApiService* api = _container.read(vornApiServiceProvider);
    NewPactoraResponse reply;
    try {
        reply = co_await api->createPactora(buyerId, uid, price, auctionId, sellerId, options);
    } catch (const std::exception& e) {
        reply = NewPactoraResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    // Lifted on success and failure alike, before the reply is looked at, so no outcome leaves the
    // buttons blocked.
    _setProcessing(false);
    // Success alone is not enough, as the launcher needs the deal's id; a reply without one is
    // reported as a failure.
    if (reply.success && reply.paID) {
        MarketPactoraLauncher::launch(this, _container, *reply.paID);
        co_return;
    }
    const bool hasText = reply.error && !reply.error->isEmpty();
    _snackBar(hasText ? *reply.error : QStringLiteral("Failed to create Pactora"));
}

QCoro::Task<> AuctionWinnerScreen::_directDeal() {
    // Only the winner confirms a direct deal, as the winner.
    if (_processing || userListed()) co_return;
    OverlayHost* host = OverlayHost::of(this);
    // Without a host there is nowhere to ask, and nothing may be sent unasked. Leaving here also
    // means no dialog widgets have been created yet.
    if (!host) co_return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::sectionBelow);
    auto* title = new ZuvaText(QStringLiteral("Direct Deal"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("directDealTitle"));
    column->addWidget(title);
    auto* text = new ZuvaText(QStringLiteral("You are choosing to proceed without Pactora escrow "
                                             "protection. Are you sure? This cannot be reversed."),
                              &ZuvaTextStyles::body, &ZuvaTokens::ink);
    text->setObjectName(QStringLiteral("directDealText"));
    column->addWidget(text);
    const ConfirmButtons buttons = addConfirmButtons(column, content, QStringLiteral("Confirm"));
    buttons.cancel->setObjectName(QStringLiteral("directDealCancel"));
    buttons.confirm->setObjectName(QStringLiteral("directDealConfirm"));
    auto* dialog = new ZuvaDialogCard(content);
    dialog->setObjectName(QStringLiteral("directDealDialog"));

    const QPointer<AuctionWinnerScreen> self(this);
    const QVariant answer = co_await host->showDialog(dialog);
    // A dialog closed without an answer gives an invalid variant, which reads as false, so it
    // counts as a refusal.
    if (!self || !answer.toBool()) co_return;
    const std::optional<UserModel> user = _container.read(authProvider).user;
    // Asked again because the dialog was open for an unknown time: the user may have signed out, a
    // request may have started, or a reload may have shown that the user is the lister.
    if (!user || _processing || userListed()) co_return;
    _setProcessing(true);
    // The ids are copied into the coroutine, so the call does not depend on the page's members
    // while it waits.
    const QString auctionId = _auctionId;
    const QString uid = user->id;
    VornApiService* api = _container.read(vornApiServiceProvider);
    ApiResponse reply;
    try {
        reply = co_await api->markDirectDeal(auctionId, uid);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    _setProcessing(false);
    if (reply.success) {
        // Said before the pop, because the overlay host is looked up from this page.
        _snackBar(QStringLiteral("Direct deal confirmed"));
        Navigator* navigator = Navigator::of(this);
        // Pops only if this page is still the current one, so a page opened over it meanwhile is
        // not closed in its place.
        if (navigator && navigator->currentPage() == this) navigator->pop();
        co_return;
    }
    const bool hasText = reply.error && !reply.error->isEmpty();
    _snackBar(hasText ? *reply.error : QStringLiteral("Failed to confirm direct deal"));
}

void AuctionWinnerScreen::_openWhatsApp(const QString& phone) {
    QString digits;
    for (const QChar c : phone)
        if (c >= u'0' && c <= u'9') digits.append(c);
    const QUrl link(AppConfig::instance().whatsappChatUrl + digits);
    // Nothing is shown when no application takes the link.
    if (platform::UrlLauncher* launcher = _container.read(marketUrlLauncherProvider))
        (void)launcher->launchUrl(link);
}

}  // namespace vornex
