#include "features/market/listings/screens/market_listing_detail_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/home_tab_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/cards/confirm_buttons.h"
#include "features/market/listings/widgets/listing_hero.h"
#include "features/market/listings/widgets/listing_seller_block.h"
#include "features/market/listings/widgets/listing_sticky_actions.h"
#include "features/market/market_navigation.h"
#include "features/market/market_pactora_launcher.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/market_provider.h"
#include "features/market/widgets/listing_detail_sections.h"
#include "features/market/widgets/listing_detail_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = listing_detail_style;

namespace {

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// A text in a size and weight of the page's own, sans or mono.
ZuvaText* text(const QString& content, double size, int weight, ZuvaColor colour,
               bool mono = false) {
    return new ZuvaText(
        content,
        [size, weight, mono](const QWidget* w) {
            const ZuvaTextStyles& styles = zuvaText(w);
            return mono ? zuvaMonoText(styles, size, weight, zuva(w).ink)
                        : zuvaSansText(styles, size, weight, zuva(w).ink);
        },
        colour);
}

ZuvaText* sectionTitle(const QString& title) {
    ZuvaText* label = text(title, st::sectionTitleSize, st::sectionTitleWeight, &ZuvaTokens::ink);
    label->setObjectName(QStringLiteral("listingSection"));
    return label;
}

// The rounded "SOLD" pill after the price.
class SoldPill : public QWidget {
public:
    SoldPill() {
        setObjectName(QStringLiteral("listingSold"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    static QString label() { return QStringLiteral("SOLD"); }
    QSize sizeHint() const override {
        const QSizeF size = measureText(label(), style()).grownBy(st::soldPadding);
        return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(zuva(this).magma.color());
        const QRectF box = rect();
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        drawText(p, box, label(), style(), Qt::AlignCenter, 1);
    }

private:
    ZuvaTextStyle style() const {
        return zuvaMonoText(zuvaText(this), st::soldSize, 700, zuva(this).magmaInk, 1);
    }
};

QWidget* divider() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, st::sectionGap, 0, st::sectionGap);
    column->addWidget(new ZuvaHairline);
    return box;
}

// The price text without its sign, grouping and blanks: the figure the card
// reads to show it.
QString bareFigure(const QString& text) {
    QString bare;
    for (const QChar c : text)
        if (c != u'₹' && c != u',' && !c.isSpace()) bare.append(c);
    return bare;
}

QString digitsOf(const QString& text, bool keepMinus) {
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.' || (keepMinus && c == u'-')) kept.append(c);
    return kept;
}

}  // namespace

QStringList MarketListingDetailScreen::photosOf(const MarketListingItem& item) {
    QStringList urls;
    if (item.imgURL && !item.imgURL->isEmpty()) urls << *item.imgURL;
    if (item.images)
        for (const ListingImage& image : *item.images)
            if (!image.picture.uri.isEmpty()) urls << image.picture.uri;
    return urls;
}

QString MarketListingDetailScreen::_formatInr(const QString& text) {
    const std::optional<double> value = numbers::parseReal(digitsOf(text, true));
    // A number too long for a double reads as none: it is shown as written.
    if (!value || !std::isfinite(*value)) return text;
    return numbers::groupIndianDigits(numbers::wholeDigits(*value));
}

QString MarketListingDetailScreen::_shownPrice(const QString& text) {
    // Read whole too, as "1e+300" and "NaN" are, not only by its digits.
    const QString whole = bareFigure(text);
    const QString digits = digitsOf(text, true);
    for (const QString& figure : {whole, digits}) {
        const std::optional<double> value = numbers::parseReal(figure);
        if (value && !numbers::isAmount(*value)) return numbers::invalidAmount();
    }
    // Digits too many for any real are no amount either.
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits.isEmpty() && allDigits && !numbers::parseReal(digits))
        return numbers::invalidAmount();
    return QStringLiteral("₹") + _formatInr(text);
}

std::optional<double> MarketListingDetailScreen::_priceOf(const QString& text) {
    const std::optional<double> value = numbers::parseReal(bareFigure(text));
    if (!value || !numbers::isAmount(*value)) return std::nullopt;
    return value;
}

bool MarketListingDetailScreen::_priceUsable(const QString& text) {
    return _shownPrice(text) != numbers::invalidAmount();
}

MarketListingDetailScreen::MarketListingDetailScreen(ProviderContainer& container,
                                                     MarketListingItem item, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _item(std::move(item)),
      _bookmarked(_item.bookmarked) {
    setObjectName(QStringLiteral("MarketListingDetailScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _scroll = newZuvaScrollArea();
    _scroll->setObjectName(QStringLiteral("listingScroll"));
    _scroll->setWidget(_content());
    column->addWidget(_scroll, 1);

    _bookmark =
        new ListingBookmarkButton([this] { ignored(_toggleBookmark(), "Bookmark toggle"); });
    _cta = new PaStickyCta(_item.type, _shownPrice(_item.price), _item.sold,
                           [this] { ignored(_showPactoraDialog(), "Create Pactora"); });
    column->addWidget(new ListingStickyActions(_bookmark, _cta));

    _nav = new ZuvaBottomNav(
        {{ZuvaIcons::market, ZuvaIcons::market, QStringLiteral("Market")},
         {ZuvaIcons::deals, ZuvaIcons::deals, QStringLiteral("Pactoras")},
         {ZuvaIcons::academy, ZuvaIcons::academy, QStringLiteral("Academy")},
         {ZuvaIcons::airspace, ZuvaIcons::airspace, QStringLiteral("Airspace")}},
        0, [this](int index) { _leaveForTab(index == 0 ? std::nullopt : std::optional(index)); },
        [this] {
            _container.notifier(hubOpenRequestProvider).request();
            _leaveForTab(std::nullopt);
        });
    _nav->setObjectName(QStringLiteral("listingBottomNav"));
    column->addWidget(_nav);
    _setBookmarked(_bookmarked);
}

QWidget* MarketListingDetailScreen::_content() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("listingContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _hero = new ListingHero(
        photosOf(_item),
        [this] {
            if (Navigator* navigator = Navigator::of(this)) navigator->requestBack();
        },
        [this] { ignored(_toggleBookmark(), "Bookmark toggle"); });
    _hero->setOnPageChanged([this](int page) { _photoIndex = page; });
    column->addWidget(_hero);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(st::contentPadding);
    body->setSpacing(st::sectionTitleGap);
    column->addLayout(body);
    auto* tags = new ListingTags(_item);
    tags->setVisible(!tags->tags().isEmpty());
    body->addWidget(tags);
    ZuvaText* name = text(_item.name, st::nameSize, st::nameWeight, &ZuvaTokens::ink);
    name->setObjectName(QStringLiteral("listingName"));
    name->setSelectable(true);
    body->addWidget(name);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(st::priceGap);
    ZuvaText* price =
        text(_shownPrice(_item.price), st::priceSize, st::priceWeight, &ZuvaTokens::ink, true);
    price->setObjectName(QStringLiteral("listingPrice"));
    price->setMaxLines(1);
    priceRow->addWidget(price, 0, Qt::AlignVCenter);
    if (_item.sold) priceRow->addWidget(new SoldPill, 0, Qt::AlignVCenter);
    priceRow->addStretch(1);
    body->addLayout(priceRow);

    body->addWidget(divider());
    _seller = new ListingSellerBlock(
        _item,
        [this] { openSellerReviews(this, _container, _item.callSign, _item.slug, _item.author); },
        [this] { openSellerStore(this, _container, _item.slug); });
    body->addWidget(_seller);

    body->addWidget(divider());
    body->addWidget(sectionTitle(QStringLiteral("Description")));
    ZuvaText* description =
        text(_item.desc.isEmpty() ? QStringLiteral("No description provided.") : _item.desc,
             st::bodySize, 400, _item.desc.isEmpty() ? &ZuvaTokens::inkMute : &ZuvaTokens::ink);
    description->setObjectName(QStringLiteral("listingDescription"));
    description->setSelectable(true);
    body->addWidget(description);

    body->addWidget(divider());
    body->addWidget(sectionTitle(QStringLiteral("Specs")));
    body->addWidget(new ListingSpecs(_item));

    body->addWidget(divider());
    body->addWidget(sectionTitle(QStringLiteral("Why Pactora")));
    body->addWidget(new ListingTrustGrid);
    column->addSpacing(st::contentEndRoom);
    column->addStretch(1);
    return content;
}

void MarketListingDetailScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), zuva(this).paper.color());
}

void MarketListingDetailScreen::_setBookmarked(bool bookmarked) {
    _bookmarked = bookmarked;
    _hero->setBookmarked(bookmarked);
    _bookmark->setOn(bookmarked);
}

void MarketListingDetailScreen::_setCreating(bool creating) {
    _creating = creating;
    _cta->setCreating(creating);
}

void MarketListingDetailScreen::_snackBar(const QString& message, std::optional<bool> success) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    SnackBarOptions options{.message = message};
    if (success) {
        const ColorScheme& scheme = appTheme(this).colorScheme;
        options.background = *success ? scheme.primary : scheme.error;
    }
    (void)host->showSnackBar(std::move(options));
}

void MarketListingDetailScreen::_leaveForTab(std::optional<int> tab) {
    if (tab) _container.notifier(homeTabIndexProvider).set(*tab);
    if (Navigator* navigator = Navigator::of(this)) navigator->popToRoot();
}

QCoro::Task<> MarketListingDetailScreen::_toggleBookmark() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) {
        _snackBar(QStringLiteral("Sign in to bookmark listings"));
        co_return;
    }
    // Two toggles on their way could land in either order and leave the
    // page showing the opposite of what is stored.
    if (_bookmarking) co_return;
    _bookmarking = true;
    const bool previous = _bookmarked;
    const bool next = !previous;
    _setBookmarked(next);
    const QString listingId = _item.id;
    const QString uid = auth.user->id;
    VornApiService* api = _container.read(vornApiServiceProvider);
    const QPointer<MarketListingDetailScreen> self(this);
    const BookmarkToggleResponse reply = co_await api->toggleBookmark(next, listingId, uid);
    if (!self) co_return;
    _bookmarking = false;
    if (reply.success) {
        _container.notifier(marketProvider).setBookmarked(listingId, next);
        _container.notifier(combinedFeedProvider).setBookmarked(listingId, next);
        _container.invalidate(bookmarksProvider);
        co_return;
    }
    _setBookmarked(previous);
    const bool hasText = reply.error && !reply.error->isEmpty();
    _snackBar(hasText ? *reply.error : QStringLiteral("Bookmark failed"));
}

QCoro::Task<> MarketListingDetailScreen::_showPactoraDialog() {
    if (_creating || _item.sold) co_return;
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) {
        _snackBar(QStringLiteral("Please sign in to create a Pactora"));
        co_return;
    }
    const QString uid = auth.user->id;
    if (_item.author == uid) {
        _snackBar(QStringLiteral("You cannot create a Pactora with yourself"));
        co_return;
    }
    if (!_priceUsable(_item.price)) {
        _snackBar(QStringLiteral("This price cannot be used to create a Pactora"));
        co_return;
    }
    // A sale is bought by the user; a buy request is sold to its author.
    const QString buyer = _item.type ? uid : _item.author;
    const QString seller = _item.type ? _item.author : uid;
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<MarketListingDetailScreen> self(this);
    const QVariant answer = co_await host->showDialog(_pactoraDialog(_item));
    if (!self || !answer.toBool()) co_return;
    co_await _createPactora(buyer, seller, uid);
}

QCoro::Task<> MarketListingDetailScreen::_createPactora(QString buyerID, QString sellerID,
                                                        QString initiatorID) {
    _setCreating(true);
    const std::optional<double> price = _priceOf(_item.price);
    const NewPactoraOptions options{.isExchange = _item.isExchange};
    VornApiService* api = _container.read(vornApiServiceProvider);
    const QPointer<MarketListingDetailScreen> self(this);
    const NewPactoraResponse reply =
        co_await api->createPactora(buyerID, initiatorID, price, _item.id, sellerID, options);
    if (!self) co_return;
    _setCreating(false);
    if (reply.success && reply.paID) {
        const QString paID = *reply.paID;
        _snackBar(QStringLiteral("Pactora #") + paID + QStringLiteral(" created successfully!"),
                  true);
        Navigator* navigator = Navigator::of(this);
        if (navigator && navigator->currentPage() == this) navigator->pop();
        MarketPactoraLauncher::launch(this, _container, paID);
        co_return;
    }
    const bool hasText = reply.error && !reply.error->isEmpty();
    _snackBar(hasText ? *reply.error : QStringLiteral("Failed to create Pactora"), false);
}

QWidget* MarketListingDetailScreen::_pactoraDialog(const MarketListingItem& item) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(st::dialogButtonGap);
    titleRow->addWidget(new ZuvaIconView(ZuvaIcons::deals, st::dialogIconSize, &ZuvaTokens::ink));
    auto* title = new ZuvaText(QStringLiteral("Create Pactora"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("pactoraDialogTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    ZuvaText* lead = new ZuvaText(
        item.isExchange
            ? QStringLiteral("You are about to create an exchange Pactora for:")
            : QStringLiteral("You are about to create a secure Pactora transaction for:"),
        &ZuvaTextStyles::body, &ZuvaTokens::ink);
    lead->setObjectName(QStringLiteral("pactoraDialogText"));
    column->addWidget(lead);
    ZuvaText* name = text(item.name, st::dialogListingSize, 600, &ZuvaTokens::ink);
    name->setObjectName(QStringLiteral("pactoraDialogListing"));
    column->addWidget(name);
    ZuvaText* price =
        text(_shownPrice(item.price), st::dialogPriceSize, 700, &ZuvaTokens::voltageDeep, true);
    price->setObjectName(QStringLiteral("pactoraDialogPrice"));
    column->addWidget(price);
    ZuvaText* note = text(
        item.isExchange
            ? QStringLiteral(
                  "Exchange transactions are secured by both parties placing collateral.")
            : QStringLiteral("The buyer deposits the agreed amount; both parties join a secure "
                             "group for communication."),
        st::dialogNoteSize, 400, &ZuvaTokens::inkMute);
    note->setObjectName(QStringLiteral("pactoraDialogNote"));
    column->addWidget(note);

    const ConfirmButtons buttons = addConfirmButtons(column, content, QStringLiteral("Create"));
    buttons.cancel->setObjectName(QStringLiteral("pactoraDialogCancel"));
    buttons.confirm->setObjectName(QStringLiteral("pactoraDialogCreate"));
    buttons.confirm->setLeadingIcon(ZuvaIcons::deals);
    auto* dialog = new ZuvaDialogCard(content);
    dialog->setObjectName(QStringLiteral("pactoraDialog"));
    return dialog;
}

}  // namespace vornex
